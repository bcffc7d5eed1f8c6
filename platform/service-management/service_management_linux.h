#pragma once

#include <QString>
#include <map>
#include <memory>

#include "platform/service-management/service_management.h"
#include "platform/service-management/systemctl.h"

namespace plumloft {

class SerialQueue;
class SystemdUserAgent;
class XdgAutostartLoginItem;

// Login item as an XDG autostart entry, agents as systemd user units, launch control through systemctl.
class LinuxServiceManagement final : public ServiceManagement {
public:
    struct Paths {
        // The main application's program: what the login item starts and what agents are told to open.
        QString mainExecutable;
        // The program every agent runs.
        QString agentExecutable;
        // Where the unit templates ship ("<label>.service").
        QString resourcesDirectory;
        // $XDG_CONFIG_HOME: the autostart entry and the units go below it; agents are given it, and the data
        // home, so that they read the same settings as the application.
        QString configHome;
        QString dataHome;
        // File name of the autostart entry.
        QString loginItemName;
        QString applicationName;
    };

    explicit LinuxServiceManagement(Paths paths, Systemctl systemctl = Systemctl());
    ~LinuxServiceManagement() override;

    AppService& mainApp() override;
    AppService& agent(const QString& label) override;
    StartedTask kickstart(const QString& label, ExitHandler onExit) override;
    // Desktops have no common settings page for start-up programs.
    // The first startup-applications tool of the common desktops that is installed; false without one.
    bool openLoginItemsSettings() override;

private:
    Paths paths_;
    Systemctl systemctl_;
    std::unique_ptr<XdgAutostartLoginItem> loginItem_;
    std::map<QString, std::unique_ptr<SystemdUserAgent>> agents_;
    // Declared last so that it finishes its queued work while the agents still exist.
    std::unique_ptr<SerialQueue> queue_;
};

}  // namespace plumloft
