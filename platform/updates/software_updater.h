#pragma once

#include <QString>
#include <functional>

namespace plumloft {

// An update the updater found.
struct UpdateItem {
    QString displayVersion;
    QString version;
};

// The questions the updater asks the application, and what it tells it. Main thread.
class SoftwareUpdaterDelegate {
public:
    virtual ~SoftwareUpdaterDelegate() = default;

    // Whether an update found by a scheduled check may be announced gently (by the application) rather than
    // by an alert of the updater's own.
    virtual bool supportsGentleScheduledUpdateReminders() { return true; }
    // Whether the updater shows a scheduled update itself; `immediateFocus` when the user is looking at it.
    virtual bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem&, bool immediateFocus) {
        return immediateFocus;
    }
    // The updater is about to show an update (`handleShowing`) or leaves that to the application.
    virtual void standardUserDriverWillHandleShowingUpdate(bool handleShowing, const UpdateItem& item) = 0;
    virtual void standardUserDriverDidReceiveUserAttention(const UpdateItem& item) = 0;
    virtual void standardUserDriverWillFinishUpdateSession() = 0;
    // A downloaded update would be installed when the application quits; the application may take it over and
    // install it at a moment of its own by running `installNow`, telling it whether the user asked for it (what
    // goes wrong is then shown to them). False leaves it to the quit.
    virtual bool updaterWillInstallUpdateOnQuit(const UpdateItem& item, std::function<void(bool userAsked)> installNow) = 0;
    // The updater relaunches the application to finish an installation.
    virtual void updaterWillRelaunchApplication() = 0;
};

// The software-update framework as the application uses it: automatic checks, optional automatic downloads,
// install on quit, user-initiated checks with the updater's own alerts, and the relaunch into the new
// version. Main thread.
class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;

    // Updates are possible in this installation (a feed is set, the program runs from a prefix it may replace).
    virtual bool isEnabled() const = 0;
    virtual void setDelegate(SoftwareUpdaterDelegate* delegate) = 0;
    virtual void startUpdater() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // A check the user asked for: its result is shown to the user.
    virtual void checkForUpdates() = 0;
    // The application is quitting in order: a downloaded update left to the quit is put in place now.
    virtual void installUpdateOnQuitIfPending() = 0;
    // This run is the first of a new version and has started: what the previous one left can go.
    virtual void confirmStarted() = 0;
};

}  // namespace plumloft
