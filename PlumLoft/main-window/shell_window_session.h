#pragma once

namespace plumloft {

class NotificationCenter;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class ShellGatePresenter;

// The settings-lock session of the main window: it starts when the window first becomes key after being shown,
// and, with "re-enable the lock when the application loses focus" on, ends when the application resigns active,
// which relocks the settings and posts "ShellWindowDelegate.locksReengaged". A window merely losing key status
// to another window of the application does not end it. Main thread only.
class ShellWindowSession {
public:
    ShellWindowSession(PasswordGateManager& gate, RizovOdurivGlobalSettings& settings, NotificationCenter& center)
        : gate_(gate), settings_(settings), center_(center) {}

    // The presenter of the window's prompts: a relock or close cancels only a prompt the window owns.
    void setGatePresenter(ShellGatePresenter* presenter) { presenter_ = presenter; }

    // The window became key: a new session once per showing, the lock timer's wait starts if it is due, the gate's
    // one-second ticker runs from then on, and the window's screens hear of it ("mainWindowBecameKey").
    void windowBecameKey();
    // The application resigned active while the window is the main window.
    void applicationResignedActive();
    // The window closed: the next showing starts a new session.
    void windowClosed();

private:
    void refreshSession();
    void releaseGate();

    PasswordGateManager& gate_;
    RizovOdurivGlobalSettings& settings_;
    NotificationCenter& center_;
    ShellGatePresenter* presenter_ = nullptr;
    bool didRefreshSession_ = false;
};

}  // namespace plumloft
