#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows.h"

#include "PlumLoft/daily-goal-ui/daily_goal_controls.h"
#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows_content.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
namespace controls = daily_goal_controls;
using Texts = DailyGoalNotificationRowsContent;

View DailyGoalNotificationRows::body() {
    const DailyGoalNotificationRowsContent content = DailyGoalNotificationRowsContent::make(*settings_);
    DailyGoalSettings* settings = settings_.get().get();
    return VStack(HorizontalAlignment::leading(), 0,
                  {controls::valueRow(QString::fromUtf8(Texts::kWarningTitle), QString::fromUtf8(Texts::kWarningSubtitle),
                                      controls::menuPicker(QString::fromUtf8(Texts::kWarningTitle), content.warning.labels,
                                                           content.warning.selection,
                                                           [settings](int index) { chooseDailyGoalWarning(*settings, index); })),
                   controls::rowDivider(16),
                   controls::toggleRow(QString::fromUtf8(Texts::kMorningReportTitle),
                                       QString::fromUtf8(Texts::kMorningReportSubtitle),
                                       Binding<bool>([settings] { return settings->morningReport(); },
                                                     [settings](bool on) { settings->setMorningReport(on); })),
                   controls::rowDivider(16),
                   controls::toggleRow(QString::fromUtf8(Texts::kMenuBarTitle), std::nullopt,
                                       Binding<bool>([settings] { return settings->showInMenuBar(); },
                                                     [settings](bool on) { settings->setShowInMenuBar(on); }))})
        .frame({.maxWidth = kInfinity})
        .background(RoundedRectangle(16).fill(DSColor::bgSecondary()));
}

}  // namespace plumloft
