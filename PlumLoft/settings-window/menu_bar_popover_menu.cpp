#include "PlumLoft/settings-window/menu_bar_popover_menu.h"

namespace plumloft {

std::vector<MenuBarPopoverMenuItem> menuBarPopoverMenu(bool updateAvailable, bool blockingDisabled, bool quitDisabled) {
    using Action = MenuBarPopoverMenuItem::Action;
    std::vector<MenuBarPopoverMenuItem> items{{QStringLiteral("Open PlumLoft"), Action::openWindow}};
    if (updateAvailable) {
        items.push_back({QStringLiteral("Update and Restart…"), Action::installUpdate});
    }
    if (!blockingDisabled) {
        items.push_back({QStringLiteral("Disable blocking…"), Action::disableBlocking});
    }
    items.push_back({QStringLiteral("Quit PlumLoft"), Action::quit, quitDisabled});
    return items;
}

}  // namespace plumloft
