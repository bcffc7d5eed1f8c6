#include "relaunch-helper/app_delegate.h"

#include <QFileInfo>
#include <QVariantMap>
#include <cmath>
#include <limits>

#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/notifications/user_notification_center.h"
#include "relaunch-helper/helper_log.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft::lazarine {
namespace {

using namespace relaunch_suite;

// Keys of the helper's own suite.
constexpr char kRecentRelaunches[] = "recentRelaunches";
constexpr char kRelaunchPaused[] = "relaunchPaused";
constexpr char kPausedMainAppPID[] = "pausedMainAppPID";
constexpr char kPausedMainAppStartedAt[] = "pausedMainAppStartedAt";

QString key(const char* name) {
    return QString::fromLatin1(name);
}

}  // namespace

AppDelegate::AppDelegate(Configuration configuration, Processes& processes, HelperLog& log, Defaults* relaunchDefaults,
                         Defaults* helperState, UserNotificationCenter* notifications)
    : configuration_(std::move(configuration)),
      mainProgramName_(QFileInfo(configuration_.mainExecutable).fileName()),
      processes_(processes),
      log_(log),
      relaunchDefaults_(relaunchDefaults),
      helperState_(helperState),
      notifications_(notifications) {
    loadHelperState();
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    log_.write(HelperLog::Level::notice, QStringLiteral("helper launched from ") + configuration_.helperExecutable);
    backstopTimer_ = RunLoop::main().scheduleRepeating(kBackstopInterval, [this] { backstopCheck(); });
    scheduleEvaluation(kStartupDelay, QStringLiteral("startup"));
}

void AppDelegate::appDidTerminate() {
    log_.write(HelperLog::Level::notice, QStringLiteral("observed main app termination"));
    scheduleEvaluation(kTerminationDelay, QStringLiteral("terminate event"));
}

void AppDelegate::backstopCheck() {
    evaluate(QStringLiteral("backstop"));
}

void AppDelegate::scheduleEvaluation(TimeInterval delay, const QString& reason) {
    std::erase_if(pendingEvaluations_, [](const TimerHandle& timer) { return !timer.isActive(); });
    pendingEvaluations_.push_back(RunLoop::main().scheduleOnce(delay, [this, reason] { evaluate(reason); }));
}

void AppDelegate::evaluate(const QString& reason) {
    if (!relaunchDefaults_) {
        backstopMisses_ = 0;
        return;
    }
    // The application writes from another process.
    relaunchDefaults_->synchronize();
    resumeAfterCleanStart();
    if (!relaunchDefaults_->boolForKey(key(kRelaunchEnabled)) || relaunchDefaults_->boolForKey(key(kCleanShutdown))) {
        backstopMisses_ = 0;
        return;
    }
    if (isMainAppRunning()) {
        backstopMisses_ = 0;
        return;
    }
    // A quit at the end of the login session: the session is going away, so is everything in it. A stamp in
    // the future counts as inside the window.
    const double sessionEndQuitAt = relaunchDefaults_->doubleForKey(key(kSessionEndQuitAt));
    if (sessionEndQuitAt > 0 && Clock::current().now().timeIntervalSince1970() - sessionEndQuitAt < kSessionEndWindow) {
        return;
    }
    // Held back after a burst of relaunches: nothing to count until the application starts cleanly.
    if (relaunchPaused_) {
        backstopMisses_ = 0;
        reportHeldBack(reason);
        return;
    }
    if (reason == QLatin1String("backstop")) {
        ++backstopMisses_;
        if (backstopMisses_ < kBackstopMissesBeforeRelaunch) {
            log_.write(HelperLog::Level::notice,
                       QStringLiteral("main app not found (backstop, miss %1); checking again").arg(backstopMisses_));
            return;
        }
    }
    backstopMisses_ = 0;
    if (isRelaunchBurst()) {
        relaunchPaused_ = true;
        reportedPause_ = false;
        pausedMainAppPID_ = relaunchDefaults_->integerForKey(key(kMainAppPID));
        pausedMainAppStartedAt_ = relaunchDefaults_->doubleForKey(key(kMainAppStartedAt));
        saveHelperState();
        relaunchDefaults_->setDouble(key(kRelaunchGaveUpAt), Clock::current().now().timeIntervalSince1970());
        relaunchDefaults_->synchronize();
        reportHeldBack(reason);
        tellUserRelaunchingStopped();
        return;
    }
    log_.write(HelperLog::Level::notice, QStringLiteral("relaunching main app (%1)").arg(reason));
    relaunchMainApp();
}

