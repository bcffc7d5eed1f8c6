#include "PlumLoft/startup/launch_at_login_status.h"

#include "platform/analytics/logger.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

QString launchAtLoginStatusName(int status) {
    switch (status) {
    case static_cast<int>(ServiceStatus::notRegistered):
        return QStringLiteral("notRegistered");
    case static_cast<int>(ServiceStatus::enabled):
        return QStringLiteral("enabled");
    case static_cast<int>(ServiceStatus::requiresApproval):
        return QStringLiteral("requiresApproval");
    case static_cast<int>(ServiceStatus::notFound):
        return QStringLiteral("notFound");
    default:
        return QStringLiteral("unknown(%1)").arg(status);
    }
}

LaunchAtLoginStatus::LaunchAtLoginStatus(AppService* loginItem) : loginItem_(loginItem) {
    status.set(this->loginItem().status());
}

LaunchAtLoginStatus& LaunchAtLoginStatus::shared() {
    static LaunchAtLoginStatus* instance = new LaunchAtLoginStatus();  // lives as long as the process
    return *instance;
}

AppService& LaunchAtLoginStatus::loginItem() const {
    return loginItem_ ? *loginItem_ : ServiceManagement::shared().mainApp();
}

void LaunchAtLoginStatus::check(bool intended, const QString& reason) {
    ServiceStatus current = loginItem().status();
    if (intended && current == ServiceStatus::notRegistered) {
        if (const std::optional<ServiceError> error = loginItem().registerService()) {
            log(LogCategory::APP, QStringLiteral("Launch at login: registering again failed: ") + error->description);
        }
        current = loginItem().status();
    }
    const bool atLaunch = reason == QLatin1String("launch");
    const QString name = launchAtLoginStatusName(current);
    if (current != status.get() || atLaunch) {
        log(LogCategory::APP, QStringLiteral("Launch at login (%1): intended=%2 status=%3")
                                  .arg(reason, intended ? QStringLiteral("true") : QStringLiteral("false"), name));
    }
    if (atLaunch) {
        Logger::logEvent(QStringLiteral("launchAtLoginStatus"),
                         {{QStringLiteral("intended"), intended}, {QStringLiteral("status"), name}});
    }
    status.set(current);
}

void LaunchAtLoginStatus::refreshSoon() {
    refresh_ = RunLoop::main().scheduleOnce(kRefreshDelay, [this] { status.set(loginItem().status()); });
}

}  // namespace plumloft
