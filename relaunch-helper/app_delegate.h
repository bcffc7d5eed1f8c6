#pragma once

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/process/processes.h"

namespace plumloft {
class Defaults;
class UserNotificationCenter;
}  // namespace plumloft

namespace plumloft::lazarine {

class HelperLog;

// Lazarine's whole behaviour: it watches for the main application to disappear without a clean shutdown and
// opens it again in the background. It learns of a disappearance from a termination watch on the
// application's process, and, should that be missed, from a backstop timer that relaunches on its second
// consecutive miss. It never relaunches while relaunch is off, after a clean shutdown, or within two minutes
// of a quit at the end of the login session. After three relaunches within a minute it stops relaunching,
// says so in a desktop notification (blocking is off until the user starts the application) and in the relaunch
// suite, and relaunches again once the application has started cleanly, which clears that stamp. Runs on the
// main run loop.
class AppDelegate {
public:
    struct Configuration {
        // The helper's own program, for the log.
        QString helperExecutable;
        // The program it opens; its file name identifies the main application's processes.
        QString mainExecutable;
    };

    static constexpr TimeInterval kBackstopInterval = 5.0;
    static constexpr qint64 kBackstopMissesBeforeRelaunch = 2;
    static constexpr TimeInterval kStartupDelay = 1.0;
    static constexpr TimeInterval kTerminationDelay = 0.5;
    static constexpr TimeInterval kSessionEndWindow = 120.0;
    // A stored process id is the application's only if the process started this close to the recorded time.
    static constexpr TimeInterval kStartTimeTolerance = 1.0;
    static constexpr int kRelaunchBurstCount = 3;
    static constexpr TimeInterval kRelaunchBurstWindow = 60.0;

    // `relaunchDefaults` is the shared relaunch suite, null when it cannot be opened; `helperState` the
    // helper's own suite, where the recent relaunches outlive a restart of the helper (null: kept in memory);
    // `notifications` the desktop's, for telling the user that relaunching stopped (null: the log alone).
    AppDelegate(Configuration configuration, Processes& processes, HelperLog& log, Defaults* relaunchDefaults,
                Defaults* helperState, UserNotificationCenter* notifications = nullptr);

    static constexpr char kGaveUpNotificationId[] = "relaunchGaveUp";
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Start-up: the backstop timer and, a second later, the first check.
    void applicationDidFinishLaunching();
    // A process of the main application ended.
    void appDidTerminate();
    void backstopCheck();
    // Decides whether to relaunch now; `reason` is "startup", "terminate event" or "backstop".
    void evaluate(const QString& reason);
    bool isMainAppRunning();
    void relaunchMainApp();

    qint64 backstopMissesForTesting() const { return backstopMisses_; }
    bool isRelaunchPausedForTesting() const { return relaunchPaused_; }

private:
    struct Relaunch {
        Date at;
        ProcessId pid = 0;
    };

    void relaunchCompleted(const OpenResult& result, double stamp);
    void watchMainApp(ProcessId pid);
    void scheduleEvaluation(TimeInterval delay, const QString& reason);
    bool isStoredProcessTheMainApp(ProcessId pid) const;
    // The crash-loop guard.
    void resumeAfterCleanStart();
    bool isRelaunchBurst() const;
    void reportHeldBack(const QString& reason);
    void tellUserRelaunchingStopped();
    void recordRelaunch(ProcessId pid);
    void loadHelperState();
    void saveHelperState();

    const Configuration configuration_;
    const QString mainProgramName_;
    Processes& processes_;
    HelperLog& log_;
    Defaults* relaunchDefaults_;
    Defaults* helperState_;
    UserNotificationCenter* notifications_;

    qint64 backstopMisses_ = 0;
    bool reportedUnlistedApp_ = false;
    TimerHandle backstopTimer_;
    std::vector<TimerHandle> pendingEvaluations_;
    std::map<ProcessId, std::unique_ptr<TerminationWatch>> watches_;

    std::vector<Relaunch> recentRelaunches_;
    bool relaunchPaused_ = false;
    bool reportedPause_ = false;
    // The launch the application had recorded when relaunching stopped: only a later one can be a clean start.
    qint64 pausedMainAppPID_ = 0;
    double pausedMainAppStartedAt_ = 0;
};

}  // namespace plumloft::lazarine
