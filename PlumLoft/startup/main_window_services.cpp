#include "PlumLoft/startup/main_window_services.h"

#include <utility>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/group_editor_view.h"
#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/redesign_root_view.h"
#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/main-window/shell_window_session.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/app_delegate.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/qt_app_windows.h"
#include "PlumLoft/startup/window_manager.h"
#include "PlumLoft/ui-kit/site_icons.h"
#include "PlumLoft/websites-home/host_window_state.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

namespace {

// The registered main window, asked at every question (it is made on first demand and may be rebuilt).
class RegisteredMainWindow final : public HostWindowState {
public:
    bool isKeyWindow() const override {
        const auto window = WindowManager::shared().window(QString::fromLatin1(WindowManager::kSettings));
        return window && window->isKeyWindow();
    }
    bool hasAttachedSheet() const override {
        const auto window = WindowManager::shared().window(QString::fromLatin1(WindowManager::kSettings));
        return window && window->hasAttachedSheet();
    }
};

}  // namespace

MainWindowServices::MainWindowServices(AppServices& services, std::shared_ptr<PasswordGateManager> gate)
    : services_(services), gate_(std::move(gate)) {
    session_ = std::make_unique<ShellWindowSession>(*gate_, services.settings(), NotificationCenter::defaultCenter());
    websites_ =
        std::make_shared<WebsitesEnvironment>(services.engine(), services.settings(), *gate_, sharedDefaults(),
                                              NotificationCenter::defaultCenter(), std::make_shared<RegisteredMainWindow>());
    shell_ = std::make_shared<ShellEnvironment>(
        ServiceManagement::shared().mainApp(),
        std::shared_ptr<SystemBrowserAccess>(std::shared_ptr<void>(), &services.browserAccess()));
    shell_->groupEditor = [this](const QUuid& groupId, std::function<void()> onBack) {
        GroupEditorServices editor;
        editor.engine = &services_.engine();
        editor.settings = &services_.settings();
        editor.gate = gate_.get();
        editor.presentApplicationPicker = [](std::function<void(std::optional<BlockedAppInfo>)> completion) {
            presentApplicationPicker(std::move(completion));
        };
        Workspace* workspace = &services_.workspace();
        editor.appIcon = [workspace](const BlockedAppInfo& app) -> std::optional<QImage> {
            const std::optional<QIcon> icon = applicationIcon(*workspace, app.appBundle);
            if (!icon) {
                return std::nullopt;
            }
            return icon->pixmap(64, 64).toImage();
        };
        return viewkit::Make<GroupEditorView>(std::move(editor), groupId, std::move(onBack));
    };
    shell_->pairedKivoIds = [] {
        std::vector<QString> ids;
        for (const Kivo& kivo : KivoMac::shared().kivos()) {
            ids.push_back(kivo.id);
        }
        return ids;
    };
}

MainWindowServices::~MainWindowServices() = default;

void MainWindowServices::install(QtAppWindows& windows, AppDelegate& delegate) {
    viewkit::EnvironmentValues environment;
    environment.setObject(typeid(WebsitesEnvironment), websites_);
    environment.setObject(typeid(ShellEnvironment), shell_);
    ShellWindowSession* session = session_.get();
    windows.setMainWindowRoot(
        [] { return viewkit::Make<RedesignRootView>(); }, environment,
        HostAppWindow::Events{[session] { session->windowBecameKey(); }, [session] { session->applicationResignedActive(); },
                              [session] { session->windowClosed(); }});
    RizovOdurivState* engine = &services_.engine();
    delegate.setFirstRunCheck([engine] { return shouldShowFirstRun(sharedDefaults(), engine); });
    delegate.launchPrompts().setOnboardingCheck([] { return onboardingOnScreen(); });
}

}  // namespace plumloft
