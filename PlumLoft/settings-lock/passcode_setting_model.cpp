#include "PlumLoft/settings-lock/passcode_setting_model.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/system_passcode_prompt_model.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

PasscodeSettingModel::PasscodeSettingModel(RizovOdurivGlobalSettings& settings, PasscodeStore store)
    : settings_(settings), store_(std::move(store)) {
    if (!store_) {
        store_ = [&settings](const QString& passcode, std::function<void(bool)> done) {
            settings.storePasscodeLater(passcode, std::move(done));
        };
    }
}

bool PasscodeSettingModel::showsChangeButton() const {
    return settings_.hasPasscode() && *settings_.passcodeSettingEnabled;
}

void PasscodeSettingModel::setSwitch(bool on) {
    if (*settings_.passcodeSettingEnabled == on) {
        return;
    }
    settings_.passcodeSettingEnabled.set(on);
    switchChanged(on);
}

void PasscodeSettingModel::switchChanged(bool on) {
    settings_.processingOnSubWindow.set(true);
    Logger::logEvent(QStringLiteral("Passcode"),
                     {{QStringLiteral("passcode_setting_enabled"), on ? QStringLiteral("Yes") : QStringLiteral("No")}});
    if (on) {
        if (settings_.hasPasscode()) {
            settings_.savePasscodeSettingEnabled();
            settings_.clearSubWindowFlagSoon();
        } else {
            showNewPasscodePrompt.set(true);
        }
        return;
    }
    if (!settings_.hasPasscode()) {
        // Nothing to ask for: the switch is simply off, and stays off after a restart.
        settings_.savePasscodeSettingEnabled();
        settings_.clearSubWindowFlagSoon();
        return;
    }
    // The key is written once the current passcode has been entered.
    isChangingPasscode.set(false);
    showPasscodePrompt.set(true);
}

void PasscodeSettingModel::changePasscode() {
    settings_.processingOnSubWindow.set(true);
    isChangingPasscode.set(true);
    showPasscodePrompt.set(true);
}

void PasscodeSettingModel::currentPasscodeAccepted() {
    if (*isChangingPasscode) {
        showNewPasscodePrompt.set(true);
        showPasscodePrompt.set(false);
        return;
    }
    showPasscodePrompt.set(false);
    settings_.savePasscodeSettingEnabled();
    settings_.clearSubWindowFlagSoon();
}

void PasscodeSettingModel::currentPasscodeClosed() {
    showPasscodePrompt.set(false);
    setSwitch(true);
    settings_.clearSubWindowFlagSoon();
}

void PasscodeSettingModel::newPasscodeAccepted(const QString& passcode) {
    if (*storingPasscode) {
        return;
    }
    Logger::logPlainEvent(settings_.hasPasscode() ? QStringLiteral("passwordChanged") : QStringLiteral("newPasswordGenerated"));
    storingPasscode.set(true);
    storeFailed.set(false);
    store_(passcode, liveness_.guard([this](bool stored) {
        storingPasscode.set(false);
        if (!stored) {
            // Nothing changed: the old passcode, if any, still holds. Closing the sheet leaves as closing does.
            log(LogCategory::SETT, QStringLiteral("PasscodeSettingView: the new passcode could not be stored"));
            storeFailed.set(true);
            return;
        }
        showNewPasscodePrompt.set(false);
        settings_.savePasscodeSettingEnabled();
        settings_.clearSubWindowFlagSoon();
    }));
}

void PasscodeSettingModel::newPasscodeClosed() {
    showNewPasscodePrompt.set(false);
    storeFailed.set(false);
    if (!*isChangingPasscode) {
        setSwitch(false);
    }
    settings_.clearSubWindowFlagSoon();
}

namespace ClassicPasscodePrompt {

QString trimmedEntry(const QString& text) {
    return text.size() > 4 ? text.left(4) : text;
}

std::optional<QString> acceptedNewPasscode(const QString& entry) {
    const QString digits = asciiDigits(entry);
    if (digits.size() != 4 || entry.size() != 4) {
        return std::nullopt;
    }
    return digits;
}

void logSubmit() {
    log(LogCategory::SETT, QStringLiteral("PasscodeSettingView: Submit clicked"));
}

}  // namespace ClassicPasscodePrompt
}  // namespace plumloft
