#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows.h"

#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows_content.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
using RowTexts = DailyGoalNotificationRowsContent;

View DailyGoalNotificationRows::body() {
    const DailyGoalNotificationRowsContent content = DailyGoalNotificationRowsContent::make(
        *settings_, notifier_.get() ? notifier_->availability() : UserNotificationCenter::Availability::unknown);
    DailyGoalSettings* settings = settings_.get().get();
    const bool unavailable = content.notificationsUnavailable;
    const View card =
        PLCard(0, {SystemValueRow(QString::fromUtf8(RowTexts::kWarningTitle), QString::fromUtf8(RowTexts::kWarningSubtitle),
                                  SystemMenuPicker(QString::fromUtf8(RowTexts::kWarningTitle), content.warning.labels,
                                                   content.warning.selection,
                                                   [settings](int index) { chooseDailyGoalWarning(*settings, index); }))
                       .disabled(unavailable),
                   PLRowDivider(16),
                   PLToggleRow(QString::fromUtf8(RowTexts::kMorningReportTitle),
                               QString::fromUtf8(RowTexts::kMorningReportSubtitle), std::nullopt,
                               Binding<bool>([settings] { return settings->morningReport(); },
                                             [settings](bool on) { settings->setMorningReport(on); }))
                       .disabled(unavailable),
                   PLRowDivider(16),
                   PLToggleRow(QString::fromUtf8(RowTexts::kMenuBarTitle), std::nullopt, std::nullopt,
                               Binding<bool>([settings] { return settings->showInMenuBar(); },
                                             [settings](bool on) { settings->setShowInMenuBar(on); }))});
    if (!unavailable) {
        return card;
    }
    return VStack(HorizontalAlignment::leading(), 10,
                  {card, Text(QString::fromUtf8(RowTexts::kUnavailableNote))
                             .font(DSFont::regular12())
                             .foregroundStyle(DSColor::fgWarning())
                             .fixedSize(false, true)
                             .padding(EdgeInsets{0, 4, 0, 4})});
}

}  // namespace plumloft
