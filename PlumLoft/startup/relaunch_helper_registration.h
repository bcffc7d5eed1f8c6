#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "platform/process/processes.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

class Defaults;
class RelaunchStatus;

// What the registration needs of the application delegate and its windows. The defaults serve until those
// exist: the alert is a plain message box, the settings object is not told, no window opens.
class RelaunchRegistrationHost {
public:
    virtual ~RelaunchRegistrationHost() = default;
    // Asks the user to allow the helper; `answer(true)` when they chose to open the login-items settings.
    virtual void presentApprovalAlert(std::function<void(bool openLoginItems)> answer);
    // The user declined approval: the settings object's relaunch setting turns off (the registration writes
    // the shared key itself).
    virtual void relaunchSettingTurnedOff() {}
    // Stores the relaunch setting's default (on) when it was never stored.
    virtual void applyRelaunchDefault(Defaults& sharedDefaults);
    // A reopen request that did not come from the helper: show the main window.
    virtual void openSettings() {}
};

// Keeps the relaunch helper registered with the system as a per-user agent while the user's setting
// "reloadAppAfterForceQuit" is on, starts it at once, checks after every start that the registration holds,
// replaces a helper that still runs an older build, and tells it through the shared relaunch suite whether a
// disappearance of the application is a crash (reopen) or a clean quit or session end (do not). Publishes the
// outcome through RelaunchStatus. Every asynchronous step carries the token of its registration attempt and
// does nothing once a newer enable or disable has replaced it. Main thread only.
class RelaunchHelperRegistration {
public:
    enum class HelperFreshness { unchecked, replacing, checked };

    struct Environment {
        ServiceManagement& services;
        Processes& processes;
        // The relaunch suite; null when it cannot be opened (nothing is then read or written).
        Defaults* relaunchDefaults;
        // The application group's suite: "reloadAppAfterForceQuit".
        Defaults& sharedDefaults;
        // The application's standard suite: "relaunchHelperCheckedBuild".
        Defaults& standardDefaults;
        RelaunchStatus& status;
        // Where this copy's helper program is.
        QString helperExecutable;
        // This build's number.
        QString buildVersion;
    };

    static constexpr TimeInterval kKickstartTimeout = 5.0;
    static constexpr TimeInterval kStaleCheckDelay = 3.0;
    static constexpr TimeInterval kBackgroundLaunchWindow = 60.0;

    RelaunchHelperRegistration(Environment environment, RelaunchRegistrationHost& host);
    ~RelaunchHelperRegistration();
    RelaunchHelperRegistration(const RelaunchHelperRegistration&) = delete;
    RelaunchHelperRegistration& operator=(const RelaunchHelperRegistration&) = delete;

    // The launch sequence's part, in two steps. `startAtLaunch` marks the new instance and applies the setting's
    // default; `registerAfterLaunch`, which asks the service manager (another program), enables (with the
    // stale-helper check) or disables, and is called once the first window is on the screen. Activations before it
    // do nothing.
    void startAtLaunch();
    void registerAfterLaunch();
    // The termination handler's part.
    void recordTermination(bool endingSession);

    void markRelaunchCleanShutdown(bool clean);
    void markRelaunchSessionEnd();
    void enableForceQuitRelaunch(bool showApprovalAlert);
    void disableForceQuitRelaunch();
    // On every activation: registers again when the setting is on and the registration was lost. While nothing
    // this computer keeps of the registration changed since it last settled (registered and checked, failed, or
    // removed), the system is not asked again: a registration that failed is tried again once something changed,
    // not at every activation.
    void ensureRelaunchHelperRegistered();
    // Whether the helper opened this instance in the background within the last minute; the stamp is
    // consumed either way.
    bool consumeBackgroundLaunchStamp();
    // Marks the next launch as one nobody asked for (an update's relaunch): it opens no window.
    void stampBackgroundLaunch();
    // The answer to a reopen request from the process `senderPid` (absent when unknown): one from the helper
    // is ignored, any other opens the main window. Always false: nothing else is to be done.
    bool handleReopenRequest(std::optional<ProcessId> senderPid);
    bool isReopenFromRelaunchHelper(std::optional<ProcessId> senderPid) const;

    // When the helper stopped reopening an earlier instance that kept disappearing, as `startAtLaunch` found it
    // (and removed it, which lets the helper relaunch again); none when it did not.
    std::optional<Date> relaunchGaveUpAt() const { return relaunchGaveUpAt_; }

    HelperFreshness helperFreshness() const { return helperFreshness_; }
    void setHelperFreshness(HelperFreshness freshness) { helperFreshness_ = freshness; }
    bool isHelperStartPending() const { return helperStartTask_ != nullptr; }

private:
    AppService& agent();
    bool registerRelaunchHelper(bool showApprovalAlert);
    void showRelaunchApprovalAlert();
    void cancelPendingHelperStart();
    void kickstartRelaunchHelper();
    void verifyRelaunchHelper();
    void refreshRelaunchHelperIfStale();
    bool isCurrentRelaunchHelper(const RunningProcess& helper) const;
    QString describeRelaunchHelper(const RunningProcess& helper) const;
    std::optional<Date> processStartDate(ProcessId pid) const;
    void writeRelaunchEnabled(bool enabled);
    // Records the agent's local state as the one the registration settled on.
    void settle();
    bool relaunchSettingIsOn() const;
    void assertMainThread(const char* operation) const;

    Environment environment_;
    RelaunchRegistrationHost& host_;
    std::unique_ptr<LaunchControlTask> helperStartTask_;
    QUuid helperRequestID_;
    std::set<ProcessId> replacedHelperPIDs_;
    HelperFreshness helperFreshness_ = HelperFreshness::checked;
    // The agent's local state when the registration last settled; none before, or where it cannot be read.
    std::optional<QByteArray> settledState_;
    bool launchRegistrationPending_ = false;
    std::optional<Date> relaunchGaveUpAt_;
    TimerHandle kickstartTimeout_;
    TimerHandle staleCheck_;
    // Lets completions that outlive this object find out.
    LivenessToken liveness_;
};

}  // namespace plumloft
