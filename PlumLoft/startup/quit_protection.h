#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

class Alerts;
class Defaults;
class KivoStartupServices;
class RemoteConfigSource;
class RizovOdurivGlobalSettings;

// Why the application is asked to end.
struct TerminationRequest {
    // The login session ends or the system shuts down ("log out", "restart", "shut down"): always allowed.
    std::optional<QString> sessionEndReason;
    // Interrupted at the controlling terminal (SIGINT): the person at the terminal asked, so it is allowed.
    bool interruptedAtTerminal = false;
};

// Keeps PlumLoft running while the user chose quit protection ("disableQuit") or a Kivo holds the settings
// lock: the quit menu item and every other quit request are refused with an alert, except at the end of the
// login session, for the relaunch of an update or after "Erase all settings", and during uninstall (which a
// Kivo lock still refuses). Also reports a previous run that ended without an orderly quit. Main thread.
class QuitProtection {
public:
    enum class Decision { terminateNow, cancel };

    struct Environment {
        Defaults& shared;
        RizovOdurivGlobalSettings& settings;
        Alerts& alerts;
        // Asks the application to end; the decision below runs before it does.
        std::function<void()> requestTermination;
        // Opens the settings window at its general section ("Open Settings" of the alert).
        std::function<void()> openGeneralSettings;
    };

    static constexpr char kStaysOpenTitle[] = "PlumLoft stays open";
    static constexpr char kStaysOpenMessage[] =
        "PlumLoft keeps running so that blocking stays on while you use this computer. To pause blocking, use Disable "
        "blocking. To quit or uninstall, open Settings.";

    explicit QuitProtection(Environment environment);

    // The "Quit" menu item (and the popover's quit row).
    void quitApp();
    Decision applicationShouldTerminate(const TerminationRequest& request);
    void showQuitBlockedAlert(const QString& title, const QString& message, bool offerOpenSettings);
    void logQuitAttempt(const QString& source, const QString& result);
    // At launch, before "cleanShutdown" is reset: the previous run did not quit in order while quit was disabled.
    void detectUncleanShutdown();

    bool isShowingQuitAlert() const { return isShowingQuitAlert_; }
    bool isRelaunchingForUpdate = false;
    bool isRelaunchingAfterReset = false;
    bool isUninstalling = false;
    bool isEndingSession = false;

private:
    Environment environment_;
    bool isShowingQuitAlert_ = false;
};

}  // namespace plumloft
