#include "PlumLoft/browser/system_browser_access.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/browser/firefox_extension_package.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/analytics/logger.h"
#include "platform/browser-bridge/browser_scripting.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/application_id_table.h"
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

SystemBrowserAccess::SystemBrowserAccess(Workspace& workspace, BrowserScripting& scripting, Defaults& standardDefaults,
                                         std::shared_ptr<BrowserExtensionStateSource> extensionStates)
    : workspace_(workspace),
      scripting_(scripting),
      standardDefaults_(standardDefaults),
      extensionStates_(std::move(extensionStates)),
      queue_(std::make_unique<SerialQueue>("SystemBrowserAccess")) {}

SystemBrowserAccess::~SystemBrowserAccess() {
    QObject::disconnect(activationConnection_);
    subscriptions_.clear();
    launchWatch_ = Subscription();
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
    // questions, which may wait on the browser, and the profile reads go to the queue.
    std::vector<InstalledBrowser> installed;
    for (const SystemBrowser& browser : knownSystemBrowsers()) {
        if (const std::optional<QString> location = workspace_.applicationLocation(browser.bundleId)) {
            // Named as the browser the user has: Chromium, which stands for Chrome here, is not called Chrome.
            SystemBrowser shown = browser;
            if (const auto own = ownProductName(QFileInfo(*location).completeBaseName())) {
                shown.name = *own;
            }
            installed.push_back({shown, hostBrowserName(browser.bundleId, *location)});
        }
    }
    installed_ = installed;
    readRows(std::move(installed));
}

void SystemBrowserAccess::readRows(std::vector<InstalledBrowser> installed) {
    std::vector<QString> hostNames;
    for (const InstalledBrowser& browser : installed) {
        if (browser.hostName) {
            hostNames.push_back(*browser.hostName);
        }
    }
    ++refreshesInFlight_;
    const LivenessToken::Watch alive = liveness_.watch();
    const std::shared_ptr<BrowserExtensionStateSource> states = extensionStates_;
    queue_->async([this, alive, installed, hostNames, states] {
        const std::map<QString, BrowserExtensionState> extension =
            states ? states->read(hostNames) : std::map<QString, BrowserExtensionState>{};
        std::vector<Row> computed;
        for (const auto& [browser, hostName] : installed) {
            std::optional<BrowserExtensionState> state;
            if (hostName) {
                if (const auto found = extension.find(*hostName); found != extension.end()) {
                    state = found->second;
                }
            }
            if (browser.usesExtension) {
                computed.push_back({browser, Access::needsExtension, state});
                continue;
            }
            const int32_t status = scripting_.automationPermission(browser.bundleId, false);
            Access access = accessFromStatus(status, browser.bundleId);
            if (state && status != AutomationStatus::granted) {
                // The profiles know today's state: an answer remembered from an earlier connection would hide an
                // extension removed or switched off since.
                access = Access::notAllowed;
            }
            computed.push_back({browser, access, state});
        }
        RunLoop::main().post([this, alive, computed] {
            if (!alive.alive()) {
                return;
            }
            --refreshesInFlight_;
            // A poll that finds nothing new rebuilds nothing.
            if (rows.get() == computed) {
                return;
            }
            for (const Row& row : computed) {
                const auto before = std::find_if(rows->begin(), rows->end(),
                                                 [&](const Row& old) { return old.browser.bundleId == row.browser.bundleId; });
                const bool changed = before == rows->end() ? row.extension.has_value() : before->extension != row.extension;
                if (changed && row.extension) {
                    log(LogCategory::SETT, QStringLiteral("Browser access: ") + row.browser.name + QStringLiteral(" reads ") +
                                               BrowserExtensionStateReader::describe(*row.extension));
                }
            }
            rows.set(computed);
        });
    });
}

Subscription SystemBrowserAccess::watchWhileShown() {
    if (shownPages_++ == 0) {
        schedulePoll();
    }
    const LivenessToken::Watch alive = liveness_.watch();
    return Subscription([this, alive] {
        if (alive.alive() && --shownPages_ == 0) {
            ++pollGeneration_;
        }
    });
}

void SystemBrowserAccess::schedulePoll() {
    const uint64_t generation = ++pollGeneration_;
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kPollSeconds, [this, alive, generation] {
        if (!alive.alive() || generation != pollGeneration_) {
            return;
        }
        if (refreshesInFlight_ == 0) {
            readRows(installed_);
        }
        schedulePoll();
    });
}

void SystemBrowserAccess::allow(const SystemBrowser& browser) {
    log(LogCategory::SETT, QStringLiteral("Browser access: allow ") + browser.name);
    Logger::logEvent(QStringLiteral("browserAccessAllowTapped"), {{QStringLiteral("browser"), browser.name}});
    ExtensionHelp::Step step = ExtensionHelp::Step::add;
    for (const Row& row : rows.get()) {
        if (row.browser.bundleId == browser.bundleId && row.extension) {
            if (*row.extension == BrowserExtensionState::installedButDisabled) {
                step = ExtensionHelp::Step::turnOn;
            } else if (*row.extension == BrowserExtensionState::needsUpdate) {
                step = ExtensionHelp::Step::update;
            }
        }
    }
    openExtensionPage(browser, step);
}