bool AppDelegate::isMainAppRunning() {
    const std::vector<RunningProcess> listed = processes_.runningProcesses(mainProgramName_);
    if (!listed.empty()) {
        reportedUnlistedApp_ = false;
        for (const RunningProcess& process : listed) {
            watchMainApp(process.pid);
        }
        return true;
    }
    if (!relaunchDefaults_) {
        return false;
    }
    const qint64 pid = relaunchDefaults_->integerForKey(key(kMainAppPID));
    if (pid <= 0 || pid > std::numeric_limits<qint32>::max()) {
        return false;
    }
    if (processes_.probe(pid) == ProcessProbe::gone) {
        return false;
    }
    if (!isStoredProcessTheMainApp(pid)) {
        return false;
    }
    if (!reportedUnlistedApp_) {
        reportedUnlistedApp_ = true;
        log_.write(HelperLog::Level::notice,
                   QStringLiteral("NSWorkspace lists no main app, but its process %1 is running").arg(pid));
    }
    watchMainApp(pid);
    return true;
}

// A process id outlives its process: once the application is gone the system may hand the id to any other
// process. The id counts only while it names a process of the application's program that started when the
// application recorded it.
bool AppDelegate::isStoredProcessTheMainApp(ProcessId pid) const {
    const std::optional<RunningProcess> process = processes_.process(pid);
    if (!process || !process->executablePath || process->executableName() != mainProgramName_) {
        return false;
    }
    const double recordedStart = relaunchDefaults_->doubleForKey(key(kMainAppStartedAt));
    return process->startTime && recordedStart > 0 &&
           std::abs(process->startTime->timeIntervalSince1970() - recordedStart) <= kStartTimeTolerance;
}

void AppDelegate::watchMainApp(ProcessId pid) {
    if (watches_.count(pid)) {
        return;
    }
    std::unique_ptr<TerminationWatch> watch = processes_.watchTermination(pid, [this, pid] {
        watches_.erase(pid);
        appDidTerminate();
    });
    if (watch) {
        watches_.emplace(pid, std::move(watch));
    }
}

void AppDelegate::relaunchMainApp() {
    const double stamp = Clock::current().now().timeIntervalSince1970();
    if (relaunchDefaults_) {
        relaunchDefaults_->setDouble(key(kBackgroundLaunchAt), stamp);
        relaunchDefaults_->synchronize();
    }
    relaunchCompleted(processes_.open(configuration_.mainExecutable, false), stamp);
}

void AppDelegate::relaunchCompleted(const OpenResult& result, double stamp) {
    if (result.succeeded()) {
        recordRelaunch(*result.pid);
        watchMainApp(*result.pid);
        return;
    }
    log_.write(HelperLog::Level::error, QStringLiteral("Relaunch failed: ") + result.error);
    if (relaunchDefaults_) {
        relaunchDefaults_->synchronize();
        // A newer stamp belongs to a later attempt.
        if (relaunchDefaults_->contains(key(kBackgroundLaunchAt)) &&
            relaunchDefaults_->doubleForKey(key(kBackgroundLaunchAt)) == stamp) {
            relaunchDefaults_->remove(key(kBackgroundLaunchAt));
        }
    }
}

// --- crash-loop guard ---

// An application that dies again right after each relaunch would be reopened every few seconds for ever.
bool AppDelegate::isRelaunchBurst() const {
    const size_t count = recentRelaunches_.size();
    return count >= static_cast<size_t>(kRelaunchBurstCount) &&
           Clock::current().now().timeIntervalSince(recentRelaunches_[count - kRelaunchBurstCount].at) < kRelaunchBurstWindow;
}

void AppDelegate::reportHeldBack(const QString& reason) {
    if (reportedPause_) {
        return;
    }
    reportedPause_ = true;
    log_.write(HelperLog::Level::error,
               QStringLiteral("not relaunching main app (%1): it was relaunched %2 times within %3 s and keeps "
                              "disappearing; waiting until it starts cleanly")
                   .arg(reason)
                   .arg(kRelaunchBurstCount)
                   .arg(kRelaunchBurstWindow));
}

