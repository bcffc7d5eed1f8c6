#include "PlumLoft/settings-lock/settings_lock_screen_model.h"

#include <cmath>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/kit_texts.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

SettingsLockScreenModel::SettingsLockScreenModel(PasswordGateManager& gate, RizovOdurivGlobalSettings& settings,
                                                 Services services)
    : gate_(gate), settings_(settings), services_(std::move(services)) {
    if (Published<bool>* requested = services_.quickDisableRequested) {
        const LivenessToken::Watch alive = liveness_.watch();
        quickDisableWatch_ = requested->sink([requested, alive](const bool& value) {
            if (value) {
                // Set back once the announcement is over; a change made inside it would be overwritten.
                RunLoop::main().post([requested, alive] {
                    if (alive.alive() && **requested) {
                        requested->set(false);
                    }
                });
            }
        });
        if (**requested) {
            requested->set(false);
        }
    }
}

SettingsLockScreenModel::~SettingsLockScreenModel() = default;

std::optional<SettingsLockScreenModel::LockRow> SettingsLockScreenModel::passcodeRow() const {
    if (!settings_.passcodeLockOn()) {
        return std::nullopt;
    }
    if (*gate_.passwordEnteredInThisSession) {
        return LockRow{QStringLiteral("Passcode entered"), LockRow::Mark::done, false};
    }
    return LockRow{QStringLiteral("Enter your passcode"), LockRow::Mark::arrow, true};
}

std::optional<SettingsLockScreenModel::LockRow> SettingsLockScreenModel::timerRow() const {
    if (!*settings_.lockSettings) {
        return std::nullopt;
    }
    if (*gate_.lockTimerCompletedInThisSession) {
        return LockRow{QStringLiteral("Timer ended"), LockRow::Mark::done, false};
    }
    const auto seconds = static_cast<long long>(std::ceil(gate_.lockTimerRemaining()));
    return LockRow{QStringLiteral("Wait out ") + formatCountdown(seconds), LockRow::Mark::none, false};
}

void SettingsLockScreenModel::enterPasscode() {
    gate_.requestPasscodeOnly();
}

bool SettingsLockScreenModel::showsBlockingDisabled() const {
    return settings_.isBlockingDisabled();
}

QString SettingsLockScreenModel::blockingDisabledRemaining() const {
    return settings_.disabledRemainingText();
}

void SettingsLockScreenModel::turnBlockingOn() {
    confirmTurnOn.set(false);
    Logger::logEvent(QStringLiteral("disableForOneHourStop"), {{QStringLiteral("location"), QStringLiteral("sealedChrome")}});
    settings_.blockingDisabledUntil.set(std::nullopt);
    settings_.saveBlockingDisabledUntil();
    if (services_.broadcastRefreshConfig) {
        services_.broadcastRefreshConfig();
    }
}

}  // namespace plumloft
