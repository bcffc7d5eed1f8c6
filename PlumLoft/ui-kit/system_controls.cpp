#include "PlumLoft/ui-kit/system_controls.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/flow_layout.h"
#include "PlumLoft/ui-kit/kit_texts.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SmallPillStyleTable {
    double fontSize = 13;
    double sidePadding = 14;
    double height = 30;
    double pressedOpacity = 0.8;
};

struct MenuPickerStyleTable {
    double spacing = 6;
    double chevronSize = 11;
};

struct ValueRowStyleTable {
    double spacing = 12;
    double textSpacing = 2;
    double minSpacer = 12;
    double subtitleFontSize = 13;
    double verticalPaddingWithSubtitle = 10;
    double minHeight = 52;
    double minHeightWithSubtitle = 60;
    double leadingPadding = 16;
    double trailingPadding = 12;
};

const SmallPillStyleTable& smallPillStyle() {
    static const SmallPillStyleTable s;
    return s;
}
const MenuPickerStyleTable& menuPickerStyle() {
    static const MenuPickerStyleTable s;
    return s;
}
const ValueRowStyleTable& valueRowStyle() {
    static const ValueRowStyleTable s;
    return s;
}

class SmallPill final : public ButtonStyle {
public:
    View makeBody(const ButtonConfiguration& c, const EnvironmentValues&) const override {
        const auto& s = smallPillStyle();
        return c.label.font(designFont(s.fontSize, Font::Weight::Semibold))
            .foregroundStyle(DSColor::fgAccent())
            .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding})
            .frame({.height = s.height})
            .background(Capsule().fill(DSColor::bgTertiary()))
            .opacity(c.isPressed ? s.pressedOpacity : 1)
            .contentShape(Capsule());
    }
};

}  // namespace

std::shared_ptr<const ButtonStyle> SystemSmallPillStyle() {
    static const auto style = std::make_shared<SmallPill>();
    return style;
}

View SystemMenuPicker(const QString& title, QStringList options, int selection, std::function<void(int)> onSelect) {
    const auto& s = menuPickerStyle();
    const QString current = menuPickerCurrentText(options, selection);
    const View label = HStack(VerticalAlignment::center(), s.spacing,
                              {Text(current), View(Image::system(QStringLiteral("chevron.up.chevron.down")))
                                                  .font(Font::system(s.chevronSize, Font::Weight::Semibold))})
                           .font(DSFont::medium14())
                           .foregroundStyle(DSColor::fgAccent())
                           .contentShape(Rectangle());
    auto choose = std::make_shared<std::function<void(int)>>(std::move(onSelect));
    MenuBuilder items = [options, selection, choose] {
        std::vector<MenuItem> result;
        for (int i = 0; i < int(options.size()); ++i) {
            result.push_back(MenuItem::item(options[i], [choose, i] { (*choose)(i); }).checked(i == selection));
        }
        return result;
    };
    // The label sits on the menu itself, so that whoever finds the picker by its title can open it.
    return handCursor(Menu(label, std::move(items)).buttonStyle(buttonstyles::plain()))
        .accessibilityLabel(title)
        .accessibilityValue(current)
        .fixedSize();
}

View SystemValueRow(const QString& title, const std::optional<QString>& subtitle, View trailing) {
    const auto& s = valueRowStyle();
    Views texts{Text(title).font(DSFont::medium15()).foregroundStyle(DSColor::fgPrimary())};
    if (subtitle) {
        texts.push_back(Text(*subtitle)
                            .font(designFont(s.subtitleFontSize, Font::Weight::Regular))
                            .foregroundStyle(DSColor::fgSecondary())
                            .fixedSize(false, true));
    }
    const double vertical = subtitle ? s.verticalPaddingWithSubtitle : 0;
    return HStack(VerticalAlignment::center(), s.spacing,
                  {VStack(HorizontalAlignment::leading(), s.textSpacing, texts), Spacer(s.minSpacer), std::move(trailing)})
        .padding(EdgeInsets{vertical, 0, vertical, 0})
        .frame({.minHeight = subtitle ? s.minHeightWithSubtitle : s.minHeight})
        .padding(EdgeInsets{0, s.leadingPadding, 0, s.trailingPadding});
}

View SystemFlow(double spacing, bool leading, Views children) {
    return CustomLayout(std::make_shared<SystemFlowLayout>(spacing, leading), std::move(children));
}

}  // namespace plumloft
