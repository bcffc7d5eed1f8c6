#include "PlumLoft/ui-kit/websites_pickers.h"

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PickerRowStyleTable {
    double spacing = 12;
    double minSpacer = 12;
    double valueSpacing = 6;
    double valueVerticalPadding = 6;
    double minHeight = 44;
    double sidePadding = 16;
};

struct OptionListStyleTable {
    double width = 220;
    double rowSpacing = 2;
    double padding = 6;
    double checkSpacing = 10;
    double rowSidePadding = 10;
    double rowHeight = 30;
    double highlightRadius = 6;
};

struct MenuButtonStyleTable {
    double glyph = 18;
    double diameter = 32;
};

const PickerRowStyleTable& pickerRowStyle() {
    static const PickerRowStyleTable s;
    return s;
}
const OptionListStyleTable& optionListStyle() {
    static const OptionListStyleTable s;
    return s;
}
const MenuButtonStyleTable& menuButtonStyle() {
    static const MenuButtonStyleTable s;
    return s;
}

class PickerRow final : public Component {
public:
    PickerRow(QString title, std::vector<WebsitesOption> options, Binding<int> selection, std::optional<QString> valueOverride)
        : title_(std::move(title)),
          options_(std::move(options)),
          selection_(std::move(selection)),
          override_(std::move(valueOverride)) {}

    View body() override {
        const auto& s = pickerRowStyle();
        const QString value = websitesPickerValueText(options_, selection_.get(), override_);
        const View label = HStack(VerticalAlignment::center(), s.valueSpacing,
                                  {Text(value).lineLimit(1),
                                   View(Image::system(QStringLiteral("chevron.up.chevron.down"))).font(DSFont::medium12())})
                               .font(DSFont::medium14())
                               .foregroundStyle(DSColor::fgAccent())
                               .padding(EdgeInsets{s.valueVerticalPadding, 0, s.valueVerticalPadding, 0})
                               .contentShape(Rectangle());
        auto isOpen = isOpen_.binding();
        auto selection = selection_;
        auto options = options_;
        const View button = handCursor(Button(label, [isOpen] { isOpen.set(true); }).buttonStyle(buttonstyles::plain()))
                                .accessibilityLabel(title_)
                                .accessibilityValue(value)
                                .popover(isOpen, Edge::Bottom, [options, selection, isOpen] {
                                    return WebsitesOptionList(options, selection.get(), [selection, isOpen](int index) {
                                        selection.set(index);
                                        isOpen.set(false);
                                    });
                                });
        return HStack(VerticalAlignment::center(), s.spacing,
                      {Text(title_).font(DSFont::medium15()).foregroundStyle(DSColor::fgPrimary()), Spacer(s.minSpacer), button})
            .frame({.minHeight = s.minHeight})
            .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding});
    }

private:
    QString title_;
    std::vector<WebsitesOption> options_;
    Binding<int> selection_;
    std::optional<QString> override_;
    State<bool> isOpen_{this, false};
};

// The content over a rounded highlight while hovered or pressed.
class HoverHighlight final : public Component {
public:
    HoverHighlight(bool isPressed, View content) : isPressed_(isPressed), content_(std::move(content)) {}
    View body() override {
        const bool lit = *isHovered_ || isPressed_;
        auto hovered = isHovered_.binding();
        return content_
            .background(RoundedRectangle(optionListStyle().highlightRadius).fill(lit ? DSColor::bgSecondary() : Color::clear()))
            .onHover([hovered](bool inside) { hovered.set(inside); });
    }

private:
    bool isPressed_;
    View content_;
    State<bool> isHovered_{this, false};
};

class MenuItemStyle final : public ButtonStyle {
public:
    View makeBody(const ButtonConfiguration& c, const EnvironmentValues&) const override {
        return Make<HoverHighlight>(c.isPressed, c.label);
    }
};

}  // namespace

View WebsitesPickerRow(const QString& title, std::vector<WebsitesOption> options, Binding<int> selection,
                       std::optional<QString> valueOverride) {
    return Make<PickerRow>(title, std::move(options), std::move(selection), std::move(valueOverride));
}

std::shared_ptr<const ButtonStyle> WebsitesMenuItemStyle() {
    static const auto style = std::make_shared<MenuItemStyle>();
    return style;
}

View WebsitesOptionList(std::vector<WebsitesOption> options, int selection, std::function<void(int)> onSelect) {
    const auto& s = optionListStyle();
    auto select = std::make_shared<std::function<void(int)>>(std::move(onSelect));
    const double height = websitesOptionListHeight(options.size());
    const View rows = ForEach(
        options, [](const WebsitesOption& o) { return o.index; },
        [&](const WebsitesOption& option) {
            const int index = option.index;
            const View label = HStack(VerticalAlignment::center(), s.checkSpacing,
                                      {View(Image::system(QStringLiteral("checkmark")))
                                           .font(DSFont::medium12())
                                           .opacity(index == selection ? 1 : 0),
                                       // Served before the spacer, which would otherwise halve the room left.
                                       Text(option.label).font(DSFont::regular14()).layoutPriority(1), Spacer()})
                                   .foregroundStyle(DSColor::fgPrimary())
                                   .padding(EdgeInsets{0, s.rowSidePadding, 0, s.rowSidePadding})
                                   .frame({.height = s.rowHeight})
                                   .contentShape(Rectangle());
            return handCursor(Button(label, [select, index] { (*select)(index); }).buttonStyle(WebsitesMenuItemStyle()))
                .accessibilityAddTraits(index == selection ? traits::selected : traits::none);
        });
    return ScrollView(VStack(HorizontalAlignment::leading(), s.rowSpacing, {rows}).padding(s.padding))
        .frame(s.width, height)
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

View WebsitesMenuButton(const QString& label, std::function<std::vector<WebsitesMenuEntry>()> entries) {
    const auto& s = menuButtonStyle();
    const View face = DSAssetView(QStringLiteral("ds-ellipsis"), s.glyph)
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame(s.diameter, s.diameter)
                          .background(Circle().fill(DSColor::bgSecondary()))
                          .contentShape(Circle());
    auto build = std::make_shared<std::function<std::vector<WebsitesMenuEntry>()>>(std::move(entries));
    MenuBuilder items = [build] {
        // A fresh menu per click: the tags and actions of the last one go with it.
        auto menu = std::make_shared<WebsitesMenu>(*build ? (*build)() : std::vector<WebsitesMenuEntry>());
        std::vector<MenuItem> result;
        for (const auto& item : menu->items()) {
            if (item.isSeparator) {
                result.push_back(MenuItem::divider());
                continue;
            }
            const int tag = item.tag;
            MenuItem entry = MenuItem::item(item.title, [menu, tag] { menu->runItem(tag); });
            entry = std::move(entry).checked(item.isOn.value_or(false)).disabled(!item.isEnabled);
            if (item.showsDestructive) {
                entry = std::move(entry).destructive();
            }
            result.push_back(std::move(entry));
        }
        return result;
    };
    return handCursor(Menu(face, std::move(items)).buttonStyle(buttonstyles::plain())).accessibilityLabel(label);
}

}  // namespace plumloft
