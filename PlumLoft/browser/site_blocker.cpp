#include "PlumLoft/browser/site_blocker.h"

#include <algorithm>

#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/browser/browser_notifications.h"
#include "PlumLoft/browser/browser_scripts.h"
#include "PlumLoft/browser/known_browser.h"
#include "PlumLoft/browser/site_blocker_engine.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

constexpr QChar kUnitSeparator(0x1F);

MonotonicTime monotonicNow() {
    return RunLoop::main().clock().monotonicNow();
}

}  // namespace

SiteBlocker::SiteBlocker(Workspace& workspace, BrowserScripting& scripting, uint16_t serverPort, NotificationCenter& center,
                         ExtensionBrowserScripting* bridge)
    : workspace_(workspace),
      scripting_(scripting),
      center_(center),
      blockPage_(blockPageURL()),
      serverPort_(serverPort),
      server_(std::make_unique<WebSocketServer>(serverPort, center)),
      scriptQueue_(std::make_unique<SerialQueue>("com.plumloft.siteblocker.applescript")) {
    server_->setBridge(bridge);
    startServer();
    const LivenessToken::Watch alive = liveness_.watch();
    appOpenedObserver_ = center_.addObserver(
        QString::fromLatin1(BrowserNotifications::appOpened),
        [this, alive](const Notification& notification) {
            if (alive.alive()) {
                onAppOpened(notification);
            }
        },
        &RunLoop::main());
    closeTabObserver_ = center_.addObserver(
        QString::fromLatin1(BrowserNotifications::websiteCloseTab),
        [this, alive](const Notification& notification) {
            if (alive.alive()) {
                onWebsiteCloseTab(notification);
            }
        },
        &RunLoop::main());
    timer_ = RunLoop::main().scheduleRepeating(kTickInterval, [this] { checkBlockedList(); });
    unLockTimer_ = RunLoop::main().scheduleRepeating(kScheduleCheckInterval, [this] { checkUnBlockedGroup(); });
}

SiteBlocker::~SiteBlocker() {
    serverRetry_.cancel();
    engine_.store(nullptr);
    timer_.cancel();
    unLockTimer_.cancel();
    appOpenedObserver_.reset();
    closeTabObserver_.reset();
    liveness_.invalidate();
    scriptQueue_.reset();
    server_->stop();
}

void SiteBlocker::startServer() {
    if (server_->start()) {
        serverRetryDelay_ = 0;
        if (connectionStatus_.problem->has_value()) {
            log(LogCategory::APP, QStringLiteral("The browsers can connect again; websites are paused and blocked again"));
            connectionStatus_.problem.set(std::nullopt);
        }
        return;
    }
    const auto failure = server_->lastStartFailure();
    const QString problem = !failure || failure->addressInUse
                                ? BrowserConnectionStatus::portTakenText(serverPort_, programHoldingPort(serverPort_))
                                : BrowserConnectionStatus::listeningFailedText(serverPort_, failure->description);
    if (*connectionStatus_.problem != problem) {
        log(LogCategory::APP, QStringLiteral("Websites are not being paused: ") + problem);
        connectionStatus_.problem.set(problem);
    }
    serverRetryDelay_ = std::clamp(serverRetryDelay_ * 2, kFirstServerRetry, kLastServerRetry);
    serverRetry_ = RunLoop::main().scheduleOnce(serverRetryDelay_, [this] { startServer(); });
}

void SiteBlocker::setEngine(SiteBlockerEngine* engine) {
    engine_.store(engine);
    server_->setEngine(engine);
}

void SiteBlocker::waitForScriptQueueForTesting() {
    scriptQueue_->waitUntilIdleForTesting();
}

void SiteBlocker::onMain(std::function<void()> task) {
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([alive, task = std::move(task)] {
        if (alive.alive()) {
            task();
        }
    });
}

