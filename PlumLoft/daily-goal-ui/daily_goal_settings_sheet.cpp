#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet.h"

#include "PlumLoft/daily-goal-ui/daily_goal_controls.h"
#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows.h"
#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet_content.h"
#include "platform/foundation/defaults.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
namespace controls = daily_goal_controls;
using Texts = DailyGoalSettingsSheetContent;

namespace {

View section(const std::optional<QString>& heading, View body) {
    Views parts;
    if (heading) {
        parts.push_back(
            Text(*heading).font(DSFont::medium14()).foregroundStyle(DSColor::fgSecondary()).padding(EdgeInsets{0, 4, 0, 4}));
    }
    parts.push_back(std::move(body));
    return VStack(HorizontalAlignment::leading(), 8, std::move(parts));
}

View card(Views rows) {
    return VStack(HorizontalAlignment::leading(), 0, std::move(rows))
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(16).fill(DSColor::bgSecondary()));
}

View paragraph(const QString& text, double size, EdgeInsets padding) {
    return Text(text)
        .font(designFont(size, Font::Weight::Regular))
        .foregroundStyle(DSColor::fgSecondary())
        .fixedSize(false, true)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .padding(padding);
}

}  // namespace

DailyGoalSettingsSheet::DailyGoalSettingsSheet(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

View DailyGoalSettingsSheet::body() {
    DailyGoalSettings* settings = settings_.get().get();
    const DailyGoalSettingsSheetContent content = DailyGoalSettingsSheetContent::make(*settings, Defaults::standard());
    Views habits{paragraph(QString::fromUtf8(Texts::kHabitsText), 13, EdgeInsets{14, 16, 4, 16}),
                 controls::toggleRow(QString::fromUtf8(Texts::kWorkTitle), std::nullopt,
                                     Binding<bool>([settings] { return settings->workEnabled(); },
                                                   [settings](bool on) { settings->setWorkEnabled(on); }))};
    if (content.workEnabled) {
        habits.push_back(
            VStack(
                HorizontalAlignment::leading(), 14,
                {HStack(
                     VerticalAlignment::center(), 10,
                     {controls::menuPicker(QString::fromUtf8(Texts::kWorkStartTitle), content.hourOptions,
                                           int(content.workStartHour),
                                           [settings](int hour) { settings->setWorkStartHour(hour); }),
                      Text(QString::fromUtf8(Texts::kWorkTo)).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()),
                      controls::menuPicker(QString::fromUtf8(Texts::kWorkEndTitle), content.hourOptions, int(content.workEndHour),
                                           [settings](int hour) { settings->setWorkEndHour(hour); })}),
                 controls::dayPicker(Binding<DayFlags>([settings] { return settings->workDays(); },
                                                       [settings](DayFlags days) { settings->setWorkDays(days); }),
                                     32)})
                .padding(EdgeInsets{0, 16, 14, 16}));
    }
    habits.push_back(controls::rowDivider(16));
    habits.push_back(controls::valueRow(
        QString::fromUtf8(Texts::kBedtimeTitle), std::nullopt,
        controls::menuPicker(QString::fromUtf8(Texts::kBedtimeTitle), content.hourOptions, int(content.bedtimeHour),
                             [settings](int hour) { settings->setBedtimeHour(hour); })));
    Views sections{
        section(std::nullopt,
                card({controls::valueRow(
                          QString::fromUtf8(Texts::kGoalTitle), std::nullopt,
                          controls::menuPicker(QString::fromUtf8(Texts::kGoalTitle), content.goal.labels, content.goal.selection,
                                               [settings](int index) { chooseDailyGoalGoal(*settings, index); })),
                      controls::rowDivider(16),
                      controls::listRow(QString::fromUtf8(Texts::kProductiveTitle), content.productiveSummary,
                                        [this] { showsProductive_ = true; })})),
        section(QString::fromUtf8(Texts::kHabitsHeading), card(std::move(habits))),
        section(QString::fromUtf8(Texts::kNotificationsHeading), Make<DailyGoalNotificationRows>()),
        paragraph(QString::fromUtf8(Texts::kCountingText), 13, EdgeInsets{0, 4, 0, 4}),
    };
    if (content.showsDebugCard) {
        sections.push_back(Make<DailyGoalDebugCard>());
    }
    const View scrolled = VStack(HorizontalAlignment::leading(), 20, std::move(sections)).padding(EdgeInsets{0, 24, 8, 24});
    return controls::sheet(QString::fromUtf8(Texts::kTitle), 520, 600, scrolled, onClose_)
        .sheet(showsProductive_.binding(),
               [this] { return Make<DailyGoalProductiveSheet>([this] { showsProductive_ = false; }); });
}

View DailyGoalProductiveSheet::body() {
    const View content = VStack(HorizontalAlignment::leading(), 16,
                                {Text(QString::fromUtf8(Texts::kProductiveSheetNote))
                                     .font(DSFont::regular14())
                                     .foregroundStyle(DSColor::fgSecondary()),
                                 Make<DailyGoalProductivePicker>()})
                             .padding(EdgeInsets{0, 24, 8, 24});
    return controls::sheet(QString::fromUtf8(Texts::kProductiveSheetTitle), 560, 560, content, onClose_);
}

View DailyGoalDebugCard::body() {
    Views rows{Text(QString::fromUtf8(DailyGoalDebugCardModel::kTitle))
                   .font(DSFont::medium14())
                   .foregroundStyle(DSColor::fgSecondary())};
    for (const DailyGoalDebugCardModel::Action action : DailyGoalDebugCardModel::kActions) {
        rows.push_back(Button(Text(DailyGoalDebugCardModel::title(action)), [this, action] { model_->perform(action); })
                           .buttonStyle(controls::pillButtonStyle(controls::PillKind::tertiary, 30))
                           .cursor(CursorShape::PointingHand));
    }
    if (!model_->status().isEmpty()) {
        rows.push_back(
            Text(model_->status()).font(DSFont::regular12()).foregroundStyle(DSColor::fgSecondary()).fixedSize(false, true));
    }
    return VStack(HorizontalAlignment::leading(), 8, std::move(rows))
        .padding(16)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(16).fill(DSColor::bgSecondary()));
}

}  // namespace plumloft
