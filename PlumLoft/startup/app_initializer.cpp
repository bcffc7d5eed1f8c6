#include "PlumLoft/startup/app_initializer.h"

#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/window_manager.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

std::optional<PauseConfig> pauseConfigOf(const Notification& notification) {
    const QVariant value = notification.userInfo.value(QString::fromLatin1(AppInitializer::kPauseConfigKey));
    if (value.metaType() != QMetaType::fromType<PauseConfig>()) {
        return std::nullopt;
    }
    return value.value<PauseConfig>();
}

}  // namespace

AppInitializer::AppInitializer(Environment environment) : environment_(std::move(environment)) {}

AppInitializer::~AppInitializer() {
    cancelAllRelockTimers();
    log(LogCategory::APP, QStringLiteral("AppInitializer deallocated - cleaned up all timers"));
}

void AppInitializer::setUpObservers() {
    const LivenessToken::Watch alive = liveness_.watch();
    blockRequestObserver_ = environment_.center.addObserver(
        QString::fromLatin1(kShouldActivateBlockScreen),
        [this, alive](const Notification& notification) {
            if (alive.alive()) {
                handleBlockRequest(notification);
            }
        },
        &RunLoop::main());
    // Delivered on the posting thread: the pause screen posts on the main thread.
    relockObserver_ =
        environment_.center.addObserver(QString::fromLatin1(kScheduleRelock), [this, alive](const Notification& notification) {
            if (alive.alive()) {
                scheduleRelock(notification);
            }
        });
}

void AppInitializer::handleBlockRequest(const Notification& notification) {
    const Date now = Clock::current().now();
    if (lastTryToUnlockCall_ && now - *lastTryToUnlockCall_ < kDebounce) {
        // Counted from the last request acted on, which keeps its time.
        ConsoleTrace::write(QStringLiteral("ignoring ") + QString::number(now - *lastTryToUnlockCall_));
        return;
    }
    lastTryToUnlockCall_ = now;
    if (const auto config = pauseConfigOf(notification)) {
        blockApp(*config);
    }
}

void AppInitializer::blockApp(const PauseConfig& config) {
    Logger::logEvent(QStringLiteral("shieldActionBlocked"), {{QStringLiteral("type"), QStringLiteral("app")},
                                                             {QStringLiteral("isTimeLimited"), false},
                                                             {QStringLiteral("isBlocked"), config.blocked}});
    std::optional<RunningApplication> hidden;
    bool outOfSight = false;
    const auto running = environment_.workspace.runningApplications(config.bundleId);
    if (!running.empty()) {
        hidden = running.front();
        outOfSight = environment_.workspace.hide(*hidden) && environment_.workspace.capabilities().hide;
    }
    if (hidden && !outOfSight) {
        // The desktop keeps no minimised state (or would not hide it): the application stays in sight, so the
        // pause window covers it at once rather than after the delay.
        showBlockWindow(hidden, config);
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kShowDelay, [this, alive, hidden, config] {
        if (alive.alive()) {
            showBlockWindow(hidden, config);
        }
    });
}

void AppInitializer::showBlockWindow(const std::optional<RunningApplication>& hidden, const PauseConfig& config) {
    log(LogCategory::APP, QStringLiteral("Blocking app"));
    environment_.windows.closeWindow(QString::fromLatin1(WindowManager::kSettings));
    if (hidden) {
        // It may have come back in the half second.
        environment_.workspace.hide(*hidden);
    }
    const std::shared_ptr<AppWindow> window = environment_.makeBlockWindow ? environment_.makeBlockWindow(config) : nullptr;
    if (!window) {
        log(LogCategory::APP, QStringLiteral("No block window could be made for ") + config.bundleId);
        return;
    }
    environment_.blockWindows.addBlockWindow(window, config.bundleId);
    window->makeKeyAndOrderFront();
}

void AppInitializer::scheduleRelock(const Notification& notification) {
    const auto config = pauseConfigOf(notification);
    if (!config) {
        return;
    }
    cancelRelockTimer(config->bundleId);
    const LivenessToken::Watch alive = liveness_.watch();
    const TimeInterval delay = static_cast<TimeInterval>(config->unlockTimeSeconds) + kRelockGrace;
    relockTimers_[config->bundleId] = RunLoop::main().scheduleOnce(delay, [this, alive, relock = *config] {
        if (alive.alive()) {
            relockFired(relock);
        }
    });
}

void AppInitializer::relockFired(const PauseConfig& config) {
    const auto front = environment_.workspace.frontmostApplication();
    if (front && front->bundleIdentifier == config.bundleId) {
        // Not through the request path: the half-second de-bounce does not apply here.
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().post([this, alive, config] {
            if (alive.alive()) {
                blockApp(config);
            }
        });
    }
    ConsoleTrace::write(QStringLiteral("Relock activated for ") + config.bundleId);
}

bool AppInitializer::hasRelockTimer(const QString& bundleId) const {
    return relockTimers_.count(bundleId) > 0;
}

void AppInitializer::cancelRelockTimer(const QString& bundleId) {
    const auto it = relockTimers_.find(bundleId);
    if (it == relockTimers_.end()) {
        return;
    }
    it->second.cancel();
    relockTimers_.erase(it);
    log(LogCategory::APP, QStringLiteral("Cancelled existing relock timer for ") + bundleId);
}

void AppInitializer::cancelAllRelockTimers() {
    for (auto& [bundleId, timer] : relockTimers_) {
        timer.cancel();
        log(LogCategory::APP, QStringLiteral("Cleaned up relock timer for ") + bundleId);
    }
    relockTimers_.clear();
}

}  // namespace plumloft