void SiteBlocker::checkBlockedList() {
    SiteBlockerEngine* engine = engine_.load();
    if (!engine) {
        return;
    }
    const auto scriptName = scriptNameForApplication(lastOpenedApp_);
    if (!scriptName) {
        return;
    }
    if (engine->isBlockingSuspended()) {
        // Screen time still wants to know the page; nothing is decided or redirected, and a pending block is
        // left for when blocking resumes.
        const MonotonicTime now = monotonicNow();
        if (lastScreenTimeOnlyCheck_ && now < *lastScreenTimeOnlyCheck_ + kScreenTimeOnlyInterval) {
            return;
        }
        if (isBrowserRunning(*scriptName)) {
            lastScreenTimeOnlyCheck_ = now;
            checkFrontTab(*scriptName, true);
        }
        return;
    }
    if (isBrowserRunning(*scriptName)) {
        if (shouldBlockFlag_ && pendingBlockURL_) {
            confirmAndRedirect(*pendingBlockURL_, *scriptName);
            return;
        }
        checkFrontTab(*scriptName, false);
        return;
    }
    if (shouldBlockFlag_) {
        clearPendingBlock();
    }
}

bool SiteBlocker::isBrowserRunning(const QString& applicationName) const {
    const auto bundleId = bundleIdForApplicationName(applicationName);
    return bundleId && workspace_.isRunning(*bundleId);
}

void SiteBlocker::checkFrontTab(const QString& scriptName, bool screenTimeOnly) {
    Q_ASSERT(RunLoop::main().isLoopThread());
    const MonotonicTime now = monotonicNow();
    if (!checkStartedAt_) {
        checkStartedAt_ = now;
        loggedSlowCheck_ = false;
        const bool titlesWanted = sink_ && sink_->wantsTitles();
        const BrowserScript script = BrowserScripts::withTimeout(BrowserScripts::frontTab(scriptName, titlesWanted));
        scriptQueue_->async([this, script, titlesWanted, scriptName, screenTimeOnly] {
            handleFrontTabResult(script, titlesWanted, scriptName, screenTimeOnly);
        });
        return;
    }
    // One read at a time, however slow the browser; a hanging one is reported once.
    if (!loggedSlowCheck_ && now > *checkStartedAt_ + kSlowCheckWarning) {
        loggedSlowCheck_ = true;
        log(LogCategory::APP, QStringLiteral("Browser URL check still running after 10s (") + scriptName + QLatin1Char(')'));
    }
}

void SiteBlocker::handleFrontTabResult(const BrowserScript& script, bool titlesWanted, const QString& scriptName,
                                       bool screenTimeOnly) {
    Q_ASSERT(scriptQueue_->isCurrent());
    const BrowserScriptResult result = scripting_.run(script);
    if (result.isOk() && !result.text.isEmpty()) {
        const QStringList fields = result.text.split(kUnitSeparator);
        FrontTabReport report;
        report.address = fields.front();
        if (titlesWanted && fields.size() > 1) {
            report.title = fields.at(1);
        }
        report.browserBundleId = bundleIdForApplicationName(scriptName);
        report.readAt = Clock::current().now();
        onMain([this, report] { recordScreenTime(report); });
        SiteBlockerEngine* engine = engine_.load();
        if (!screenTimeOnly && engine && engine->blockingConfigForSite(report.address)) {
            const QString address = report.address;
            onMain([this, address] {
                pendingBlockURL_ = address;
                shouldBlockFlag_ = true;
            });
        }
    }
    onMain([this] { checkStartedAt_.reset(); });
}

void SiteBlocker::recordScreenTime(const FrontTabReport& report) {
    lastTabReport_ = report;
    if (sink_) {
        sink_->noteBrowserTab(report);
    }
}

