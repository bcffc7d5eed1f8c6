#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"

#include "PlumLoft/kivo-settings-ui/kivo_capsule_button.h"
#include "PlumLoft/kivo-settings-ui/kivo_day_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_window_length_rule.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ScheduleEditorStyle {
    double width = 400;
    double padding = 24;
    double extraTop = 8;
    double spacing = 20;
    double headerInset = 16;
    double fieldSpacing = 16;
    double dayButton = 32;
    double buttonSpacing = 12;
    double closeSize = 16;
    double closeInset = 10;
};

const ScheduleEditorStyle& scheduleEditorStyle() {
    static const ScheduleEditorStyle shared;
    return shared;
}

}  // namespace

KivoScheduleEditorView::KivoScheduleEditorView(ScheduleKind kind, bool canDelete, std::function<void(ScheduleInterval)> onSave,
                                               std::function<void(ScheduleInterval)> onDelete, std::function<void()> onClose,
                                               ScheduleInterval interval)
    : kind_(kind),
      canDelete_(canDelete),
      onSave_(std::move(onSave)),
      onDelete_(std::move(onDelete)),
      onClose_(std::move(onClose)),
      interval_(this, std::move(interval)) {}

QString KivoScheduleEditorView::headerText(ScheduleKind kind) {
    return kind == ScheduleKind::breakTime ? QStringLiteral("When do you want to take a break?\nDuring a break, no limits apply.")
                                           : QStringLiteral("When do you want apps to be fully blocked?");
}

View KivoScheduleEditorView::body() {
    const AppConfig& theme = themeOf(environment());
    const auto state = interval_.binding();
    const auto edge = [state](KivoWindowEdge which) {
        return Binding<int>(
            [state, which] { return int(which == KivoWindowEdge::start ? state.get().startMinute : state.get().endMinute); },
            [state, which](int minute) {
                ScheduleInterval copy = state.get();
                (which == KivoWindowEdge::start ? copy.startMinute : copy.endMinute) = uint16_t(minute);
                state.set(keepingMinimumLength(copy, which));
            });
    };
    const Binding<DayFlags> days([state] { return state.get().days; },
                                 [state](DayFlags chosen) {
                                     ScheduleInterval copy = state.get();
                                     copy.days = chosen;
                                     state.set(copy);
                                 });
    const auto pill = [&theme](const QString& title, const Color& text, View capsule, std::function<void()> action) {
        return KivoCapsuleButton(theme, title, text, std::move(capsule), std::move(action));
    };
    Views buttons;
    if (canDelete_ && onDelete_) {
        const Color negative = *theme.mainThemeNegativeActionForegroundColor;
        buttons.push_back(pill(QStringLiteral("Delete"), negative, View(Capsule().strokeBorder(negative, 1)),
                               [this] { onDelete_(*interval_); }));
    }
    buttons.push_back(pill(QStringLiteral("Done"), *theme.mainThemeDarkForegroundColor,
                           View(Capsule()).foregroundColor(*theme.mainThemeForegroundColor), [this] { onSave_(*interval_); }));

    const View close = Button(View(Image::system(QStringLiteral("xmark.circle.fill")))
                                  .font(Font::system(scheduleEditorStyle().closeSize))
                                  .foregroundColor(*theme.grayColor),
                              [this] { onClose_(); })
                           .buttonStyle(buttonstyles::plain())
                           .cursor(CursorShape::PointingHand)
                           .padding(scheduleEditorStyle().closeInset)
                           .accessibilityLabel(QStringLiteral("Close"));

    return VStack(HorizontalAlignment::center(), scheduleEditorStyle().spacing,
                  {Text(headerText(kind_))
                       .font(theme.mediumBoldFont)
                       .foregroundColor(*theme.mainThemeDarkForegroundColor)
                       .multilineTextAlignment(TextAlignment::Center)
                       .fixedSize(false, true)
                       .padding(edges::horizontal, scheduleEditorStyle().headerInset),
                   HStack(VerticalAlignment::center(), scheduleEditorStyle().fieldSpacing,
                          {KivoTimeField(theme, QStringLiteral("Start"), edge(KivoWindowEdge::start)),
                           KivoTimeField(theme, QStringLiteral("End"), edge(KivoWindowEdge::end))}),
                   KivoDayPicker(theme, days, scheduleEditorStyle().dayButton),
                   HStack(VerticalAlignment::center(), scheduleEditorStyle().buttonSpacing, std::move(buttons))})
        .padding(EdgeInsets{scheduleEditorStyle().padding + scheduleEditorStyle().extraTop, scheduleEditorStyle().padding,
                            scheduleEditorStyle().padding, scheduleEditorStyle().padding})
        .frame({.width = scheduleEditorStyle().width})
        .overlay(close, Alignment::topTrailing())
        .background((*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
