#include "PlumLoft/blocking/pause_session.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/browser/console_trace.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/uuid.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

PauseSession::PauseSession(PauseConfig config, Environment environment)
    : config_(std::move(config)), environment_(std::move(environment)) {
    shownOpens.set(config_.todaysOpens);
}

PauseSession::~PauseSession() = default;

bool PauseSession::isKivoConfig() const {
    return config_.ruleType == QLatin1String("kivo") || config_.groupId.startsWith(QLatin1String("PL-"));
}

QString PauseSession::unlockTitle(qint64 pauseSeconds) {
    return pauseSeconds < 1 ? QStringLiteral("Unlock") : QStringLiteral("Unlock in %1 seconds").arg(pauseSeconds);
}

QString PauseSession::countdownTitle(qint64 secondsLeft) {
    return QStringLiteral("Unlocking in %1s").arg(secondsLeft);
}

PauseConfig PauseSession::relockConfig(const PauseConfig& config, const std::vector<RizovOdurivInstance>& groups) {
    PauseConfig relock = config;
    relock.todaysOpens = config.todaysOpens + 1;
    for (const RizovOdurivInstance& group : groups) {
        if (uuidString(group.id) == config.groupId && group.blockAfterMaxOpens && relock.todaysOpens >= relock.dailyOpenGoal) {
            relock.blocked = true;
            break;
        }
    }
    return relock;
}

void PauseSession::appear() {
    Logger::logEvent(QStringLiteral("appPauseActivated"), config_.analyticsProperties(), true);
    ConsoleTrace::write(QStringLiteral("onAppear UnlockView"));
    ConsoleTrace::write(QStringLiteral("pauseConfig ") + (config_.blocked ? QStringLiteral("true") : QStringLiteral("false")));
    configuredPauseTime.set(config_.pauseTimeSeconds);
    btnUnlockTitle.set(unlockTitle(config_.pauseTimeSeconds));
    shownOpens.set(config_.todaysOpens);
}

void PauseSession::tapUnlock() {
    ConsoleTrace::write(QStringLiteral("window unlock ") + config_.bundleId);
    if (*clickedOpen) {
        return;
    }
    Logger::logEvent(QStringLiteral("appUnlocked"), config_.analyticsProperties(), true);
    Logger::logEvent(QStringLiteral("shieldActionTapUnlock"), {{QStringLiteral("type"), QStringLiteral("app")},
                                                               {QStringLiteral("streak"), config_.streak},
                                                               {QStringLiteral("cantMatch"), false}});
    clickedOpen.set(true);
    if (timer_.isActive()) {
        return;
    }
    if (config_.pauseTimeSeconds < 1) {
        unlock();
    } else {
        startCountdown();
    }
}

void PauseSession::startCountdown() {
    btnUnlockTitle.set(countdownTitle(*configuredPauseTime));
    // The screen shows the open about to be made.
    shownOpens.set(config_.todaysOpens + 1);
    timer_ = RunLoop::main().scheduleRepeating(1.0, [this] { tick(); });
}

void PauseSession::tick() {
    configuredPauseTime.set(*configuredPauseTime - 1);
    if (*configuredPauseTime < 1) {
        unlock();
        return;
    }
    btnUnlockTitle.set(countdownTitle(*configuredPauseTime));
}

void PauseSession::unlock() {
    timer_.cancel();
    appear();
    RizovOdurivState& engine = environment_.engine;
    const auto running = environment_.workspace.runningApplications(config_.bundleId);
    const std::optional<QString> webApp = running.empty() ? std::nullopt : webAppURL(running.front());
    if (webApp && config_.patternURL) {
        // A browser web app counts as its site: the website unlock counts the rule's and the group's opens.
        engine.unlockWebsite(*webApp);
    } else {
        engine.setUnlock(config_.bundleId, static_cast<double>(config_.unlockTimeSeconds));
        engine.incrementTodaysAppOpens(config_.bundleId);
        engine.incrementTodaysGroupOpens(config_.groupId);
    }
    const PauseConfig relock = relockConfig(config_, engine.rizovOdurivInstances.get());
    // The window may own this session: everything below must not touch it.
    Workspace& workspace = environment_.workspace;
    NotificationCenter& center = environment_.center;
    const std::function<void()> closeWindow = environment_.closeWindow;
    if (closeWindow) {
        closeWindow();
    }
    RunLoop::main().postAfter(kReactivateDelay, [&workspace, &center, relock] {
        const auto apps = workspace.runningApplications(relock.bundleId);
        if (!apps.empty()) {
            workspace.activate(apps.front());
        }
        center.post(QString::fromLatin1(kScheduleRelock), {{QString::fromLatin1(kPauseConfigKey), QVariant::fromValue(relock)}});
    });
}

void PauseSession::tapClose() {
    Logger::logEvent(QStringLiteral("appPauseWindowClosed"), config_.analyticsProperties(), true);
    clickedOpen.set(false);
    timer_.cancel();
    const auto running = environment_.workspace.runningApplications(config_.bundleId);
    if (!running.empty()) {
        environment_.workspace.hide(running.front());
    }
    if (environment_.closeWindow) {
        const std::function<void()> closeWindow = environment_.closeWindow;
        closeWindow();
    }
}

void PauseSession::stop() {
    timer_.cancel();
}

}  // namespace plumloft
