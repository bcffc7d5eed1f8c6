#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace plumloft {

// An item of the short menu at the foot of the tray popover.
struct MenuBarPopoverMenuItem {
    enum class Action : uint8_t { openWindow, installUpdate, disableBlocking, quit };
    QString title;
    Action action;
    // Shown in the tertiary colour: quitting is turned off, and the item explains why.
    bool dimmed = false;
};

// The short menu, top to bottom, as it stands: "Update and Restart…" while an update waits, "Disable blocking…"
// while blocking is on.
std::vector<MenuBarPopoverMenuItem> menuBarPopoverMenu(bool updateAvailable, bool blockingDisabled, bool quitDisabled);

}  // namespace plumloft
