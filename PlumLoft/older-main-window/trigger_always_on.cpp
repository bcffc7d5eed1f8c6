#include "PlumLoft/older-main-window/trigger_always_on.h"

#include "platform/analytics/logger.h"
#include "platform/foundation/text_logger.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

TriggerAlwaysOn::TriggerAlwaysOn(AppService& loginItem, std::function<void()> dismiss)
    : loginItem_(loginItem), dismiss_(std::move(dismiss)) {}

void TriggerAlwaysOn::appeared() {
    Logger::logPlainEvent(QStringLiteral("onboardingOnAppearLaunchAtLogin"));
    if (const auto error = loginItem_.unregisterService()) {
        log(LogCategory::APP, QStringLiteral("Launch at login: switching off failed: ") + error->description);
    }
}

void TriggerAlwaysOn::notNow() {
    Logger::logPlainEvent(QStringLiteral("onboardingCanceledLaunchAtLogin"));
    if (dismiss_) {
        dismiss_();
    }
}

void TriggerAlwaysOn::allow() {
    Logger::logPlainEvent(QStringLiteral("onboardingEnabledLaunchAtLogin"));
    if (const auto error = loginItem_.registerService()) {
        log(LogCategory::APP, QStringLiteral("Launch at login: switching on failed: ") + error->description);
    }
    if (dismiss_) {
        dismiss_();
    }
}

}  // namespace plumloft
