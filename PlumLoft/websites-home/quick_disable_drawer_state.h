#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

// Posted (no object) by the main window when it re-locks the settings because the application resigned
// active; open quick-disable and close-group sheets close on it.
inline constexpr char kLocksReengagedNotification[] = "ShellWindowDelegate.locksReengaged";
// Posted (no object) when the main window becomes key: the quick-disable tile serves a request that waited for it.
inline constexpr char kMainWindowBecameKeyNotification[] = "mainWindowBecameKey";

// What the menu bar, the main window's root, the quick-disable tile and its drawer share: whether the drawer is
// open, whether a request to open it is pending, and the wait before the tile may open it. One per process,
// never released; main thread only. The properties announce a change before they hold it, so a handler that
// reads the state back does so on the next turn of the main loop.
class QuickDisableDrawerState final : public ObservableObject {
public:
    static QuickDisableDrawerState& shared();

    Published<bool> isOpen{this};
    Published<bool> isRequested{this};
    // Before this moment the tile refuses to open the drawer; none means no wait. Never cleared when it passes.
    Published<std::optional<Date>> delayUnlocksAt{this};

    // `handler` runs once at once when a request is pending, then for every later request.
    [[nodiscard]] Subscription onRequest(std::function<void()> handler);

    // The menu bar's "Disable blocking…": raises the request and brings up the main window.
    void requestFromMenuBar(const std::function<void()>& openMainWindow);

    // The wait runs at `now`.
    bool isWaiting(Date now) const;
    // Whole seconds of the wait left at `now`, rounded up; 0 when none runs.
    int waitSecondsLeft(Date now) const;

    void resetForTesting();
};

// "%02d:%02d" of whole minutes (which may pass 99) and seconds.
QString minutesSecondsText(int seconds);

}  // namespace plumloft