void SiteBlocker::confirmAndRedirect(const QString& pendingAddress, const QString& scriptName) {
    Q_ASSERT(RunLoop::main().isLoopThread());
    if (confirmInFlight_) {
        return;
    }
    confirmInFlight_ = true;
    const BrowserScript readScript = BrowserScripts::withTimeout(BrowserScripts::frontTab(scriptName, false));
    // The second decision only chooses the design of the block page; the redirect goes ahead either way.
    QString fragment;
    if (SiteBlockerEngine* engine = engine_.load()) {
        const auto config = engine->blockingConfigForSite(pendingAddress);
        if (config && !config->blocked && config->alternativeExerciseIndex > 0) {
            fragment = QString::fromLatin1(BlockPage::kDesignFragment);
        }
    }
    scriptQueue_->async([this, readScript, pendingAddress, scriptName, fragment] {
        redirectFrontTab(readScript, pendingAddress, scriptName, fragment);
    });
}

void SiteBlocker::redirectFrontTab(const BrowserScript& readScript, const QString& pendingAddress, const QString& scriptName,
                                   const QString& fragment) {
    Q_ASSERT(scriptQueue_->isCurrent());
    const BrowserScriptResult result = scripting_.run(readScript);
    if (result.status == BrowserScriptResult::Status::unavailable) {
        // The read could not even start: the block stays pending and the next tick tries again.
        onMain([this] { confirmInFlight_ = false; });
        return;
    }
    if (result.isOk() && result.text == pendingAddress) {
        const BrowserScript redirect =
            BrowserScripts::withTimeout(BrowserScripts::redirect(pendingAddress, scriptName, fragment, blockPage_));
        if (redirect.arguments.contains(QStringLiteral("targetURL"))) {
            scripting_.run(redirect);
        }
    }
    // Redirected, moved on to another page, or failed: the pending block is done with.
    onMain([this] { clearPendingBlock(); });
    onMain([this] { confirmInFlight_ = false; });
}

void SiteBlocker::clearPendingBlock() {
    shouldBlockFlag_ = false;
    pendingBlockURL_.reset();
}

void SiteBlocker::checkUnBlockedGroup() {
    SiteBlockerEngine* engine = engine_.load();
    if (!engine) {
        return;
    }
    for (const RizovOdurivInstance& group : engine->blockingGroups()) {
        // A switched-off group has no schedule to end; the groups after it still do.
        if (group.isDisabled) {
            continue;
        }
        if (group.endsWithinNextMinute()) {
            const LivenessToken::Watch alive = liveness_.watch();
            RunLoop::main().postAfter(1.0, [this, alive] {
                if (alive.alive()) {
                    server_->broadcastScheduleInactive();
                }
            });
            return;
        }
    }
}

void SiteBlocker::onAppOpened(const Notification& notification) {
    const QVariant name = notification.userInfo.value(QString::fromLatin1(BrowserNotifications::appNameKey));
    if (name.typeId() == QMetaType::QString) {
        lastOpenedApp_ = name.toString();
    }
}

void SiteBlocker::onWebsiteCloseTab(const Notification& notification) {
    const QVariant url = notification.userInfo.value(QString::fromLatin1(BrowserNotifications::urlKey));
    if (url.typeId() != QMetaType::QString || url.toString().isEmpty()) {
        return;
    }
    closeBlockPageTab(lastOpenedApp_, url.toString());
}

void SiteBlocker::closeBlockPageTab(const QString& applicationName, const QString& blockedAddress) {
    if (!isBrowserRunning(applicationName)) {
        return;
    }
    if (const auto script = BrowserScripts::closeBlockPageTab(applicationName, blockedAddress, blockPage_)) {
        runScriptAsync(*script);
    }
}

void SiteBlocker::runScriptAsync(const BrowserScript& script) {
    const BrowserScript wrapped = BrowserScripts::withTimeout(script);
    scriptQueue_->async([this, wrapped] {
        Q_ASSERT(scriptQueue_->isCurrent());
        scripting_.run(wrapped);
    });
}

}  // namespace plumloft
