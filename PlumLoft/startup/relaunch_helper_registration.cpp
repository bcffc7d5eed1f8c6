#include "PlumLoft/startup/relaunch_helper_registration.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "PlumLoft/startup/relaunch_status.h"
#include "platform/analytics/analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {
namespace {

using namespace relaunch_suite;

const QString kReloadAppAfterForceQuit = QStringLiteral("reloadAppAfterForceQuit");
const QString kRelaunchHelperCheckedBuild = QStringLiteral("relaunchHelperCheckedBuild");
const QString kHelperRegisterFailedEvent = QStringLiteral("helperAgentRegisterFailed");

QString helperKey(const char* name) {
    return QString::fromLatin1(name);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString statusNumber(ServiceStatus status) {
    return QString::number(static_cast<int>(status));
}

void logApp(const QString& message) {
    log(LogCategory::APP, message);
}

}  // namespace

void RelaunchRegistrationHost::applyRelaunchDefault(Defaults& sharedDefaults) {
    if (!sharedDefaults.contains(kReloadAppAfterForceQuit)) {
        sharedDefaults.setBool(kReloadAppAfterForceQuit, true);
    }
}

RelaunchHelperRegistration::RelaunchHelperRegistration(Environment environment, RelaunchRegistrationHost& host)
    : environment_(std::move(environment)), host_(host), helperRequestID_(makeUuid()) {}

RelaunchHelperRegistration::~RelaunchHelperRegistration() {
    liveness_.invalidate();
}

AppService& RelaunchHelperRegistration::agent() {
    return environment_.services.agent(helperKey(kHelperLabel));
}

bool RelaunchHelperRegistration::relaunchSettingIsOn() const {
    return environment_.sharedDefaults.boolForKey(kReloadAppAfterForceQuit);
}

void RelaunchHelperRegistration::assertMainThread(const char* operation) const {
    if (!RunLoop::main().isLoopThread()) {
        qFatal("%s must run on the main thread", operation);
    }
}

void RelaunchHelperRegistration::writeRelaunchEnabled(bool enabled) {
    if (Defaults* suite = environment_.relaunchDefaults) {
        suite->setBool(helperKey(kRelaunchEnabled), enabled);
        suite->synchronize();
    }
}

// --- launch and termination ---

void RelaunchHelperRegistration::settle() {
    settledState_ = agent().localState();
}

void RelaunchHelperRegistration::startAtLaunch() {
    markRelaunchCleanShutdown(false);
    host_.applyRelaunchDefault(environment_.sharedDefaults);
    launchRegistrationPending_ = true;
}

void RelaunchHelperRegistration::registerAfterLaunch() {
    if (!launchRegistrationPending_) {
        return;
    }
    launchRegistrationPending_ = false;
    if (relaunchSettingIsOn()) {
        helperFreshness_ = HelperFreshness::unchecked;
        enableForceQuitRelaunch(false);
    } else {
        disableForceQuitRelaunch();
    }
}

void RelaunchHelperRegistration::recordTermination(bool endingSession) {
    if (endingSession) {
        markRelaunchSessionEnd();
    } else {
        markRelaunchCleanShutdown(true);
    }
}

void RelaunchHelperRegistration::markRelaunchCleanShutdown(bool clean) {
    logApp(QStringLiteral("Mark relaunch clean shutdown = ") + boolText(clean));
    Defaults* suite = environment_.relaunchDefaults;
    if (!suite) {
        return;
    }
    // The helper reads these together: they reach the file in one write, not one each.
    suite->holdWrites();
    if (!clean) {
        const ProcessId pid = environment_.processes.currentProcessId();
        suite->remove(helperKey(kSessionEndQuitAt));
        // The helper stopped reopening the instance before this one; this start is the user's, and ends that.
        if (suite->contains(helperKey(kRelaunchGaveUpAt))) {
            relaunchGaveUpAt_ = Date::fromSecondsSince1970(suite->doubleForKey(helperKey(kRelaunchGaveUpAt)));
            suite->remove(helperKey(kRelaunchGaveUpAt));
            logApp(
                QStringLiteral("The relaunch helper had stopped reopening PlumLoft after it kept quitting unexpectedly; "
                               "it reopens it again from now on"));
        }
        suite->setInteger(helperKey(kMainAppPID), pid);
        // With the start time the helper can tell this process from a later one that is given the same id.
        if (const std::optional<Date> started = processStartDate(pid)) {
            suite->setDouble(helperKey(kMainAppStartedAt), started->timeIntervalSince1970());
        } else {
            suite->remove(helperKey(kMainAppStartedAt));
        }
    }
    suite->setBool(helperKey(kCleanShutdown), clean);
    suite->releaseWrites();
    suite->synchronize();
}

void RelaunchHelperRegistration::markRelaunchSessionEnd() {
    logApp(QStringLiteral("Mark relaunch session end"));
    if (Defaults* suite = environment_.relaunchDefaults) {
        suite->setDouble(helperKey(kSessionEndQuitAt), Clock::current().now().timeIntervalSince1970());
        suite->setBool(helperKey(kCleanShutdown), false);
        suite->synchronize();
    }
}

// --- enable and disable ---

void RelaunchHelperRegistration::enableForceQuitRelaunch(bool showApprovalAlert) {
    logApp(QStringLiteral("Enable force quit relaunch"));
    cancelPendingHelperStart();
    writeRelaunchEnabled(false);
    environment_.status.state.set(RelaunchStatus::State::starting);
    if (!registerRelaunchHelper(showApprovalAlert)) {
        return;
    }
    writeRelaunchEnabled(true);
    kickstartRelaunchHelper();
}

void RelaunchHelperRegistration::disableForceQuitRelaunch() {
    logApp(QStringLiteral("Disable force quit relaunch"));
    cancelPendingHelperStart();
    writeRelaunchEnabled(false);
    environment_.status.state.set(RelaunchStatus::State::disabled);
    AppService& service = agent();
    const ServiceStatus status = service.status();
    if (status == ServiceStatus::enabled || status == ServiceStatus::requiresApproval) {
        if (const std::optional<ServiceError> error = service.unregisterService()) {
            logApp(QStringLiteral("Failed to unregister relaunch helper: ") + error->description);
            environment_.status.state.set(RelaunchStatus::State::removalFailed);
        }
    }
    settle();
}

void RelaunchHelperRegistration::ensureRelaunchHelperRegistered() {
    if (!relaunchSettingIsOn() || helperStartTask_ || launchRegistrationPending_) {
        return;
    }
    // Every activation comes here (each time the tray menu opens, too); reading files costs nothing, asking the
    // service manager starts a program.
    if (settledState_ && agent().localState() == settledState_) {
        return;
    }
    if (environment_.status.state.get() == RelaunchStatus::State::enabled && agent().status() == ServiceStatus::enabled) {
        settle();
        return;
    }
    enableForceQuitRelaunch(false);
}

bool RelaunchHelperRegistration::registerRelaunchHelper(bool showApprovalAlert) {
    AppService& service = agent();
    ServiceStatus status = service.status();
    if (status == ServiceStatus::enabled) {
        return true;
    }
    if (status != ServiceStatus::requiresApproval) {
        logApp(QStringLiteral("Registering relaunch helper ") + helperKey(kHelperLabel));
        if (const std::optional<ServiceError> error = service.registerService()) {
            // Straight to both services: this one is not an event line of the log.
            Logger::profileClient().track(kHelperRegisterFailedEvent, std::nullopt);
            Logger::selfHostedClient().track(kHelperRegisterFailedEvent, {});
            logApp(QStringLiteral("Failed to register relaunch helper: ") + error->description);
        }
    }
    status = service.status();
    switch (status) {
    case ServiceStatus::requiresApproval:
        writeRelaunchEnabled(true);
        environment_.status.state.set(RelaunchStatus::State::requiresApproval);
        settle();
        if (showApprovalAlert) {
            showRelaunchApprovalAlert();
        }
        return false;
    case ServiceStatus::enabled:
        return true;
    default:
        environment_.status.state.set(RelaunchStatus::State::failed);
        logApp(QStringLiteral("Relaunch helper is unavailable; status=") + statusNumber(status));
        settle();
        return false;
    }
}

void RelaunchHelperRegistration::showRelaunchApprovalAlert() {
    logApp(QStringLiteral("Showing relaunch helper approval alert"));
    // After the action that led here has returned.
    RunLoop::main().post(liveness_.guard([this] {
        host_.presentApprovalAlert(liveness_.guard([this](bool openLoginItems) {
            if (openLoginItems) {
                environment_.services.openLoginItemsSettings();
                return;
            }
            logApp(QStringLiteral("User declined relaunch helper approval — turning setting back off"));
            disableForceQuitRelaunch();
            host_.relaunchSettingTurnedOff();
            environment_.sharedDefaults.setBool(kReloadAppAfterForceQuit, false);
        }));
    }));
}

// --- start and check ---

void RelaunchHelperRegistration::cancelPendingHelperStart() {
    assertMainThread("cancelPendingHelperStart");
    helperRequestID_ = makeUuid();
    if (helperStartTask_ && helperStartTask_->isRunning()) {
        helperStartTask_->terminate();
    }
    helperStartTask_.reset();
    kickstartTimeout_.cancel();
}

void RelaunchHelperRegistration::kickstartRelaunchHelper() {
    assertMainThread("kickstartRelaunchHelper");
    const QUuid token = helperRequestID_;
    ServiceManagement::StartedTask started =
        environment_.services.kickstart(helperKey(kHelperLabel), [this, token](int exitStatus, const QString& output) {
            if (token != helperRequestID_) {
                return;
            }
            helperStartTask_.reset();
            kickstartTimeout_.cancel();
            logApp(QStringLiteral("Relaunch kickstart: exit=%1 %2").arg(exitStatus).arg(output));
            verifyRelaunchHelper();
        });
    if (!started.task) {
        logApp(QStringLiteral("Could not run launchctl for the relaunch helper: ") + started.error);
        verifyRelaunchHelper();
        return;
    }
    helperStartTask_ = std::move(started.task);
    kickstartTimeout_ = RunLoop::main().scheduleOnce(kKickstartTimeout, [this, token] {
        if (token != helperRequestID_ || !helperStartTask_) {
            return;
        }
        cancelPendingHelperStart();
        logApp(QStringLiteral("Relaunch kickstart timed out"));
        verifyRelaunchHelper();
    });
}

void RelaunchHelperRegistration::verifyRelaunchHelper() {
    assertMainThread("verifyRelaunchHelper");
    const ServiceStatus status = agent().status();
    settle();
    if (status != ServiceStatus::enabled) {
        environment_.status.state.set(RelaunchStatus::State::failed);
        writeRelaunchEnabled(false);
        logApp(QStringLiteral("Relaunch helper not registered after start; status=") + statusNumber(status));
        return;
    }
    environment_.status.state.set(RelaunchStatus::State::enabled);
    if (helperFreshness_ == HelperFreshness::checked) {
        return;
    }
    const QUuid token = helperRequestID_;
    staleCheck_ = RunLoop::main().scheduleOnce(kStaleCheckDelay, [this, token] {
        if (token == helperRequestID_) {
            refreshRelaunchHelperIfStale();
        }
    });
}

// --- stale helper ---

void RelaunchHelperRegistration::refreshRelaunchHelperIfStale() {
    assertMainThread("refreshRelaunchHelperIfStale");
    if (!relaunchSettingIsOn() || agent().status() != ServiceStatus::enabled) {
        return;
    }
    const std::vector<RunningProcess> helpers = environment_.processes.runningProcesses(helperKey(kHelperProgramName));
    const QString currentBuild = environment_.buildVersion;
    const std::optional<QString> checkedBuild = environment_.standardDefaults.stringForKey(kRelaunchHelperCheckedBuild);
    QStringList descriptions;
    for (const RunningProcess& helper : helpers) {
        descriptions << describeRelaunchHelper(helper);
    }
    const QString description = helpers.empty() ? QStringLiteral("none running") : descriptions.join(QStringLiteral("; "));

    if (helperFreshness_ != HelperFreshness::replacing) {
        const bool anyCurrent =
            std::any_of(helpers.begin(), helpers.end(), [this](const RunningProcess& h) { return isCurrentRelaunchHelper(h); });
        if (checkedBuild && *checkedBuild == currentBuild && anyCurrent) {
            helperFreshness_ = HelperFreshness::checked;
            return;
        }
        logApp(QStringLiteral("Relaunch helper is stale (%1; last checked by build %2); registering it again")
                   .arg(description, checkedBuild.value_or(QStringLiteral("none"))));
        replacedHelperPIDs_.clear();
        for (const RunningProcess& helper : helpers) {
            replacedHelperPIDs_.insert(helper.pid);
        }
        helperFreshness_ = HelperFreshness::replacing;
        const QUuid token = helperRequestID_;
        agent().unregisterService([this, alive = liveness_.watch(), token](std::optional<ServiceError> error) {
            if (!alive || token != helperRequestID_) {
                return;
            }
            if (error) {
                logApp(QStringLiteral("Failed to unregister the stale relaunch helper: ") + error->description);
            }
            if (relaunchSettingIsOn()) {
                enableForceQuitRelaunch(false);
            }
        });
        return;
    }

    for (const RunningProcess& helper : helpers) {
        if (isCurrentRelaunchHelper(helper) && !replacedHelperPIDs_.count(helper.pid)) {
            environment_.standardDefaults.setString(kRelaunchHelperCheckedBuild, currentBuild);
            logApp(QStringLiteral("Relaunch helper replaced"));
            helperFreshness_ = HelperFreshness::checked;
            return;
        }
    }
    logApp(QStringLiteral("Relaunch helper still stale after registering again: ") + description);
    helperFreshness_ = HelperFreshness::checked;
}

// A helper is current when it runs this copy's helper program and started after that program was last
// written: one started before runs the build that was there then.
bool RelaunchHelperRegistration::isCurrentRelaunchHelper(const RunningProcess& helper) const {
    if (!helper.executablePath) {
        return false;
    }
    const QFileInfo expected(environment_.helperExecutable);
    const QString expectedPath = expected.canonicalFilePath();
    if (expectedPath.isEmpty() || QFileInfo(*helper.executablePath).canonicalFilePath() != expectedPath) {
        return false;
    }
    const QDateTime modified = expected.lastModified();
    if (!modified.isValid() || !helper.startTime) {
        return true;
    }
    return helper.startTime->timeIntervalSince1970() >= modified.toMSecsSinceEpoch() / 1000.0;
}

QString RelaunchHelperRegistration::describeRelaunchHelper(const RunningProcess& helper) const {
    const QString started =
        helper.startTime
            ? QDateTime::fromMSecsSinceEpoch(qRound64(helper.startTime->timeIntervalSince1970() * 1000.0)).toString(Qt::ISODate)
            : QStringLiteral("unknown");
    return QStringLiteral("%1, pid %2, started %3")
        .arg(helper.executablePath.value_or(QStringLiteral("unknown path")))
        .arg(helper.pid)
        .arg(started);
}

std::optional<Date> RelaunchHelperRegistration::processStartDate(ProcessId pid) const {
    const std::optional<RunningProcess> process = environment_.processes.process(pid);
    return process ? process->startTime : std::nullopt;
}

// --- background launches and reopen requests ---

bool RelaunchHelperRegistration::consumeBackgroundLaunchStamp() {
    Defaults* suite = environment_.relaunchDefaults;
    if (!suite) {
        return false;
    }
    suite->synchronize();
    const double stamp = suite->doubleForKey(helperKey(kBackgroundLaunchAt));
    suite->remove(helperKey(kBackgroundLaunchAt));
    const double age = Clock::current().now().timeIntervalSince1970() - stamp;
    return stamp > 0 && age >= 0 && age < kBackgroundLaunchWindow;
}

void RelaunchHelperRegistration::stampBackgroundLaunch() {
    if (Defaults* suite = environment_.relaunchDefaults) {
        suite->setDouble(helperKey(kBackgroundLaunchAt), Clock::current().now().timeIntervalSince1970());
        suite->synchronize();
    }
}

bool RelaunchHelperRegistration::handleReopenRequest(std::optional<ProcessId> senderPid) {
    if (isReopenFromRelaunchHelper(senderPid)) {
        logApp(QStringLiteral("Ignoring reopen from the relaunch helper"));
        if (Defaults* suite = environment_.relaunchDefaults) {
            suite->remove(helperKey(kBackgroundLaunchAt));
        }
    } else {
        host_.openSettings();
    }
    return false;
}

bool RelaunchHelperRegistration::isReopenFromRelaunchHelper(std::optional<ProcessId> senderPid) const {
    if (!senderPid || *senderPid < 1 || *senderPid > std::numeric_limits<qint32>::max()) {
        return false;
    }
    const std::optional<RunningProcess> sender = environment_.processes.process(*senderPid);
    return sender && sender->executablePath && sender->executableName() == helperKey(kHelperProgramName);
}

}  // namespace plumloft
