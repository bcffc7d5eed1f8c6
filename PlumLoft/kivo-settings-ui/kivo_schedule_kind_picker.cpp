#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct KindPickerStyle {
    double width = 380;
    double padding = 24;
    double spacing = 16;
    double dot = 12;
    double cardSpacing = 12;
    double cardInset = 14;
    double cardRadius = 12;
    double disabledOpacity = 0.4;
};

const KindPickerStyle& kindPickerStyle() {
    static const KindPickerStyle shared;
    return shared;
}

}  // namespace

KivoScheduleKindPicker::KivoScheduleKindPicker(bool disableStrictBlock, std::function<void(ScheduleKind)> onSelect,
                                               std::function<void()> onClose)
    : disableStrictBlock_(disableStrictBlock), onSelect_(std::move(onSelect)), onClose_(std::move(onClose)) {}

View KivoScheduleKindPicker::option(ScheduleKind kind, const QString& title, const QString& subtitle, bool enabled) {
    const AppConfig& theme = themeOf(environment());
    const Color& dot = kind == ScheduleKind::strict ? DSColor::fgWarning() : DSColor::fgQuaternary();
    return Button(
               HStack(VerticalAlignment::center(), kindPickerStyle().cardSpacing,
                      {View(Circle()).foregroundColor(dot).frame(kindPickerStyle().dot, kindPickerStyle().dot),
                       VStack(HorizontalAlignment::leading(), 2,
                              {Text(title).font(theme.mediumBoldFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                               Text(subtitle).font(theme.regularSmallFont).foregroundColor(*theme.grayColor)})
                           .layoutPriority(1),
                       Spacer()})
                   .padding(kindPickerStyle().cardInset)
                   .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                   .background(View(RoundedRectangle(kindPickerStyle().cardRadius)).foregroundColor(*theme.lightBackgroundColor))
                   .contentShape(RoundedRectangle(kindPickerStyle().cardRadius)),
               [this, kind] { onSelect_(kind); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .disabled(!enabled)
        .opacity(enabled ? 1.0 : kindPickerStyle().disabledOpacity)
        .accessibilityLabel(title);
}

View KivoScheduleKindPicker::body() {
    const AppConfig& theme = themeOf(environment());
    Views rows{Text(QStringLiteral("Add time window"))
                   .font(theme.boldSuperLargeFont)
                   .foregroundColor(*theme.mainThemeDarkForegroundColor),
               option(ScheduleKind::strict, QStringLiteral("Full block"),
                      QStringLiteral("Cannot be opened until the window ends"), !disableStrictBlock_)};
    if (disableStrictBlock_) {
        rows.push_back(Text(QStringLiteral("Edit your all-day full block to add more full block windows"))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.grayColor)
                           .multilineTextAlignment(TextAlignment::Center));
    }
    rows.push_back(option(ScheduleKind::breakTime, QStringLiteral("Break"), QStringLiteral("Pause blocks"), true));
    rows.push_back(Button(Text(QStringLiteral("Cancel")).font(theme.regularMediumFont).foregroundColor(*theme.grayColor),
                          [this] { onClose_(); })
                       .buttonStyle(buttonstyles::plain())
                       .cursor(CursorShape::PointingHand));
    return VStack(HorizontalAlignment::center(), kindPickerStyle().spacing, std::move(rows))
        .padding(kindPickerStyle().padding)
        .frame({.width = kindPickerStyle().width})
        .background((*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
