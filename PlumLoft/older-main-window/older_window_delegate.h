#pragma once

#include <functional>

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The older main window's delegate: it turns the window's key and close callbacks into the settings lock's session
// rules and three optional callbacks. The settings-lock session is refreshed once per showing of the window (both
// session flags cleared, so the next loosening asks for the passcode and runs the lock timer again); a resign
// with "re-enable the lock when the application loses focus" on lets the next become-key refresh it again.
// Main thread only.
class WindowDelegate {
public:
    WindowDelegate() = default;
    virtual ~WindowDelegate() = default;
    WindowDelegate(const WindowDelegate&) = delete;
    WindowDelegate& operator=(const WindowDelegate&) = delete;

    // The home view whose settings and gate this delegate serves; none detaches it.
    void attachHome(PasswordGateManager* gate, RizovOdurivGlobalSettings* settings);

    std::function<void()> onWindowClose;
    std::function<void()> onWindowBecomeKey;
    std::function<void()> onWindowResignKey;

    // The window's callbacks.
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowWillClose();

    // Also called by the application when it resigns active. Subclasses replace both without calling the base.
    virtual void handleResignKey();
    virtual void handleBecomeKey();

    bool didAskPasscode() const { return didAskPasscode_; }

private:
    PasswordGateManager* gate_ = nullptr;
    RizovOdurivGlobalSettings* settings_ = nullptr;
    bool didAskPasscode_ = false;
};

}  // namespace plumloft
