#include "PlumLoft/settings-lock/settings_gate_model.h"

#include <cmath>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/kit_texts.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

SystemSettingsGateModel::SystemSettingsGateModel(PasswordGateManager& gate, Window window)
    : gate_(gate), window_(std::move(window)) {}

SystemSettingsGateModel::Prompt SystemSettingsGateModel::prompt() const {
    if (*gate_.showKivoLockPrompt) {
        return Prompt::kivoLock;
    }
    if (*gate_.showPasswordPrompt) {
        return Prompt::passcode;
    }
    if (*gate_.showLockSettingsTimerPrompt) {
        return Prompt::lockTimer;
    }
    return Prompt::none;
}

void SystemSettingsGateModel::passcodeUnlocked() {
    if (!*gate_.showPasswordPrompt) {
        return;
    }
    Logger::logPlainEvent(QStringLiteral("passwordUnlock"));
    gate_.settings().passcodeSessionEnabled.set(false);
    gate_.passcodeAccepted();
}

void SystemSettingsGateModel::cancelGate() {
    log(LogCategory::SETT, QStringLiteral("Redesign settings gate cancelled"));
    if (window_.close) {
        window_.close();
    }
}

void SystemSettingsGateModel::startTicking() {
    ticker_ = RunLoop::main().scheduleRepeating(1.0, [this] { tick(); });
}

void SystemSettingsGateModel::tick() {
    if (!*gate_.showLockSettingsTimerPrompt) {
        return;
    }
    if (!window_.isActiveAndKey || !window_.isActiveAndKey()) {
        return;  // paused, not reset
    }
    gate_.currDisabledTime.set(*gate_.currDisabledTime - 1);
    if (*gate_.currDisabledTime <= 0) {
        Logger::logPlainEvent(QStringLiteral("settingsTimerDidUnlock"));
        gate_.grantAccess();
    }
}

QString SystemSettingsGateModel::waitText(double remaining) {
    const auto seconds = static_cast<long long>(std::max(0.0, std::ceil(remaining)));
    if (seconds < 60) {
        return QStringLiteral("Wait out %1s").arg(seconds);
    }
    return QStringLiteral("Wait out ") + formatCountdown(seconds);
}

}  // namespace plumloft
