#pragma once

#include <QString>
#include <map>

#include "platform/service-management/service_management.h"
#include "platform/service-management/systemctl.h"

namespace plumloft {

class SerialQueue;

// A per-user agent as a systemd user unit "<label>.service". The unit file is made from a template that ships
// with the application: every "@NAME@" in it is replaced by the prepared text given for NAME. Registered means
// the unit file holds exactly what this copy of the application would write (so a unit left by a copy
// elsewhere counts as not registered) and systemd has it enabled. Every operation runs on `queue`, one at a
// time, so an unregistration still running cannot undo a newer registration.
class SystemdUserAgent final : public AppService {
public:
    SystemdUserAgent(QString label, QString templatePath, std::map<QString, QString> substitutions, QString unitDirectory,
                     const Systemctl& systemctl, SerialQueue& queue);

    QString unitName() const { return label_ + QStringLiteral(".service"); }
    QString unitPath() const;

    ServiceStatus status() override;
    std::optional<ServiceError> registerService() override;
    std::optional<ServiceError> unregisterService() override;
    void unregisterService(std::function<void(std::optional<ServiceError>)> completion) override;
    // The unit file and the links that enable it (`<target>.wants/<unit>` beside it).
    std::optional<QByteArray> localState() override;

private:
    std::optional<QByteArray> expectedUnit() const;
    ServiceStatus statusOnQueue() const;
    std::optional<ServiceError> registerOnQueue();
    std::optional<ServiceError> unregisterOnQueue();
    // Whether the user manager reports the agent's process running (or starting or stopping).
    bool isActiveOnQueue() const;

    QString label_;
    QString templatePath_;
    std::map<QString, QString> substitutions_;
    QString unitDirectory_;
    const Systemctl& systemctl_;
    SerialQueue& queue_;
};

}  // namespace plumloft
