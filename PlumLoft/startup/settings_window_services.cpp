#include "PlumLoft/startup/settings_window_services.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "PlumLoft/account-ui/sign_in_panel_view.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/settings-window/settings_window_controller.h"
#include "PlumLoft/startup/app_delegate.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/application_shell.h"
#include "PlumLoft/startup/launch_at_login_status.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/main_window_services.h"
#include "PlumLoft/startup/qt_app_windows.h"
#include "PlumLoft/startup/relaunch_helper_registration.h"
#include "PlumLoft/startup/relaunch_status.h"
#include "PlumLoft/startup/user_files.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/service-management/service_management.h"
#include "platform/service-management/xdg_autostart_login_item.h"
#include "platform/session/desktop_session.h"
#include "platform/updates/feed_updater.h"
#include "platform/updates/package_install.h"
#include "viewkit/qt/host_window.h"

namespace plumloft {

namespace {

SettingsAppServices::RelaunchState relaunchState(RelaunchStatus::State state) {
    using State = SettingsAppServices::RelaunchState;
    switch (state) {
    case RelaunchStatus::State::disabled:
        return State::disabled;
    case RelaunchStatus::State::starting:
        return State::starting;
    case RelaunchStatus::State::enabled:
        return State::enabled;
    case RelaunchStatus::State::requiresApproval:
        return State::requiresApproval;
    case RelaunchStatus::State::failed:
        return State::failed;
    case RelaunchStatus::State::removalFailed:
        return State::removalFailed;
    }
    return State::disabled;
}

// The settings window on a viewkit host window: closing hides it, and the next opening shows it again.
class HostSettingsWindow final : public SettingsWindowHandle {
public:
    HostSettingsWindow(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment,
                       std::function<void()> becameKey, std::function<void()> closed) {
        viewkit::qt::WindowOptions options;
        options.identifier = QStringLiteral("redesign-settings");
        options.title = QStringLiteral("Settings");
        options.style.resizable = false;
        options.style.fullSizeContentView = true;
        options.titleVisible = false;
        options.titlebarAppearsTransparent = true;
        options.contentSize = QSizeF(880, 600);
        options.background = DSColor::bgPrimary();
        window_ =
            std::make_shared<HostAppWindow>(std::move(root), options, true, std::function<void()>{}, std::move(environment));
        window_->setEvents(HostAppWindow::Events{std::move(becameKey), {}, std::move(closed)});
        window_->host().center();
    }

    bool isKeyWindow() const override { return window_->isKeyWindow(); }
    void makeKeyAndOrderFront() override { window_->makeKeyAndOrderFront(); }
    void close() override { window_->close(); }
    void setFloating(bool floating) override { window_->setLevel(floating ? AppWindowLevel::floating : AppWindowLevel::normal); }

private:
    std::shared_ptr<HostAppWindow> window_;
};

}  // namespace

SettingsWindowServices::SettingsWindowServices(AppServices& services, std::shared_ptr<AppConfig> theme, ApplicationShell& shell)
    : appServices_(std::make_shared<SettingsAppServices>()) {
    SettingsAppServices& app = *appServices_;
    AppService& loginItem = ServiceManagement::shared().mainApp();
    if (const auto* entry = dynamic_cast<const XdgAutostartLoginItem*>(&loginItem)) {
        app.loginItemLocation = entry->entryPath();
    }
    LaunchAtLoginStatus& login = LaunchAtLoginStatus::shared();
    app.loginStatus.set(*login.status);
    mirrors_.push_back(login.status.sink([&app](const ServiceStatus& status) { app.loginStatus.set(status); }));
    RelaunchStatus& relaunch = RelaunchStatus::shared();
    app.relaunchState.set(relaunchState(*relaunch.state));
    mirrors_.push_back(
        relaunch.state.sink([&app](const RelaunchStatus::State& state) { app.relaunchState.set(relaunchState(state)); }));

    app.setLaunchAtLogin = [&loginItem](bool enabled) {
        // The result shows through the status a moment later, as the note under the toggle.
        const auto error = enabled ? loginItem.registerService() : loginItem.unregisterService();
        if (error) {
            log(LogCategory::SETT, QStringLiteral("Launch at login could not be changed"));
        }
        LaunchAtLoginStatus::shared().refreshSoon();
    };
    app.retryLaunchAtLogin = [] { LaunchAtLoginStatus::shared().check(true, QStringLiteral("retry")); };
    app.openLoginItems = [] { return ServiceManagement::shared().openLoginItemsSettings(); };
    app.account = [] { return sharedAccountSession(); };
    app.browserAccess = std::shared_ptr<SystemBrowserAccess>(std::shared_ptr<void>(), &services.browserAccess());
    app.companionExtension = std::shared_ptr<TrimlyExtensionStatus>(std::shared_ptr<void>(), &services.extensionStatus());
    app.browserConnection =
        std::shared_ptr<BrowserConnectionStatus>(std::shared_ptr<void>(), &services.engine().siteBlocker().connectionStatus());
    app.browserPermissions = std::shared_ptr<PermissionsStatus>(std::shared_ptr<void>(), &services.engine().permissionStatus());
    app.workspace = &services.workspace();
    if (DesktopSession* session = services.session()) {
        // Said again when the desktop turns out not to honour a request.
        const auto describe = [&app, session, &services] {
            const DesktopCapabilities capabilities = session->capabilities(services.workspace(), services.inputState());
            app.thisDesktop.set(thisDesktopSummary(capabilities));
            app.shellExtensionOff.set(capabilities.shellExtension == DesktopCapabilities::ShellExtension::notAnswering);
        };
        app.enableShellExtension = [session](std::function<void(bool enabled)> done) {
            session->enableShellExtension(std::move(done));
        };
        describe();
        mirrors_.push_back(services.workspace().capabilitiesDidChange.connect(describe));
    }
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) {
        app.shortVersion = version;
    }
    if (const QVariant build = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildVersion") : QVariant();
        build.typeId() == QMetaType::QString && !build.toString().isEmpty()) {
        app.buildVersion = build.toString();
    }
    if (const auto prefix = FeedUpdater::installPrefixOf(QCoreApplication::applicationFilePath())) {
        if (const auto package = packageInstallOf(*prefix)) {
            app.packageRemovalCommand = UserFiles::packageRemovalCommand(*package);
        }
    }
    app.directDownloadDomain = LaunchPrompts::productSiteDomain();
    app.hasKeyWindow = [] { return QGuiApplication::focusWindow() != nullptr; };

