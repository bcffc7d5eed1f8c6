#include "PlumLoft/startup/app_services.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/known_browser.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/screentime/daily_goal_engine_link.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/video_channel_lookup.h"
#include "PlumLoft/settings-lock/erase_all_settings.h"
#include "PlumLoft/ui-kit/favicon_store.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "platform/browser-bridge/extension_browser_scripting.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/curl_http_client.h"
#include "platform/notifications/user_notification_center_dbus.h"
#include "platform/session/desktop_session.h"

namespace plumloft {
namespace {

// The daily goal's view of the engine: its groups and word when they change.
class EngineDailyGoalLink final : public DailyGoalEngineLink {
public:
    explicit EngineDailyGoalLink(RizovOdurivState& engine) : engine_(engine) {
        // The list announces a change before it holds the new value; the model debounces and reads later.
        groupsChanged_ = engine_.rizovOdurivInstances.sink([this](const auto&) { groupsChanged.send(); });
    }
    const std::vector<RizovOdurivInstance>& groups() const override { return engine_.rizovOdurivInstances.get(); }
    std::vector<QString> ownApplicationIds() const override { return RizovOdurivState::ownBundleIdentifiers(); }

private:
    RizovOdurivState& engine_;
    Subscription groupsChanged_;
};

// This program as the workspace should name its own windows.
RunningApplication ownApplication() {
    RunningApplication own;
    own.bundleIdentifier = QStringLiteral("com.quenbrook.plumloftapp");
    own.localizedName = QStringLiteral("PlumLoft");
    own.processIdentifier = QCoreApplication::applicationPid();
    return own;
}

// The app_id Qt gives PlumLoft's own Wayland windows: the desktop file's name, else the program's.
QString ownAppId() {
    QString desktopFile = QGuiApplication::desktopFileName();
    if (desktopFile.endsWith(QLatin1String(".desktop"))) {
        desktopFile.chop(8);
    }
    return desktopFile.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).baseName() : desktopFile;
}

}  // namespace

PlatformServices::PlatformServices() = default;
PlatformServices::~PlatformServices() = default;
PlatformServices::PlatformServices(PlatformServices&&) noexcept = default;
PlatformServices& PlatformServices::operator=(PlatformServices&&) noexcept = default;

PlatformServices PlatformServices::createLinux() {
    PlatformServices services;
    services.session = DesktopSession::detect();
    services.workspace = services.session->makeWorkspace(ownApplication(), ownAppId());
    // Browsers are read and steered through PlumLoft's own extension, over the local WebSocket.
    auto bridge = std::make_unique<ExtensionBrowserScripting>(&bundleIdForApplicationName);
    services.browserBridge = bridge.get();
    services.browserScripting = std::move(bridge);
    services.inputState = services.session->makeInputState();
    services.notifications = std::make_unique<DbusUserNotificationCenter>();
    services.http = std::make_unique<CurlHttpClient>();
    return services;
}

AppServices::AppServices(PlatformServices platform) : AppServices(std::move(platform), Options{}) {}

AppServices::Options AppServices::Options::fromServiceSettings() {
    Options options;
    const QString setting = serviceSetting(QStringLiteral("websocket_port")).trimmed();
    if (setting.isEmpty()) {
        return options;
    }
    bool isNumber = false;
    const uint port = setting.toUInt(&isNumber);
    if (!isNumber || port > 65535) {
        log(LogCategory::APP,
            QStringLiteral("The websocket_port setting \"%1\" is not a port; using %2").arg(setting).arg(options.webSocketPort));
        return options;
    }
    options.webSocketPort = static_cast<uint16_t>(port);
    return options;
}

AppServices::AppServices(PlatformServices platform, Options options)
    : AppServices(std::move(platform), options, GlobalSettingsServices::defaultServices()) {}

