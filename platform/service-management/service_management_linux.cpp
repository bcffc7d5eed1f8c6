#include "platform/service-management/service_management_linux.h"

#include <QProcess>
#include <QStandardPaths>

#include "platform/foundation/serial_queue.h"
#include "platform/service-management/service_file_syntax.h"
#include "platform/service-management/systemd_user_agent.h"
#include "platform/service-management/xdg_autostart_login_item.h"

namespace plumloft {

LinuxServiceManagement::LinuxServiceManagement(Paths paths, Systemctl systemctl)
    : paths_(std::move(paths)),
      systemctl_(std::move(systemctl)),
      loginItem_(std::make_unique<XdgAutostartLoginItem>(paths_.configHome + QStringLiteral("/autostart/") + paths_.loginItemName,
                                                         paths_.applicationName, paths_.mainExecutable)),
      queue_(std::make_unique<SerialQueue>("com.plumloft.service-management")) {}

LinuxServiceManagement::~LinuxServiceManagement() {
    queue_.reset();
}

AppService& LinuxServiceManagement::mainApp() {
    return *loginItem_;
}

AppService& LinuxServiceManagement::agent(const QString& label) {
    auto it = agents_.find(label);
    if (it == agents_.end()) {
        using namespace service_file_syntax;
        const QString environment =
            QStringList{
                systemdEnvironmentAssignment(QString::fromLatin1(kMainExecutableVariable), paths_.mainExecutable),
                systemdEnvironmentAssignment(QStringLiteral("XDG_CONFIG_HOME"), paths_.configHome),
                systemdEnvironmentAssignment(QStringLiteral("XDG_DATA_HOME"), paths_.dataHome),
            }
                .join(QLatin1Char(' '));
        std::map<QString, QString> substitutions{
            {QStringLiteral("PROGRAM"), systemdExecProgram(paths_.agentExecutable)},
            {QStringLiteral("ENVIRONMENT"), environment},
        };
        auto agent = std::make_unique<SystemdUserAgent>(
            label, paths_.resourcesDirectory + QLatin1Char('/') + label + QStringLiteral(".service"), std::move(substitutions),
            paths_.configHome + QStringLiteral("/systemd/user"), systemctl_, *queue_);
        it = agents_.emplace(label, std::move(agent)).first;
    }
    return *it->second;
}

ServiceManagement::StartedTask LinuxServiceManagement::kickstart(const QString& label, ExitHandler onExit) {
    return systemctl_.start({QStringLiteral("restart"), label + QStringLiteral(".service")}, std::move(onExit));
}

bool LinuxServiceManagement::openLoginItemsSettings() {
    struct Tool {
        const char* program;
        QStringList arguments;
    };
    const Tool tools[] = {
        {"systemsettings", {QStringLiteral("kcm_autostart")}},
        {"gnome-session-properties", {}},
        {"xfce4-session-settings", {}},
        {"mate-session-properties", {}},
        {"cinnamon-session-properties", {}},
        {"lxqt-config-session", {}},
    };
    for (const Tool& tool : tools) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
        if (!path.isEmpty() && QProcess::startDetached(path, tool.arguments)) {
            return true;
        }
    }
    return false;
}

}  // namespace plumloft
