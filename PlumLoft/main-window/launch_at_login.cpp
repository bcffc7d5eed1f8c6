#include "PlumLoft/main-window/launch_at_login.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/text_logger.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

bool enableLaunchAtLogin(AppService& loginItem, RizovOdurivGlobalSettings& settings, const QString& reason) {
    const std::optional<ServiceError> error = loginItem.registerService();
    settings.launchAtLoginIntended.set(true);
    if (error) {
        log(LogCategory::APP, QStringLiteral("Launch at login failed (%1): %2").arg(reason, error->description));
        return false;
    }
    log(LogCategory::APP, QStringLiteral("Launch at login enabled (%1)").arg(reason));
    Logger::logPlainEvent(reason);
    return true;
}

}  // namespace plumloft
