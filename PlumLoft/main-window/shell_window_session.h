#pragma once

namespace plumloft {

class NotificationCenter;
class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The settings-lock session of the main window: it starts when the window first becomes key after being shown,
// and, with "re-enable the lock when the application loses focus" on, ends when the application resigns active,
// which relocks the settings and posts "ShellWindowDelegate.locksReengaged". A window merely losing key status
// to another window of the application does not end it. Main thread only.
class ShellWindowSession {
public:
    ShellWindowSession(PasswordGateManager& gate, RizovOdurivGlobalSettings& settings, NotificationCenter& center)
        : gate_(gate), settings_(settings), center_(center) {}

    // The window became key: a new session once per showing, and the lock timer's wait starts if it is due.
    void windowBecameKey();
    // The application resigned active while the window is the main window.
    void applicationResignedActive();
    // The window closed: the next showing starts a new session.
    void windowClosed();

private:
    void refreshSession();

    PasswordGateManager& gate_;
    RizovOdurivGlobalSettings& settings_;
    NotificationCenter& center_;
    bool didRefreshSession_ = false;
};

}  // namespace plumloft