std::optional<QUrl> SystemBrowserAccess::extensionStoreURL() {
    const QString host = serviceSetting(QStringLiteral("extension_store_host"));
    if (host.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/detail/") +
                   QLatin1String(BrowserSocketOrigin::bridgeExtensionID));
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QUrl SystemBrowserAccess::managePage(const SystemBrowser& browser) {
    if (!browser.usesExtension) {
        return QUrl(QStringLiteral("chrome://extensions/?id=") + QLatin1String(BrowserSocketOrigin::bridgeExtensionID));
    }
    return QUrl(QStringLiteral("about:addons"));
}

QUrl SystemBrowserAccess::extensionsPage(const SystemBrowser& browser) {
    if (!browser.usesExtension) {
        // The store's page installs it for good; without a listing, the extensions page loads it from its folder.
        return extensionStoreURL().value_or(QUrl(QStringLiteral("chrome://extensions")));
    }
    // Firefox keeps an add-on loaded from a folder only until it restarts: the gallery's, where there is one,
    // stays.
    return extensionSearchURL().value_or(QUrl(QStringLiteral("about:debugging#/runtime/this-firefox")));
}

namespace {
std::optional<QString>& extensionFolderOverride() {
    static std::optional<QString> folder;
    return folder;
}
}  // namespace

QString SystemBrowserAccess::extensionFolder() {
    if (extensionFolderOverride()) {
        return *extensionFolderOverride();
    }
    const std::optional<QString> resources = locations::resourcesDirectory();
    return resources ? *resources + QLatin1Char('/') + QString::fromLatin1(BlockPage::kFolderName) : QString();
}

void SystemBrowserAccess::setExtensionFolderForTesting(std::optional<QString> folder) {
    extensionFolderOverride() = std::move(folder);
}

void SystemBrowserAccess::openExtensionPage(const SystemBrowser& browser, ExtensionHelp::Step step) {
    QUrl page = step == ExtensionHelp::Step::turnOn ? managePage(browser) : extensionsPage(browser);
    ExtensionHelp help{step, browser.name, page.toString(QUrl::FullyEncoded), extensionFolder(), {}, std::nullopt};
    const auto location = workspace_.applicationLocation(browser.bundleId);
    if (!location) {
        help.openError = browser.name + QStringLiteral(" is not installed any more");
        log(LogCategory::SETT, QStringLiteral("Browser access: ") + *help.openError);
        extensionHelp.set(help);
        return;
    }
    // Firefox ESR keeps an unsigned add-on installed from its file, where other builds load the folder only until
    // they restart: with no gallery to install from, ESR gets the package and the preference that lets it in.
    const bool esr = QFileInfo(*location).completeBaseName().contains(QLatin1String("esr"), Qt::CaseInsensitive);
    if (browser.usesExtension && esr && step != ExtensionHelp::Step::turnOn && !extensionSearchURL() && !help.folder.isEmpty()) {
        QString error;
        if (const auto package =
                FirefoxExtensionPackage::make(help.folder, FirefoxExtensionPackage::defaultDirectory(), &error)) {
            page = QUrl(QLatin1String(FirefoxExtensionPackage::kSignaturePreferencePage));
            help.page = page.toString(QUrl::FullyEncoded);
            help.package = *package;
        } else {
            log(LogCategory::SETT, QStringLiteral("Browser access: could not make Firefox's package: ") + error);
        }
    }
    log(LogCategory::SETT, QStringLiteral("Browser access: opening ") + browser.name + QStringLiteral(" on ") + help.page);
    extensionHelp.set(help);
    // Browsers refuse their own pages when another program asks for them by address; as an argument of the
    // browser's command line they open.
    const LivenessToken::Watch alive = liveness_.watch();
    workspace_.openApplication(
        *location, {page}, OpenConfiguration{}, [this, alive, help, browser](const QString& error) mutable {
            if (!alive.alive()) {
                return;
            }
            if (error.isEmpty()) {
                watchLaunch(browser, help);
                return;
            }
            log(LogCategory::SETT,
                QStringLiteral("Browser access: could not open ") + help.browserName + QStringLiteral(": ") + error);
            help.openError = error;
            extensionHelp.set(help);
        });
}

void SystemBrowserAccess::watchLaunch(const SystemBrowser& browser, ExtensionHelp help) {
    // A started process is not yet an open browser: it counts as opened once one of its windows shows (or,
    // when it was running already, still shows at the end of the watch).
    const uint64_t generation = ++launchGeneration_;
    const auto settle = [this, generation, help](bool opened) {
        if (generation != launchGeneration_) {
            return;
        }
        ExtensionHelp shown = help;
        // The watch ends here; its subscription goes with the next watch (this may run inside its slot).
        ++launchGeneration_;
        if (opened) {
            log(LogCategory::SETT, QStringLiteral("Browser access: ") + help.browserName + QStringLiteral(" is open"));
            shown.opened = true;
        } else {
            shown.openError = QStringLiteral("it closed again or showed no window within %1 seconds")
                                  .arg(static_cast<int>(kLaunchWatchSeconds));
            log(LogCategory::SETT,
                QStringLiteral("Browser access: could not open ") + help.browserName + QStringLiteral(": ") + *shown.openError);
        }
        extensionHelp.set(shown);
    };
    const QString bundleId = browser.bundleId;
    launchWatch_ = workspace_.didLaunchApplication.connect([settle, bundleId](const RunningApplication& application) {
        if (application.bundleIdentifier == bundleId) {
            settle(true);
        }
    });
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kLaunchWatchSeconds, [this, alive, settle, bundleId] {
        if (alive.alive()) {
            settle(workspace_.isRunning(bundleId));
        }
    });
}

}  // namespace plumloft
