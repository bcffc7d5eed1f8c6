#pragma once

#include <functional>

namespace plumloft {

// The application object as the delegate drives it: whether it is the active application, activating it, the
// activation callbacks, and ending the event loop once the quit decision allowed it. The Qt host implements
// it; tests fake it. Main thread.
class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;

    virtual bool isActive() const = 0;
    // Brings the application's windows forward and gives it the focus, whichever application had it.
    virtual void activateIgnoringOtherApps() = 0;
    // Hides every window of the application.
    virtual void hideApplication() = 0;
    // Called with true when the application becomes active, false when it stops being active.
    virtual void setActivationHandler(std::function<void(bool active)> handler) = 0;
    // Command-H (Ctrl+H here) in a window: `handler` answers whether it took the key.
    virtual void setHideShortcutHandler(std::function<bool()> handler) = 0;
    // Ends the event loop; the termination work has been done.
    virtual void quit() = 0;
};

}  // namespace plumloft
