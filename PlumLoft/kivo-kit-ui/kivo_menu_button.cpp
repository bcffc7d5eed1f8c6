#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"

#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

std::vector<MenuItem> kivoMenuItems(const std::vector<KivoMenuItem>& items) {
    std::vector<MenuItem> menu;
    menu.reserve(items.size());
    for (const KivoMenuItem& item : items) {
        const bool enabled = item.isEnabled && item.action;
        MenuItem entry = MenuItem::item(item.title, item.action).checked(item.isOn.value_or(false)).disabled(!enabled);
        if (item.isDestructive && enabled) {
            entry = std::move(entry).destructive();
        }
        if (item.icon) {
            entry = std::move(entry).image(dsicon::imageName(*item.icon));
        }
        menu.push_back(std::move(entry));
    }
    return menu;
}

View KivoMenuButton(KivoMenuButtonStyle style, const QString& label, std::function<std::vector<KivoMenuItem>()> items) {
    const bool circle = style == KivoMenuButtonStyle::circle;
    const double side = circle ? 32 : 30;
    const View glyph = Image(dsicon::imageName(DSIcon::ellipsis))
                           .renderingMode(Image::RenderingMode::Template)
                           .resizable()
                           .scaledToFit()
                           .frame(18, 18)
                           .foregroundColor(DSColor::fgSecondary());
    const View face = glyph.frame(side, side)
                          .background(View(Circle()).foregroundColor(circle ? DSColor::bgSecondary() : Color::clear()))
                          .contentShape(Rectangle());
    return Menu(face, [items = std::move(items)] { return kivoMenuItems(items()); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(label);
}

}  // namespace plumloft
