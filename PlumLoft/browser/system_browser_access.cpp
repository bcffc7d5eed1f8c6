#include "PlumLoft/browser/system_browser_access.h"

#include <QGuiApplication>

#include "platform/analytics/logger.h"
#include "platform/browser-bridge/browser_scripting.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

SystemBrowserAccess*& sharedInstance() {
    static SystemBrowserAccess* instance = nullptr;
    return instance;
}

bool isKnownBrowser(const QString& bundleId) {
    const auto& browsers = knownSystemBrowsers();
    return std::any_of(browsers.begin(), browsers.end(), [&](const SystemBrowser& b) { return b.bundleId == bundleId; });
}

}  // namespace

const std::vector<SystemBrowser>& knownSystemBrowsers() {
    static const std::vector<SystemBrowser> browsers = {
        {QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"), false},
        {QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome"), false},
        {QStringLiteral("Arc"), QStringLiteral("company.thebrowser.Browser"), false},
        {QStringLiteral("Brave Browser"), QStringLiteral("com.brave.Browser"), false},
        {QStringLiteral("Microsoft Edge"), QStringLiteral("com.microsoft.edgemac"), false},
        {QStringLiteral("Vivaldi"), QStringLiteral("com.vivaldi.Vivaldi"), false},
        {QStringLiteral("Opera"), QStringLiteral("com.operasoftware.Opera"), false},
        {QStringLiteral("Dia"), QStringLiteral("company.thebrowser.dia"), false},
        {QStringLiteral("Comet"), QStringLiteral("ai.perplexity.comet"), false},
        {QStringLiteral("ChatGPT Atlas"), QStringLiteral("com.openai.atlas"), false},
        {QStringLiteral("Orion"), QStringLiteral("com.kagi.kagimacOS"), false},
        {QStringLiteral("Opera GX"), QStringLiteral("com.operasoftware.OperaGX"), false},
        {QStringLiteral("Helium"), QStringLiteral("net.imput.helium"), false},
        {QStringLiteral("Google Chrome Canary"), QStringLiteral("com.google.Chrome.canary"), false},
        {QStringLiteral("Ecosia Browser"), QStringLiteral("org.ecosia.browser"), false},
        {QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), true},
    };
    return browsers;
}

SystemBrowserAccess::SystemBrowserAccess(Workspace& workspace, BrowserScripting& scripting, Defaults& standardDefaults)
    : workspace_(workspace),
      scripting_(scripting),
      standardDefaults_(standardDefaults),
      queue_(std::make_unique<SerialQueue>("SystemBrowserAccess")) {}

SystemBrowserAccess::~SystemBrowserAccess() {
    QObject::disconnect(activationConnection_);
    subscriptions_.clear();
    liveness_.invalidate();
    queue_.reset();
    if (sharedInstance() == this) {
        sharedInstance() = nullptr;
    }
}

SystemBrowserAccess* SystemBrowserAccess::shared() {
    return sharedInstance();
}

void SystemBrowserAccess::setShared(SystemBrowserAccess* access) {
    sharedInstance() = access;
}

void SystemBrowserAccess::waitForQueueForTesting() {
    queue_->waitUntilIdleForTesting();
}

QString SystemBrowserAccess::accessName(Access access) {
    switch (access) {
    case Access::allowed:
        return QStringLiteral("allowed");
    case Access::notAllowed:
        return QStringLiteral("notAllowed");
    case Access::denied:
        return QStringLiteral("denied");
    case Access::needsExtension:
        return QStringLiteral("needsExtension");
    }
    return {};
}

QUrl SystemBrowserAccess::automationSettingsURL() {
    return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation"));
}

std::optional<QUrl> SystemBrowserAccess::extensionSearchURL() {
    const QString host = serviceSetting(QStringLiteral("addon_gallery_host"));
    if (host.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/firefox/search/?q=PlumLoft%20Blocker"));
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

void SystemBrowserAccess::startObserving() {
    if (!observing_) {
        observing_ = true;
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            const LivenessToken::Watch alive = liveness_.watch();
            activationConnection_ = QObject::connect(application, &QGuiApplication::applicationStateChanged,
                                                     [this, alive](Qt::ApplicationState state) {
                                                         if (state == Qt::ApplicationActive && alive.alive()) {
                                                             refresh();
                                                         }
                                                     });
        }
        const auto onBrowserChange = [this](const RunningApplication& application) {
            if (isKnownBrowser(application.bundleIdentifier)) {
                refresh();
            }
        };
        subscriptions_.push_back(workspace_.didLaunchApplication.connect(onBrowserChange));
        subscriptions_.push_back(workspace_.didTerminateApplication.connect(onBrowserChange));
    }
    refresh();
}

bool SystemBrowserAccess::rememberedAnswer(const QString& bundleId) const {
    return standardDefaults_.boolForKey(QLatin1String(kRememberedKeyPrefix) + bundleId);
}

SystemBrowserAccess::Access SystemBrowserAccess::accessFromStatus(int32_t status, const QString& bundleId) {
    const QString key = QLatin1String(kRememberedKeyPrefix) + bundleId;
    switch (status) {
    case AutomationStatus::granted:
        standardDefaults_.setBool(key, true);
        return Access::allowed;
    case AutomationStatus::denied:
        standardDefaults_.setBool(key, false);
        return Access::denied;
    case AutomationStatus::targetNotRunning:
        return rememberedAnswer(bundleId) ? Access::allowed : Access::notAllowed;
    default:
        return Access::notAllowed;
    }
}

void SystemBrowserAccess::refresh() {
    // Where each browser is installed is a workspace question, asked here on the main thread; the permission
    // questions, which may wait on the browser, go to the queue.
    std::vector<SystemBrowser> installed;
    for (const SystemBrowser& browser : knownSystemBrowsers()) {
        if (workspace_.applicationLocation(browser.bundleId)) {
            installed.push_back(browser);
        }
    }
    const LivenessToken::Watch alive = liveness_.watch();
    queue_->async([this, alive, installed] {
        std::vector<Row> computed;
        for (const SystemBrowser& browser : installed) {
            if (browser.usesExtension) {
                computed.push_back({browser, Access::needsExtension});
                continue;
            }
            const int32_t status = scripting_.automationPermission(browser.bundleId, false);
            computed.push_back({browser, accessFromStatus(status, browser.bundleId)});
        }
        RunLoop::main().post([this, alive, computed] {
            if (alive.alive()) {
                rows.set(computed);
            }
        });
    });
}

void SystemBrowserAccess::allow(const SystemBrowser& browser) {
    log(LogCategory::SETT, QStringLiteral("Browser access: allow ") + browser.name);
    Logger::logEvent(QStringLiteral("browserAccessAllowTapped"), {{QStringLiteral("browser"), browser.name}});
    if (browser.usesExtension) {
        openExtensionPage(browser.bundleId);
        return;
    }
    if (workspace_.isRunning(browser.bundleId)) {
        requestAccess(browser.bundleId);
        return;
    }
    const auto location = workspace_.applicationLocation(browser.bundleId);
    if (!location) {
        return;
    }
    // Started behind the current window, so the prompt that follows is about a browser the user did not have to
    // look at.
    const LivenessToken::Watch alive = liveness_.watch();
    workspace_.openApplication(*location, {}, OpenConfiguration{false}, [this, alive, browser](const QString& error) {
        if (!error.isEmpty()) {
            log(LogCategory::SETT,
                QStringLiteral("Browser access: could not open ") + browser.name + QStringLiteral(": ") + error);
            return;
        }
        if (alive.alive()) {
            requestAccess(browser.bundleId);
        }
    });
}

void SystemBrowserAccess::requestAccess(const QString& bundleId) {
    if (!RunLoop::main().isLoopThread()) {
        RunLoop::main().post(liveness_.guard([this, bundleId] { requestAccess(bundleId); }));
        return;
    }
    waitingRequests_.push_back(bundleId);
    startNextRequest();
}

void SystemBrowserAccess::startNextRequest() {
    if (requestInProgress_ || waitingRequests_.empty()) {
        return;
    }
    requestInProgress_ = true;
    const QString bundleId = waitingRequests_.front();
    waitingRequests_.pop_front();
    const LivenessToken::Watch alive = liveness_.watch();
    queue_->async([this, alive, bundleId] {
        if (alive.alive()) {
            queryUntilReady(bundleId, kMaxNotReadyRetries);
        }
    });
}

void SystemBrowserAccess::queryUntilReady(const QString& bundleId, int retriesLeft) {
    const int32_t status = scripting_.automationPermission(bundleId, false);
    if (status == AutomationStatus::targetNotRunning && retriesLeft > 0) {
        // A browser that was just started is not ready for events yet; ask again shortly, in queue order, so a
        // refresh asked for meanwhile is published before this loop's answer.
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().postAfter(kRetryInterval, [this, alive, bundleId, retriesLeft] {
            if (!alive) {
                return;
            }
            queue_->async([this, alive, bundleId, retriesLeft] {
                if (alive.alive()) {
                    queryUntilReady(bundleId, retriesLeft - 1);
                }
            });
        });
        return;
    }
    if (status == AutomationStatus::wouldRequireConsent) {
        finishRequest(bundleId, scripting_.automationPermission(bundleId, true));
        return;
    }
    if (status == AutomationStatus::denied) {
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().post([this, alive] {
            if (alive.alive()) {
                workspace_.openURL(automationSettingsURL());
            }
        });
    }
    finishRequest(bundleId, status);
}

void SystemBrowserAccess::finishRequest(const QString& bundleId, int32_t status) {
    log(LogCategory::SETT,
        QStringLiteral("Browser access: ") + bundleId + QStringLiteral(" answered ") + QString::number(status));
    const Access access = accessFromStatus(status, bundleId);
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive, access, bundleId] {
        if (alive.alive()) {
            setAccess(access, bundleId);
            requestInProgress_ = false;
            startNextRequest();
        }
    });
}

void SystemBrowserAccess::setAccess(Access access, const QString& bundleId) {
    std::vector<Row> updated = rows.get();
    for (Row& row : updated) {
        if (row.browser.bundleId == bundleId) {
            if (row.access != access) {
                row.access = access;
                rows.set(std::move(updated));
            }
            return;
        }
    }
}

void SystemBrowserAccess::openExtensionPage(const QString& bundleId) {
    const auto location = workspace_.applicationLocation(bundleId);
    const auto page = extensionSearchURL();
    if (!location || !page) {
        return;
    }
    workspace_.openApplication(*location, {*page}, OpenConfiguration{}, nullptr);
}

}  // namespace plumloft
