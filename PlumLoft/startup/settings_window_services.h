#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/signal.h"

namespace plumloft {

class AppConfig;
class AppDelegate;
class AppServices;
class ApplicationShell;
class MainWindowServices;
class RelaunchHelperRegistration;
class SettingsAppServices;
class SystemSettingsWindowController;

// The settings window's long-lived objects: its controller (with the window's own settings gate) and the
// application services its pages use, mirrored from start-up's status objects. `install` lets the main
// window's Settings control, the quit alert's "Open Settings" and the application's activation reach it.
// Main thread; one per process.
class SettingsWindowServices {
public:
    SettingsWindowServices(AppServices& services, std::shared_ptr<AppConfig> theme, ApplicationShell& shell);
    ~SettingsWindowServices();
    SettingsWindowServices(const SettingsWindowServices&) = delete;
    SettingsWindowServices& operator=(const SettingsWindowServices&) = delete;

    void install(AppDelegate& delegate, MainWindowServices& mainWindow, RelaunchHelperRegistration* relaunch);

    SystemSettingsWindowController& controller() { return *controller_; }

private:
    std::shared_ptr<SettingsAppServices> appServices_;
    std::unique_ptr<SystemSettingsWindowController> controller_;
    std::vector<Subscription> mirrors_;
};

}  // namespace plumloft