AppServices::AppServices(PlatformServices platform, Options options, GlobalSettingsServices& settingsServices)
    : platform_(std::move(platform)) {
    settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults(), settingsServices);

    RizovOdurivState::Options engineOptions;
    engineOptions.webSocketPort = options.webSocketPort;
    engineOptions.bridge = platform_.browserBridge;
    engine_ = std::make_unique<RizovOdurivState>(*platform_.workspace, *platform_.browserScripting, engineOptions);
    engine_->setGlobalSettings(settings_.get());
    // Said once per launch; the main window and the settings window's Browsers page show it until it is over.
    if (const auto problem = *engine_->siteBlocker().connectionStatus().problem) {
        platform_.notifications->add({QStringLiteral("browserConnectionUnavailable"),
                                      QStringLiteral("Websites are not being paused. ") + *problem, false, std::nullopt});
    }

    auto lookup = std::make_unique<VideoChannelLookup>(platform_.http.get());
    recorder_ = std::make_unique<ScreenTimeRecorder>(*platform_.workspace, *platform_.inputState, std::move(lookup),
                                                     Defaults::standard());
    ScreenTimeRecorder::setShared(recorder_.get());
    if (ExtensionBrowserScripting* bridge = platform_.browserBridge) {
        // A desktop that does not tell the application in front still has its browsers' extensions say which
        // browser window has the focus.
        recorder_->focusedBrowserTab = [bridge]() -> std::optional<FrontTabReport> {
            for (const auto& browser : bridge->connectedBrowsers()) {
                if (browser.lastTab && browser.lastTab->focused && !browser.bundleId.isEmpty()) {
                    return FrontTabReport{browser.lastTab->url, browser.lastTab->title, browser.bundleId, Clock::current().now()};
                }
            }
            return std::nullopt;
        };
    }
    engine_->siteBlocker().setTabSink(recorder_.get());

    dailyGoalLink_ = std::make_unique<EngineDailyGoalLink>(*engine_);
    dailyGoal_ =
        std::make_unique<DailyGoalModel>(*recorder_, DailyGoalSettings::shared(), dailyGoalLink_.get(), *platform_.notifications);
    DailyGoalModel::setShared(dailyGoal_.get());

    extensionStatus_ = std::make_unique<TrimlyExtensionStatus>(*platform_.workspace);
    TrimlyExtensionStatus::setShared(extensionStatus_.get());
    browserAccess_ = std::make_unique<SystemBrowserAccess>(*platform_.workspace, *platform_.browserScripting,
                                                           Defaults::standard(), ProfileExtensionStateSource::forThisUser());
    SystemBrowserAccess::setShared(browserAccess_.get());
    browserAccess_->startObserving();

    FaviconStore::Options faviconOptions;
    faviconOptions.client = platform_.http.get();
    favicons_ = std::make_unique<FaviconStore>(std::move(faviconOptions));
    FaviconStore::setShared(favicons_.get());

    settingsReload_ = EraseAllSettings::addReloader([this] { settings_->reloadFromStore(); });
    groupsReload_ = EraseAllSettings::addReloader([this] { engine_->reloadGroupsFromStore(); });
}

AppServices::~AppServices() {
    FaviconStore::setShared(nullptr);
    SystemBrowserAccess::setShared(nullptr);
    browserAccess_.reset();
    TrimlyExtensionStatus::setShared(nullptr);
    extensionStatus_.reset();
    utilityQueue_.reset();
    engine_->siteBlocker().setTabSink(nullptr);
    DailyGoalModel::setShared(nullptr);
    dailyGoal_.reset();
    ScreenTimeRecorder::setShared(nullptr);
    recorder_.reset();
}

void AppServices::start() {
    loadAdultSiteList();
    startDailyGoal();
}

void AppServices::loadAdultSiteList() {
    if (utilityQueue_) {
        return;
    }
    utilityQueue_ = std::make_unique<SerialQueue>("com.plumloft.adult-sites");
    utilityQueue_->async([] {
        const AdultSiteList* list = AdultSiteList::shared();
        log(LogCategory::APP, QStringLiteral("Adult-site list loaded: %1 hosts").arg(list ? list->count() : 0));
    });
}

void AppServices::startDailyGoal() {
    dailyGoal_->start();
}

void AppServices::terminate() {
    recorder_->saveOnTerminate();
}

}  // namespace plumloft
