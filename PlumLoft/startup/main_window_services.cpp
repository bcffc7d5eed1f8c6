#include "PlumLoft/startup/main_window_services.h"

#include <utility>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/bug-report/bug_report_submission.h"
#include "PlumLoft/bug-report/report_bug_view.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "PlumLoft/daily-goal-ui/daily_goal_app_page.h"
#include "PlumLoft/daily-goal-ui/daily_goal_page_model.h"
#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/group_editor_view.h"
#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/redesign_root_view.h"
#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/main-window/shell_gate_presenter.h"
#include "PlumLoft/main-window/shell_gate_prompt.h"
#include "PlumLoft/main-window/shell_notices.h"
#include "PlumLoft/main-window/shell_window_session.h"
#include "PlumLoft/main-window/sidebar_status.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/app_delegate.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/application_shell.h"
#include "PlumLoft/startup/bug_report_startup.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/qt_app_windows.h"
#include "PlumLoft/startup/window_manager.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "PlumLoft/ui-kit/site_icons.h"
#include "PlumLoft/url-tester/url_tester_view.h"
#include "PlumLoft/websites-home/host_window_state.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_home_view.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/text_logger.h"
#include "platform/service-management/service_management.h"
#include "platform/session/desktop_session.h"

namespace plumloft {

namespace {

std::shared_ptr<AppWindow> registeredMainWindow() {
    return WindowManager::shared().window(QString::fromLatin1(WindowManager::kSettings));
}

// The registered main window, asked at every question (it is made on first demand and may be rebuilt).
class RegisteredMainWindow final : public HostWindowState {
public:
    bool isKeyWindow() const override {
        const auto window = registeredMainWindow();
        return window && window->isKeyWindow();
    }
    bool hasAttachedSheet() const override {
        const auto window = registeredMainWindow();
        return window && window->hasAttachedSheet();
    }
};

// The registered main window as the presenter of its prompts sees it.
class RegisteredGateWindow final : public ShellGateWindow {
public:
    explicit RegisteredGateWindow(ApplicationShell& application) : application_(application) {}
    bool exists() const override { return registeredMainWindow() != nullptr; }
    bool holdsKeyWindow() const override {
        const auto window = registeredMainWindow();
        return window && window->holdsKeyWindow();
    }
    bool isApplicationActive() const override { return application_.isActive(); }
    bool isPromptKey() const override {
        const auto window = registeredMainWindow();
        return window && window->isFrontSheetKey();
    }

private:
    ApplicationShell& application_;
};

}  // namespace

MainWindowServices::MainWindowServices(AppServices& services, ApplicationShell& application,
                                       std::shared_ptr<PasswordGateManager> gate, std::shared_ptr<AppConfig> theme)
    : services_(services), gate_(std::move(gate)), theme_(std::move(theme)) {
    session_ = std::make_unique<ShellWindowSession>(*gate_, services.settings(), NotificationCenter::defaultCenter());
    gatePresenter_ =
        std::make_shared<ShellGatePresenter>(*gate_, services.settings(), std::make_shared<RegisteredGateWindow>(application));
    session_->setGatePresenter(gatePresenter_.get());
    websites_ =
        std::make_shared<WebsitesEnvironment>(services.engine(), services.settings(), *gate_, sharedDefaults(),
                                              NotificationCenter::defaultCenter(), std::make_shared<RegisteredMainWindow>());
    shell_ = std::make_shared<ShellEnvironment>(
        ServiceManagement::shared().mainApp(),
        std::shared_ptr<SystemBrowserAccess>(std::shared_ptr<void>(), &services.browserAccess()));
    shell_->gatePresenter = gatePresenter_;
    if (DesktopSession* desktop = services.session()) {
        const auto follow = [shell = shell_.get(), desktop, &services] {
            shell->shellExtensionOff.set(desktop->capabilities(services.workspace(), services.inputState()).shellExtension ==
                                         DesktopCapabilities::ShellExtension::notAnswering);
        };
        shell_->enableShellExtension = [desktop](std::function<void(bool enabled)> done) {
            desktop->enableShellExtension(std::move(done));
        };
        follow();
        shellExtensionState_ = services.workspace().capabilitiesDidChange.connect(follow);
    }
    shell_->companionExtension = std::shared_ptr<TrimlyExtensionStatus>(std::shared_ptr<void>(), &services.extensionStatus());
    shell_->workspace = &services.workspace();
    shell_->browserConnection =
        std::shared_ptr<BrowserConnectionStatus>(std::shared_ptr<void>(), &services.engine().siteBlocker().connectionStatus());
    shell_->notices = std::make_shared<ShellNotices>(SetAsideFiles::shared());
    // The settings window shows the lock's options; it opens at its current page.
    websites_->openLockCustomization = [shell = shell_.get()] { shell->openSettings(); };
    shell_->groupEditor = [this](const QUuid& groupId, std::function<void()> onBack) {
        GroupEditorServices editor;
        editor.engine = &services_.engine();
        editor.settings = &services_.settings();
        editor.gate = gate_.get();
        editor.drafts = websites_->drafts;
        editor.lockScreen = [websites = websites_] { return websitesLockScreen(*websites); };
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
        RizovOdurivState* engine = &services_.engine();
        editor.websiteTester = [engine] { return URLTesterPage(*engine); };
        return viewkit::Make<GroupEditorView>(std::move(editor), groupId, std::move(onBack));
    };
    dailyGoal_ = std::make_unique<DailyGoalAppPage>(DailyGoalAppPage::Environment{
        services.dailyGoal(), DailyGoalSettings::shared(), services.engine(), *gate_, services.workspace(),
        QStringLiteral("com.quenbrook.plumloftapp"), [](std::function<void(std::optional<QString>)> chosen) {
            // The chooser the groups use.
            presentApplicationPicker([chosen = std::move(chosen)](std::optional<BlockedAppInfo> app) {
                chosen(app ? std::optional<QString>(app->appBundle) : std::nullopt);
            });
        }});
    shell_->dailyGoalPage = [page = dailyGoal_.get()](std::function<void(const QUuid&)> onOpenGroup,
                                                      std::function<std::optional<QUuid>()> onAddGroup) {
        return page->page(std::move(onOpenGroup), std::move(onAddGroup));
    };
    shell_->requestDailyGoalOverview = [] { DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::overview()); };
    DailyGoalModel* goalModel = &services.dailyGoal();
    DailyGoalSettings* goalSettings = &DailyGoalSettings::shared();
    shell_->dailyGoalMeta = [goalModel, goalSettings] {
        return dailyGoalSidebarMeta(goalSettings->isOnboarded(), double(goalModel->today().usedSeconds),
                                    int(goalSettings->goalMinutes()));
    };
    shell_->dailyGoalModel = std::shared_ptr<ObservableObject>(std::shared_ptr<void>(), goalModel);
    shell_->dailyGoalSettings = std::shared_ptr<ObservableObject>(std::shared_ptr<void>(), goalSettings);
    shell_->tools[ShellTool::urlTester] = [this] { return URLTesterPage(services_.engine()); };
    // A report that could not be sent would fail only after the user has filled in every step, and a survey
    // without an address opens nothing: each is offered only where it can work.
    if (const std::optional<QString> unavailable = bugReportUnavailableReason()) {
        log(LogCategory::APP, QStringLiteral("Report a bug is not offered: ") + *unavailable);
    } else {
        reportBug_ = std::make_shared<ReportBugViewModel>();
        shell_->tools[ShellTool::reportBug] = [this] {
            return ReportBugView(reportBug_, [this] { submitBugReport(reportBug_, makeBugReportServices(services_)); });
        };
        shell_->newBugReport = freshReportBugFlow([this](std::shared_ptr<ReportBugViewModel> report) {
            submitBugReport(std::move(report), makeBugReportServices(services_));
        });
    }
    if (feedbackSurveyAvailable()) {
        shell_->openFeedbackForm = makeOpenFeedbackSurvey(services);
    } else {
        log(LogCategory::APP, QStringLiteral("Share feedback is not offered: no https survey address is set"));
    }
}

