#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/signal.h"
#include "viewkit/environment.h"

namespace plumloft {

class AppConfig;
class AppServices;
class AppDelegate;
class ApplicationShell;
class DailyGoalAppPage;
class PasswordGateManager;
class ReportBugViewModel;
class QtAppWindows;
class ShellEnvironment;
class ShellGatePresenter;
class ShellWindowSession;
class WebsitesEnvironment;

// The main window's long-lived objects: its lock session over the window's settings gate, the presenter of the gate's
// prompts, and the two environment objects its
// screens read; `install` makes the main window show the root view and lets the delegate ask about the first run
// and the onboarding. Other screens plug their pages and tools into `shell()`. Main thread; one per process.
class MainWindowServices {
public:
    // `theme` is the one the settings window shows too, so both draw the lock's prompts alike.
    MainWindowServices(AppServices& services, ApplicationShell& application, std::shared_ptr<PasswordGateManager> gate,
                       std::shared_ptr<AppConfig> theme);
    ~MainWindowServices();
    MainWindowServices(const MainWindowServices&) = delete;
    MainWindowServices& operator=(const MainWindowServices&) = delete;

    void install(QtAppWindows& windows, AppDelegate& delegate);
    // What the main window's root reads from its environment.
    viewkit::EnvironmentValues rootEnvironment() const;

    PasswordGateManager& gate() { return *gate_; }
    ShellEnvironment& shell() { return *shell_; }
    // Where the lock sheet's "Customize lock" leads; until set, the main window's settings page.
    void setOpenLockCustomization(std::function<void()> open);

private:
    AppServices& services_;
    std::shared_ptr<PasswordGateManager> gate_;
    std::shared_ptr<AppConfig> theme_;
    std::unique_ptr<ShellWindowSession> session_;
    std::shared_ptr<ShellGatePresenter> gatePresenter_;
    std::shared_ptr<WebsitesEnvironment> websites_;
    std::shared_ptr<ShellEnvironment> shell_;
    std::unique_ptr<DailyGoalAppPage> dailyGoal_;
    // Kept for the process: a report half filled in survives closing its sheet.
    std::shared_ptr<ReportBugViewModel> reportBug_;
    // The extension's state followed into the first run's offer.
    Subscription shellExtensionState_;
};

}  // namespace plumloft
