#pragma once

#include <QWindow>

#include "platform/workspace/window_level.h"

namespace plumloft {

class GnomeShellBridge;

// The highest level under GNOME Shell: a Wayland window cannot raise itself over others, so PlumLoft's Shell
// extension keeps it above, full screen on the monitor under the pointer, on every workspace, and gives it the
// focus back whenever another window takes it, until the window hides. Without the extension the window is only
// full screen, which the user can switch away from.
class WindowLevelGnome final : public WindowLevel {
public:
    explicit WindowLevelGnome(GnomeShellBridge& bridge);
    ~WindowLevelGnome() override;
    WindowLevelGnome(const WindowLevelGnome&) = delete;
    WindowLevelGnome& operator=(const WindowLevelGnome&) = delete;

    void showAtHighestLevel(QWindow* window) override;

    // The title an extension that cannot match a window class finds the window by.
    static QString titleFor(const QWindow& window);

private:
    GnomeShellBridge& bridge_;
};

}  // namespace plumloft