MainWindowServices::~MainWindowServices() = default;

void MainWindowServices::setOpenLockCustomization(std::function<void()> open) {
    websites_->openLockCustomization = std::move(open);
}

viewkit::EnvironmentValues MainWindowServices::rootEnvironment() const {
    viewkit::EnvironmentValues environment;
    environment.setObject(typeid(WebsitesEnvironment), websites_);
    environment.setObject(typeid(ShellEnvironment), shell_);
    environment.setObject(typeid(AppConfig), theme_);
    // Every list of the window that names an application shows its icon from here.
    environment.set<WorkspaceEnvironmentKey>(&services_.workspace());
    return environment;
}

void MainWindowServices::install(QtAppWindows& windows, AppDelegate& delegate) {
    ShellWindowSession* session = session_.get();
    windows.setMainWindowRoot(
        [presenter = gatePresenter_] { return viewkit::Make<ShellGateSheetHost>(presenter, viewkit::Make<RedesignRootView>()); },
        rootEnvironment(),
        HostAppWindow::Events{[session] { session->windowBecameKey(); }, [session] { session->applicationResignedActive(); },
                              [session] { session->windowClosed(); }});
    RizovOdurivState* engine = &services_.engine();
    delegate.setFirstRunCheck([engine] { return shouldShowFirstRun(sharedDefaults(), engine); });
    delegate.launchPrompts().setOnboardingCheck([] { return onboardingOnScreen(); });
    // The feedback prompt's answer opens the same survey, with the device's facts, as the More menu's entry.
    delegate.launchPrompts().setFeedbackSurveyOpener(shell_->openFeedbackForm);
}

}  // namespace plumloft