// Blocking is off from now until the user starts the application; the log alone would tell nobody.
void AppDelegate::tellUserRelaunchingStopped() {
    if (!notifications_) {
        return;
    }
    UserNotificationRequest request;
    request.identifier = QString::fromLatin1(kGaveUpNotificationId);
    request.body = QStringLiteral(
                       "PlumLoft closed unexpectedly %1 times within a minute and is not reopened again, so "
                       "nothing is blocked. Start PlumLoft to turn blocking back on.")
                       .arg(kRelaunchBurstCount);
    notifications_->add(request, [this](const std::optional<QString>& error) {
        if (error) {
            log_.write(HelperLog::Level::error, QStringLiteral("could not show the notification: ") + *error);
        }
    });
}

// The application removes the helper's stamp when it starts, and records its process id at every launch. A
// launch recorded after relaunching stopped, by a process the helper did not start, was started some other way:
// by the user, at login, by an update. An application that dies before it records anything leaves the launch
// that was there when relaunching stopped, and the stamp.
void AppDelegate::resumeAfterCleanStart() {
    if (!relaunchPaused_) {
        return;
    }
    const qint64 pid = relaunchDefaults_->integerForKey(key(kMainAppPID));
    const bool stampCleared = !relaunchDefaults_->contains(key(kRelaunchGaveUpAt));
    if (!stampCleared) {
        if (pid <= 0 ||
            (pid == pausedMainAppPID_ && relaunchDefaults_->doubleForKey(key(kMainAppStartedAt)) == pausedMainAppStartedAt_)) {
            return;
        }
        for (const Relaunch& relaunch : recentRelaunches_) {
            if (relaunch.pid == pid) {
                return;
            }
        }
        relaunchDefaults_->remove(key(kRelaunchGaveUpAt));
        relaunchDefaults_->synchronize();
    }
    log_.write(HelperLog::Level::notice, QStringLiteral("main app started cleanly (process %1); relaunching again").arg(pid));
    relaunchPaused_ = false;
    reportedPause_ = false;
    recentRelaunches_.clear();
    saveHelperState();
}

void AppDelegate::recordRelaunch(ProcessId pid) {
    recentRelaunches_.push_back({Clock::current().now(), pid});
    // The guard looks at the last few only.
    if (recentRelaunches_.size() > static_cast<size_t>(kRelaunchBurstCount)) {
        recentRelaunches_.erase(recentRelaunches_.begin());
    }
    saveHelperState();
}

void AppDelegate::loadHelperState() {
    if (!helperState_) {
        return;
    }
    relaunchPaused_ = helperState_->boolForKey(key(kRelaunchPaused));
    pausedMainAppPID_ = helperState_->integerForKey(key(kPausedMainAppPID));
    pausedMainAppStartedAt_ = helperState_->doubleForKey(key(kPausedMainAppStartedAt));
    for (const QVariant& item : helperState_->arrayForKey(key(kRecentRelaunches)).value_or(QVariantList())) {
        const QVariantMap entry = item.toMap();
        recentRelaunches_.push_back({Date::fromSecondsSince1970(entry.value(QStringLiteral("at")).toDouble()),
                                     entry.value(QStringLiteral("pid")).toLongLong()});
    }
}

void AppDelegate::saveHelperState() {
    if (!helperState_) {
        return;
    }
    QVariantList list;
    for (const Relaunch& relaunch : recentRelaunches_) {
        list.append(QVariantMap{{QStringLiteral("at"), relaunch.at.timeIntervalSince1970()},
                                {QStringLiteral("pid"), QVariant::fromValue<qint64>(relaunch.pid)}});
    }
    helperState_->setArray(key(kRecentRelaunches), list);
    helperState_->setBool(key(kRelaunchPaused), relaunchPaused_);
    helperState_->setInteger(key(kPausedMainAppPID), pausedMainAppPID_);
    helperState_->setDouble(key(kPausedMainAppStartedAt), pausedMainAppStartedAt_);
}

}  // namespace plumloft::lazarine
