#pragma once

#include <QPointer>
#include <QWindow>
#include <functional>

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
    // The window class (Wayland app id) the pause window is made with, which no other window of PlumLoft has:
    // PlumLoft's own app id with "-pause" after it.
    static QString windowClass();
    // PlumLoft's own app id with `suffix` after it ("-pause").
    static QString windowClass(const QString& suffix);
    // Runs `show`, which shows a window that is hidden, so that the window gets `windowClass` as its app id: Qt
    // sends the app id from the desktop entry's name as a window is shown.
    static void showWithWindowClass(const QString& windowClass, const std::function<void()>& show);

private:
    GnomeShellBridge& bridge_;
    QPointer<QWindow> kept_;
    QMetaObject::Connection visibility_;
};

}  // namespace plumloft
