#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet.h"

#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows.h"
#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet_content.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "platform/foundation/defaults.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
using Texts = DailyGoalSettingsSheetContent;

namespace {

struct DebugCardStyle {
    double spacing = 10;
    double padding = 16;
    double radius = 12;
    double lineWidth = 1;
    double dashOn = 4;
    double dashOff = 3;
    double titleSize = 14;
    double buttonHeight = 32;
    double statusSize = 13;
};

const DebugCardStyle& debugCardStyle() {
    static const DebugCardStyle s;
    return s;
}

View section(const std::optional<QString>& heading, View body) {
    Views parts;
    if (heading) {
        parts.push_back(
            Text(*heading).font(DSFont::medium14()).foregroundStyle(DSColor::fgSecondary()).padding(EdgeInsets{0, 4, 0, 4}));
    }
    parts.push_back(std::move(body));
    return VStack(HorizontalAlignment::leading(), 8, std::move(parts));
}

// The frame of the daily-goal sheets: the header with its close button, the content scrolling beyond
// `maxHeight`, and the "Done" footer, `width` wide and always dark.
View sheetFrame(const QString& title, double width, double maxHeight, View content, const std::function<void()>& onClose) {
    return VStack(HorizontalAlignment::leading(), 0,
                  {WebsitesSheetHeader(title, onClose), Make<KivoSheetScroll>(maxHeight, std::move(content)),
                   KivoSheetDoneFooter(onClose)})
        .frame({.width = width})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark)
        .colorScheme(ColorScheme::Dark);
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
                 PLToggleRow(QString::fromUtf8(Texts::kWorkTitle), std::nullopt, std::nullopt,
                             Binding<bool>([settings] { return settings->workEnabled(); },
                                           [settings](bool on) { settings->setWorkEnabled(on); }))};
    if (content.workEnabled) {
        habits.push_back(
            VStack(
                HorizontalAlignment::leading(), 14,
                {HStack(
                     VerticalAlignment::center(), 10,
                     {SystemMenuPicker(QString::fromUtf8(Texts::kWorkStartTitle), content.hourOptions, int(content.workStartHour),
                                       [settings](int hour) { settings->setWorkStartHour(hour); }),
                      Text(QString::fromUtf8(Texts::kWorkTo)).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()),
                      SystemMenuPicker(QString::fromUtf8(Texts::kWorkEndTitle), content.hourOptions, int(content.workEndHour),
                                       [settings](int hour) { settings->setWorkEndHour(hour); })}),
                 WebsitesDayPicker(Binding<DayFlags>([settings] { return settings->workDays(); },
                                                     [settings](DayFlags days) { settings->setWorkDays(days); }),
                                   32)})
                .padding(EdgeInsets{0, 16, 14, 16}));
    }
    habits.push_back(PLRowDivider(16));
    habits.push_back(
        SystemValueRow(QString::fromUtf8(Texts::kBedtimeTitle), std::nullopt,
                       SystemMenuPicker(QString::fromUtf8(Texts::kBedtimeTitle), content.hourOptions, int(content.bedtimeHour),
                                        [settings](int hour) { settings->setBedtimeHour(hour); })));
    Views sections{
        section(std::nullopt,
                PLCard(0, {SystemValueRow(
                               QString::fromUtf8(Texts::kGoalTitle), std::nullopt,
                               SystemMenuPicker(QString::fromUtf8(Texts::kGoalTitle), content.goal.labels, content.goal.selection,
                                                [settings](int index) { chooseDailyGoalGoal(*settings, index); })),
                           PLRowDivider(16),
                           PLListRow({.title = QString::fromUtf8(Texts::kProductiveTitle),
                                      .value = content.productiveSummary,
                                      .showsChevron = true,
                                      .action = [this] { showsProductive_ = true; }})})),
        section(QString::fromUtf8(Texts::kHabitsHeading), PLCard(0, std::move(habits))),
        section(QString::fromUtf8(Texts::kNotificationsHeading), Make<DailyGoalNotificationRows>()),
        paragraph(QString::fromUtf8(Texts::kCountingText), 13, EdgeInsets{0, 4, 0, 4}),
    };
    if (content.showsDebugCard) {
        sections.push_back(Make<DailyGoalDebugCard>());
    }
    const View scrolled = VStack(HorizontalAlignment::leading(), 20, std::move(sections)).padding(EdgeInsets{0, 24, 8, 24});
    return sheetFrame(QString::fromUtf8(Texts::kTitle), 520, 600, scrolled, onClose_).sheet(showsProductive_.binding(), [this] {
        return Make<DailyGoalProductiveSheet>([this] { showsProductive_ = false; });
    });
}

View DailyGoalProductiveSheet::body() {
    const View content = VStack(HorizontalAlignment::leading(), 16,
                                {Text(QString::fromUtf8(Texts::kProductiveSheetNote))
                                     .font(DSFont::regular14())
                                     .foregroundStyle(DSColor::fgSecondary()),
                                 Make<DailyGoalProductivePicker>()})
                             .padding(EdgeInsets{0, 24, 8, 24});
    return sheetFrame(QString::fromUtf8(Texts::kProductiveSheetTitle), 560, 560, content, onClose_);
}

View DailyGoalDebugCard::body() {
    const auto& s = debugCardStyle();
    Views rows{Text(QString::fromUtf8(DailyGoalDebugCardModel::kTitle))
                   .font(designFont(s.titleSize, Font::Weight::Medium))
                   .foregroundStyle(DSColor::fgTertiary())};
    for (const DailyGoalDebugCardModel::Action action : DailyGoalDebugCardModel::kActions) {
        rows.push_back(Button(Text(DailyGoalDebugCardModel::title(action)), [this, action] { model_->perform(action); })
                           .buttonStyle(PLPillButtonStyle(PLPillKind::tertiary, s.buttonHeight))
                           .cursor(CursorShape::PointingHand));
    }
    if (!model_->status().isEmpty()) {
        rows.push_back(Text(model_->status())
                           .font(designFont(s.statusSize, Font::Weight::Regular))
                           .foregroundStyle(DSColor::fgSecondary())
                           .fixedSize(false, true));
    }
    // A dashed outline rather than a card: the tools are for development and should not read as settings.
    return VStack(HorizontalAlignment::leading(), s.spacing, std::move(rows))
        .padding(s.padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .overlay(RoundedRectangle(s.radius)
                     .inset(s.lineWidth / 2)
                     .stroke(DSColor::fgQuaternary(),
                             StrokeStyle{s.lineWidth, LineCap::Butt, LineJoin::Miter, 10, {s.dashOn, s.dashOff}}));
}

}  // namespace plumloft