    SystemSettingsWindowController::Platform platform;
    platform.makeWindow = [](std::function<viewkit::View()> root, viewkit::EnvironmentValues environment,
                             std::function<void()> becameKey,
                             std::function<void()> closed) -> std::unique_ptr<SettingsWindowHandle> {
        return std::make_unique<HostSettingsWindow>(std::move(root), std::move(environment), std::move(becameKey),
                                                    std::move(closed));
    };
    platform.isApplicationActive = [&shell] { return shell.isActive(); };
    platform.activateApplication = [&shell] { shell.activateIgnoringOtherApps(); };
    controller_ = std::make_unique<SystemSettingsWindowController>(
        std::shared_ptr<RizovOdurivState>(std::shared_ptr<void>(), &services.engine()),
        std::shared_ptr<RizovOdurivGlobalSettings>(std::shared_ptr<void>(), &services.settings()), std::move(theme), appServices_,
        std::move(platform));
}

SettingsWindowServices::~SettingsWindowServices() {
    mirrors_.clear();
    controller_.reset();
}

void SettingsWindowServices::install(AppDelegate& delegate, MainWindowServices& mainWindow,
                                     RelaunchHelperRegistration* relaunch) {
    SettingsAppServices& app = *appServices_;
    AppDelegate* owner = &delegate;
    app.setRelaunchEnabled = [relaunch](bool enabled) {
        if (!relaunch) {
            return;
        }
        if (enabled) {
            relaunch->enableForceQuitRelaunch(true);
        } else {
            relaunch->disableForceQuitRelaunch();
        }
    };
    app.requestTermination = [owner] { owner->requestTermination(); };
    app.uninstall = [owner] { owner->uninstall(); };
    app.directDownloadShown = [owner] { return owner->launchPrompts().directDownloadOverrideIsOn(); };
    app.openDirectDownload = [owner] { owner->launchPrompts().openDirectDownload(DirectDownloadSource::settings); };

    SystemSettingsWindowController* controller = controller_.get();
    mainWindow.shell().openSettingsWindow = [controller] {
        log(LogCategory::SETT, QStringLiteral("Opening the redesigned Settings window"));
        controller->show(std::nullopt, false, std::nullopt);
    };
    // The lock sheet is reached only through the main window's gate, so the settings window opens already
    // passed, at the lock's options.
    mainWindow.setOpenLockCustomization([controller] {
        log(LogCategory::SETT, QStringLiteral("Customize lock opens the settings window"));
        controller->show(SystemSettingsSection::general, true, SystemSettingsAnchor::protection);
    });
    delegate.setGeneralSettingsOpener([controller] {
        // After the quit alert has closed.
        RunLoop::main().post(
            [controller] { controller->show(SystemSettingsSection::general, false, SystemSettingsAnchor::protection); });
    });
    delegate.setActivationObserver([controller](bool active) {
        if (active) {
            controller->appDidBecomeActive();
        } else {
            controller->appDidResignActive();
        }
    });
}

}  // namespace plumloft
