#pragma once

#include <memory>

namespace plumloft {

class AppServices;
class AppDelegate;
class ApplicationShell;
class DailyGoalAppPage;
class PasswordGateManager;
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
    MainWindowServices(AppServices& services, ApplicationShell& application, std::shared_ptr<PasswordGateManager> gate);
    ~MainWindowServices();
    MainWindowServices(const MainWindowServices&) = delete;
    MainWindowServices& operator=(const MainWindowServices&) = delete;

    void install(QtAppWindows& windows, AppDelegate& delegate);

    PasswordGateManager& gate() { return *gate_; }
    ShellEnvironment& shell() { return *shell_; }

private:
    AppServices& services_;
    std::shared_ptr<PasswordGateManager> gate_;
    std::unique_ptr<ShellWindowSession> session_;
    std::shared_ptr<ShellGatePresenter> gatePresenter_;
    std::shared_ptr<WebsitesEnvironment> websites_;
    std::shared_ptr<ShellEnvironment> shell_;
    std::unique_ptr<DailyGoalAppPage> dailyGoal_;
};

}  // namespace plumloft
