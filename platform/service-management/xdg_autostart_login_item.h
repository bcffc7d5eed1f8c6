#pragma once

#include <QString>

#include "platform/service-management/service_management.h"

namespace plumloft {

// The main application's login item as an XDG autostart entry. Registered means the entry starts this copy
// of the application (marked as a launch at login) and the user has not switched it off in the desktop's start-up settings (which
// set "Hidden" or "X-GNOME-Autostart-enabled=false").
class XdgAutostartLoginItem final : public AppService {
public:
    // Set to "1" for the program the entry starts, so that it knows the session started it at login.
    static constexpr char kLaunchedAtLoginVariable[] = "PLUMLOFT_LAUNCHED_AT_LOGIN";

    XdgAutostartLoginItem(QString entryPath, QString applicationName, QString executablePath);

    const QString& entryPath() const { return entryPath_; }

    ServiceStatus status() override;
    std::optional<ServiceError> registerService() override;
    std::optional<ServiceError> unregisterService() override;
    void unregisterService(std::function<void(std::optional<ServiceError>)> completion) override;

private:
    QString execValue() const;

    QString entryPath_;
    QString applicationName_;
    QString executablePath_;
};

}  // namespace plumloft
