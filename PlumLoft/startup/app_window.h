#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/foundation/run_loop.h"

namespace plumloft {

enum class AppWindowLevel : uint8_t { normal, floating };

// One of the application's own windows (the main window, a block window) as the window registries and the
// application delegate handle it. The Qt host implements it; tests use fakes.
class AppWindow {
public:
    virtual ~AppWindow() = default;

    virtual QString identifier() const = 0;
    // What the log shows when the window is closed through the registry.
    virtual QString description() const = 0;

    // Closes as code does: the close observer runs, the window hides and is kept.
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
    virtual bool isKeyWindow() const = 0;
    // A sheet or alert is attached to the window.
    virtual bool hasAttachedSheet() const = 0;
    // The key window is this window or one it presents (a sheet, a sheet of a sheet, a popover).
    virtual bool holdsKeyWindow() const { return isKeyWindow(); }
    // The frontmost sheet this window presents is the key window.
    virtual bool isFrontSheetKey() const { return false; }
    virtual void setLevel(AppWindowLevel level) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    // Runs `shown` once the window has been drawn on the screen for the first time (on a later turn of the loop
    // when it already was). By default on the next turn of the loop.
    virtual void whenShown(std::function<void()> shown) { RunLoop::main().post(std::move(shown)); }
    // The height of the window's content now; none when it is not known.
    virtual std::optional<double> contentHeight() const { return std::nullopt; }

    // Called when the window is about to close, by code or by the user. One observer at a time: setting one
    // replaces the previous, an empty function removes it.
    virtual void setCloseObserver(std::function<void()> observer) = 0;

    // The application stopped being active while this window is the main window. The main window ends its
    // unlocked settings session here when the user asked for that; other windows do nothing.
    virtual void handleResignKey() {}
};

}  // namespace plumloft
