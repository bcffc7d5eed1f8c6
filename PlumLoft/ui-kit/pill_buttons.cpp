#include "PlumLoft/ui-kit/pill_buttons.h"

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PillStyleTable {
    double largeFontFrom = 48;
    double horizontalPadding = 16;
    double pressedOpacity = 0.8;
    double addButtonHeight = 36;
    double addIconSide = 18;
    double addSpacing = 6;
    double circleGlyphShare = 0.56;
};

struct SwitchStyleTable {
    double trackWidth = 38;
    double trackHeight = 22;
    double knob = 18;
    double knobInset = 2;
    double slide = 0.15;
};

struct ToggleRowStyleTable {
    double spacing = 12;
    double iconSide = 22;
    double textSpacing = 2;
    double minHeight = 52;
    double minHeightWithSubtitle = 60;
    double horizontalPadding = 16;
};

const PillStyleTable& pillStyle() {
    static const PillStyleTable s;
    return s;
}
const SwitchStyleTable& switchStyle() {
    static const SwitchStyleTable s;
    return s;
}
const ToggleRowStyleTable& toggleRowStyle() {
    static const ToggleRowStyleTable s;
    return s;
}

struct PillColors {
    const Color& text;
    const Color& capsule;
};

// White on the accent in both appearances: the light appearance's primary text colour is near black, which
// reads poorly on the accent.
const Color& textOnAccent() {
    static const Color white = Color::white();
    return white;
}

PillColors colorsOf(PLPillKind kind) {
    switch (kind) {
    case PLPillKind::primary:
        return {textOnAccent(), DSColor::bgAccent()};
    case PLPillKind::secondary:
        return {DSColor::fgPrimary(), DSColor::bgSecondary()};
    case PLPillKind::secondaryAccent:
        return {DSColor::fgAccent(), DSColor::bgSecondary()};
    case PLPillKind::tertiary:
        break;
    }
    return {DSColor::fgAccent(), DSColor::bgTertiary()};
}

class PillStyle final : public ButtonStyle {
public:
    PillStyle(Color text, Color capsule, double height) : text_(std::move(text)), capsule_(std::move(capsule)), height_(height) {}
    View makeBody(const ButtonConfiguration& c, const EnvironmentValues&) const override {
        const auto& s = pillStyle();
        return c.label.font(height_ >= s.largeFontFrom ? DSFont::semibold16() : DSFont::semibold14())
            .foregroundStyle(text_)
            .padding(EdgeInsets{0, s.horizontalPadding, 0, s.horizontalPadding})
            .frame({.height = height_})
            .background(Capsule().fill(capsule_))
            .opacity(c.isPressed ? s.pressedOpacity : 1)
            .contentShape(Capsule());
    }

private:
    Color text_;
    Color capsule_;
    double height_;
};

class SwitchToggleStyle final : public ToggleStyle {
public:
    View makeBody(const ToggleConfiguration& c, const EnvironmentValues&) const override {
        const auto& s = switchStyle();
        const bool on = c.isOn.get();
        const View track =
            ZStack(on ? Alignment::trailing() : Alignment::leading(),
                   {Capsule().fill(on ? DSColor::fgAccent() : DSColor::fgQuaternary()).frame(s.trackWidth, s.trackHeight),
                    Circle().fill(Color::white()).frame(s.knob, s.knob).padding(s.knobInset)})
                .animation(Animation::easeInOut(s.slide), on);
        auto isOn = c.isOn;
        return handCursor(Button(track, [isOn] { isOn.set(!isOn.get()); }).buttonStyle(buttonstyles::plain()))
            .accessibilityElement(AccessibilityChildBehavior::Ignore)
            .accessibilityAddTraits(traits::button)
            .accessibilityValue(on ? QStringLiteral("On") : QStringLiteral("Off"));
    }
};

}  // namespace

std::shared_ptr<const ButtonStyle> PLPillButtonStyle(PLPillKind kind, double height) {
    const PillColors colors = colorsOf(kind);
    return PLPillButtonStyle(colors.text, colors.capsule, height);
}

std::shared_ptr<const ButtonStyle> PLPillButtonStyle(const Color& text, const Color& capsule, double height) {
    return std::make_shared<PillStyle>(text, capsule, height);
}

View fullWidthButtonLabel(const QString& title) {
    return Text(title).frame({.maxWidth = kInfinity});
}

View PLAddButton(const QString& title, PLPillKind kind, std::function<void()> action) {
    const auto& s = pillStyle();
    return handCursor(Button(HStack(VerticalAlignment::center(), s.addSpacing,
                                    {DSAssetView(QStringLiteral("ds-plus"), s.addIconSide), Text(title)}),
                             std::move(action))
                          .buttonStyle(PLPillButtonStyle(kind, s.addButtonHeight)));
}

View PLCircleIconButton(DSIcon icon, const QString& label, double size, std::function<void()> action) {
    const auto& s = pillStyle();
    const View face = DSIconView(icon, s.circleGlyphShare * size)
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame(size, size)
                          .background(Circle().fill(DSColor::bgSecondary()))
                          .contentShape(Circle());
    return handCursor(Button(face, std::move(action)).buttonStyle(buttonstyles::plain())).accessibilityLabel(label);
}

std::shared_ptr<const ToggleStyle> PLSwitchStyle() {
    static const auto style = std::make_shared<SwitchToggleStyle>();
    return style;
}

View PLToggleRow(const QString& title, const std::optional<QString>& subtitle, std::optional<DSIcon> icon, Binding<bool> isOn) {
    const auto& s = toggleRowStyle();
    Views texts{Text(title).font(DSFont::medium15()).foregroundStyle(DSColor::fgPrimary()).fixedSize(false, true)};
    if (subtitle) {
        texts.push_back(Text(*subtitle)
                            .font(designFont(13, Font::Weight::Regular))
                            .foregroundStyle(DSColor::fgSecondary())
                            .fixedSize(false, true));
    }
    Views row;
    if (icon) {
        row.push_back(DSIconView(*icon, s.iconSide).foregroundStyle(DSColor::fgSecondary()));
    }
    // The texts take the width the switch leaves before the spacer takes any.
    row.push_back(VStack(HorizontalAlignment::leading(), s.textSpacing, texts).layoutPriority(1));
    row.push_back(Spacer());
    row.push_back(Toggle(title, std::move(isOn)).toggleStyle(PLSwitchStyle()).labelsHidden().accessibilityLabel(title));
    return HStack(VerticalAlignment::center(), s.spacing, row)
        .frame({.minHeight = subtitle ? s.minHeightWithSubtitle : s.minHeight})
        .padding(EdgeInsets{0, s.horizontalPadding, 0, s.horizontalPadding});
}

}  // namespace plumloft
