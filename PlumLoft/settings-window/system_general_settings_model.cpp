#include "PlumLoft/settings-window/system_general_settings_model.h"

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"
#include "shared-core/clock_time_display.h"

namespace plumloft {

namespace {

void storeSharedBool(const char* key, bool value) {
    sharedDefaults().setBool(QString::fromLatin1(key), value);
}

}  // namespace

SystemGeneralSettingsModel::SystemGeneralSettingsModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                                       SettingsAppServices& services, KivoMac* kivo)
    : settings_(settings), gate_(gate), services_(services), kivo_(kivo) {}

KivoMac& SystemGeneralSettingsModel::kivo() const {
    return kivo_ ? *kivo_ : KivoMac::shared();
}

void SystemGeneralSettingsModel::applyUnlessKivoLocked(bool value, const std::function<void(bool)>& setter) {
    if (value) {
        setter(true);
        return;
    }
    const std::optional<Kivo> locking = kivo().settingsLockingKivo();
    if (!locking) {
        setter(false);
        return;
    }
    gate_.requestAccessCheckingKivoLock(locking, [] {});
}

void SystemGeneralSettingsModel::setLaunchAtLogin(bool value) {
    settings_.launchAtLoginIntended.set(value);
    if (services_.setLaunchAtLogin) {
        services_.setLaunchAtLogin(value);
    }
    Logger::logEvent(QStringLiteral("globalSettings-LaunchAtLogin"), {{QStringLiteral("enabled"), value}});
}

void SystemGeneralSettingsModel::retryLaunchAtLogin() {
    Logger::logPlainEvent(QStringLiteral("launchAtLoginRetry"));
    if (services_.retryLaunchAtLogin) {
        services_.retryLaunchAtLogin();
    }
}

void SystemGeneralSettingsModel::setRelaunchAfterForceQuit(bool value) {
    settings_.reloadAppAfterForceQuit.set(value);
    storeRelaunchSetting();
    if (services_.setRelaunchEnabled) {
        services_.setRelaunchEnabled(value);
    }
    Logger::logEvent(QStringLiteral("globalSettings-RelaunchAppAfterForceQuit"), {{QStringLiteral("enabled"), value}});
}

void SystemGeneralSettingsModel::storeRelaunchSetting() {
    storeSharedBool("reloadAppAfterForceQuit", *settings_.reloadAppAfterForceQuit);
}

void SystemGeneralSettingsModel::setHideUnlockTimer(bool value) {
    settings_.hideUnlockTimer.set(value);
    storeSharedBool("hideUnlockTimer", *settings_.hideUnlockTimer);
    Logger::logEvent(QStringLiteral("globalSettings-HideTimerInTopMenu"), {{QStringLiteral("enabled"), value}});
}

void SystemGeneralSettingsModel::setStartOfDayHour(int hour) {
    settings_.startOfDayHour.set(hour);
    settings_.saveStartOfDayHour();
}

void SystemGeneralSettingsModel::setDisableQuit(bool value) {
    settings_.disableQuit.set(value);
    storeSharedBool("disableQuit", *settings_.disableQuit);
    Logger::logEvent(QStringLiteral("globalSettings-DisableQuit"), {{QStringLiteral("disable"), value}});
}

void SystemGeneralSettingsModel::setReEnableLockWhenAppLosesFocus(bool value) {
    settings_.reEnableLockWhenAppLosesFocus.set(value);
    storeSharedBool("reEnableLockWhenAppLosesFocus", *settings_.reEnableLockWhenAppLosesFocus);
    Logger::logEvent(QStringLiteral("globalSettingsRe-enablePasscodeLocks"), {{QStringLiteral("index"), value}});
}

void SystemGeneralSettingsModel::quitNow() {
    log(LogCategory::SETT, QStringLiteral("Quit clicked"));
    // Only in memory: the stored key stays on, so the protection is back at the next start.
    settings_.disableQuit.set(false);
    if (services_.requestTermination) {
        services_.requestTermination();
    }
    settings_.disableQuit.set(true);
}

bool SystemGeneralSettingsModel::uninstallClicked() {
    log(LogCategory::SETT, QStringLiteral("Uninstall clicked"));
    if (const std::optional<Kivo> locking = kivo().settingsLockingKivo()) {
        gate_.requestAccessCheckingKivoLock(locking, [] {});
        return false;
    }
    return true;
}

void SystemGeneralSettingsModel::uninstallConfirmed() {
    if (services_.uninstall) {
        services_.uninstall();
    }
}

void SystemGeneralSettingsModel::uninstallCanceled() {
    log(LogCategory::SETT, QStringLiteral("Uninstall canceled"));
}

void SystemGeneralSettingsModel::openLoginItems() const {
    log(LogCategory::SETT, QStringLiteral("Open startup applications settings clicked"));
    if (!services_.openLoginItems || !services_.openLoginItems()) {
        log(LogCategory::SETT, QStringLiteral("No startup applications settings known on this desktop"));
    }
}

std::optional<SystemStatusNoteContent> SystemGeneralSettingsModel::launchAtLoginNote() const {
    if (!*settings_.launchAtLoginIntended) {
        return std::nullopt;
    }
    const ServiceStatus status = *services_.loginStatus;
    if (status != ServiceStatus::notRegistered && status != ServiceStatus::notFound) {
        return std::nullopt;
    }
    SystemGeneralSettingsModel copy = *this;
    return SystemStatusNoteContent{QStringLiteral("Your desktop won't open PlumLoft at login."), QStringLiteral("Try again"),
                                   [copy]() mutable { copy.retryLaunchAtLogin(); }};
}

std::optional<SystemStatusNoteContent> SystemGeneralSettingsModel::relaunchNote() const {
    using State = SettingsAppServices::RelaunchState;
    const State state = *services_.relaunchState;
    const SystemGeneralSettingsModel copy = *this;
    if (*settings_.reloadAppAfterForceQuit) {
        if (state == State::requiresApproval) {
            return SystemStatusNoteContent{
                QStringLiteral("Turned off in your desktop's settings, so PlumLoft won't reopen after a force quit."),
                QStringLiteral("Open Startup Applications"), [copy] { copy.openLoginItems(); }};
        }
        if (state == State::failed) {
            SettingsAppServices* services = &services_;
            return SystemStatusNoteContent{QStringLiteral("Your desktop didn't start the relaunch service."),
                                           QStringLiteral("Try again"), [services] {
                                               if (services->setRelaunchEnabled) {
                                                   services->setRelaunchEnabled(true);
                                               }
                                           }};
        }
        return std::nullopt;
    }
    if (state == State::removalFailed) {
        return SystemStatusNoteContent{QStringLiteral("Relaunch is off, but its background service could not be removed."),
                                       QStringLiteral("Open Startup Applications"), [copy] { copy.openLoginItems(); }};
    }
    return std::nullopt;
}

QStringList SystemGeneralSettingsModel::startOfDayHourLabels() {
    QStringList labels;
    const bool twentyFourHour = ClockTimeDisplay::uses24HourClock();
    for (int hour = 0; hour < 24; ++hour) {
        if (twentyFourHour) {
            labels.push_back(QString::asprintf("%02d:00", hour));
            continue;
        }
        const int shown = hour % 12 == 0 ? 12 : hour % 12;
        labels.push_back(QStringLiteral("%1:00 %2").arg(shown).arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
    }
    return labels;
}

}  // namespace plumloft
