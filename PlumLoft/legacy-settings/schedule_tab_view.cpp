#include "PlumLoft/legacy-settings/schedule_tab_view.h"

#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/legacy-settings/schedule_tabs_model.h"
#include "PlumLoft/model/schedule.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ScheduleTabStyle {
    double rowSpacing = 8;
    double pickerWidth = 100;
    // A day button's circle is this share of the row's width.
    double dayButtonShare = 1.0 / 25;
    double dayFocusRadius = 20;
    double timeRowSpacing = 8;
};

const ScheduleTabStyle& scheduleStyle() {
    static const ScheduleTabStyle s;
    return s;
}

// A stored time drawn as a minute of the day; the stored value itself is never rewritten.
int pickerMinute(const SpecificTime& time) {
    return std::clamp(time.minuteOfDay(), 0, 1439);
}

View timeRow(const QString& title, Binding<int> minute, const AppConfig& theme) {
    const auto& s = scheduleStyle();
    return HStack(VerticalAlignment::center(), s.timeRowSpacing,
                  {Text(title).font(theme.regularMediumFont).foregroundStyle(*theme.mainThemeDarkForegroundColor),
                   HourMinutePicker(std::move(minute))
                       .labelsHidden()
                       .colorScheme(ColorScheme::Dark)
                       .frame({.width = s.pickerWidth})
                       .accessibilityLabel(title)});
}

class TimeSelection final : public Component {
public:
    explicit TimeSelection(Binding<Schedule> schedule) : schedule_(std::move(schedule)) {}
    View body() override {
        const AppConfig& theme = themeOf(environment());
        auto schedule = schedule_;
        const auto end = [schedule](SpecificTime Schedule::*member) {
            return Binding<int>([schedule, member] { return pickerMinute(schedule.get().*member); },
                                [schedule, member](int minute) {
                                    Schedule changed = schedule.get();
                                    changed.*member = SpecificTime{minute / 60, minute % 60};
                                    schedule.set(changed);
                                });
        };
        return VStack(HorizontalAlignment::leading(), scheduleStyle().rowSpacing,
                      {timeRow(QStringLiteral("Start Time:"), end(&Schedule::startTime), theme),
                       timeRow(QStringLiteral("End Time:"), end(&Schedule::endTime), theme)});
    }

private:
    Binding<Schedule> schedule_;
};

}  // namespace

ScheduleTabView::ScheduleTabView(std::shared_ptr<ScheduleTabsModel> model, std::shared_ptr<RizovOdurivState> engine)
    : model_(std::move(model)), engine_(this, std::move(engine)) {}

View ScheduleTabView::body() {
    const auto& s = scheduleStyle();
    const AppConfig& theme = themeOf(environment());
    ScheduleTabsModel& model = *model_;
    Views column{HStack(
        VerticalAlignment::center(), std::nullopt,
        {Text(QStringLiteral("Always active")).font(theme.regularMediumFont).foregroundStyle(*theme.mainThemeDarkForegroundColor),
         Spacer(),
         SettingToggleView(
             Binding<bool>([&model] { return model.alwaysActive(); }, [&model](bool on) { model.setAlwaysActive(on); }))
             .accessibilityLabel(QStringLiteral("Always active"))
             .accessibilityIdentifier(QStringLiteral("schedule.alwaysActive"))})};
    if (model.showsDaysAndTimes()) {
        if (!model.daysActive().empty()) {
            column.push_back(dayButtons());
        }
        column.push_back(TimeSelectionView(
            Binding<Schedule>([&model] { return model.schedule(); }, [&model](Schedule next) { model.setScheduleTimes(next); })));
    }
    return VStack(HorizontalAlignment::leading(), s.rowSpacing, column);
}

View ScheduleTabView::dayButtons() {
    const auto& s = scheduleStyle();
    const AppConfig& theme = themeOf(environment());
    const std::vector<bool> days = model_->daysActive();
    const QStringList letters = ScheduleTabsModel::dayLetters();
    const QStringList names = ScheduleTabsModel::dayAccessibilityNames();
    std::shared_ptr<ScheduleTabsModel> model = model_;
    const Color on = *theme.mainThemeForegroundColor;
    const Color off = *theme.darkGrayColor;
    const Font font = theme.regularMediumFont;
    const Color ink = *theme.mainThemeDarkForegroundColor;
    return GeometryReader([=](const GeometryProxy& proxy) {
               const double size = proxy.size.width() * s.dayButtonShare;
               Views buttons;
               for (size_t index = 0; index < days.size(); ++index) {
                   if (index > 0) {
                       buttons.push_back(Spacer(0));
                   }
                   const QString letter = index < size_t(letters.size()) ? letters[int(index)] : QString();
                   const QString name = index < size_t(names.size()) ? names[int(index)] : letter;
                   const View circle =
                       ZStack({Circle().fill(days[index] ? on : off), Text(letter).font(font).foregroundStyle(ink).fixedSize()})
                           .frame(size, size);
                   buttons.push_back(brandedFocusRing(Button(circle, [model, index] { model->toggleActiveDay(int(index)); })
                                                          .buttonStyle(buttonstyles::plain()),
                                                      s.dayFocusRadius, 1)
                                         .accessibilityLabel(name)
                                         .accessibilityAddTraits(days[index] ? traits::selected : AccessibilityTraits{}));
               }
               return HStack(VerticalAlignment::center(), 0, buttons);
           })
        .aspectRatio(1 / s.dayButtonShare, ContentMode::Fit);
}

View TimeSelectionView(Binding<Schedule> schedule) {
    return Make<TimeSelection>(std::move(schedule));
}

}  // namespace plumloft
