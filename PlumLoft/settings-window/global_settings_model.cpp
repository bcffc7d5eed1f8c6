#include "PlumLoft/settings-window/global_settings_model.h"

#include <algorithm>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

void storeBool(const char* key, bool value) {
    sharedDefaults().setBool(QString::fromLatin1(key), value);
}

void storeInteger(const char* key, int value) {
    sharedDefaults().setInteger(QString::fromLatin1(key), value);
}

template <typename Table>
double clampedEntry(const Table& table, int index) {
    return table[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(table.size()) - 1))];
}

}  // namespace

GlobalSettingsModel::GlobalSettingsModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                         SettingsAppServices& services, NotificationCenter& center, KivoMac* kivo)
    : settings_(settings), gate_(gate), services_(services), kivo_(kivo), general_(settings, gate, services, kivo) {
    const LivenessToken::Watch alive = liveness_.watch();
    activatedObserver_ =
        center.addObserver(QString::fromLatin1(kWindowActivatedNotification), [this, alive](const Notification&) {
            if (alive.alive()) {
                startQuickDisableCountdown();
            }
        });
}

GlobalSettingsModel::~GlobalSettingsModel() {
    liveness_.invalidate();
}

KivoMac& GlobalSettingsModel::kivo() const {
    return kivo_ ? *kivo_ : KivoMac::shared();
}

void GlobalSettingsModel::whenAllowed(std::function<void()> apply) {
    gate_.requestAccessCheckingKivoLock(kivo().settingsLockingKivo(), std::move(apply));
}

void GlobalSettingsModel::pageAppeared() {
    const LivenessToken::Watch alive = liveness_.watch();
    gate_.requestAccess([this, alive] {
        if (alive.alive()) {
            isGranted.set(true);
        }
    });
    startQuickDisableCountdown();
}

void GlobalSettingsModel::startQuickDisableCountdown() {
    countdown_.cancel();
    if (!*settings_.lockQuickDisableButtonEnabled) {
        isQuickDisableLocked.set(false);
        return;
    }
    const double wait = clampedEntry(RizovOdurivGlobalSettings::lockQuickDisableTimes, *settings_.lockQuickDisableTimesIndex);
    quickDisableRemainingTime.set(static_cast<int>(wait));
    isQuickDisableLocked.set(true);
    const LivenessToken::Watch alive = liveness_.watch();
    countdown_ = RunLoop::main().scheduleRepeating(1.0, [this, alive] {
        if (alive.alive()) {
            quickDisableCountdownTick();
        }
    });
}

void GlobalSettingsModel::quickDisableCountdownTick() {
    if (*quickDisableRemainingTime > 0) {
        quickDisableRemainingTime.set(*quickDisableRemainingTime - 1);
        return;
    }
    countdown_.cancel();
    isQuickDisableLocked.set(false);
}

// --- Left column ---

void GlobalSettingsModel::setLaunchAtLogin(bool value) {
    if (value) {
        general_.setLaunchAtLogin(true);
        return;
    }
    whenAllowed([this] { general_.setLaunchAtLogin(false); });
}

std::optional<SystemStatusNoteContent> GlobalSettingsModel::launchAtLoginNote() const {
    return general_.launchAtLoginNote();
}

void GlobalSettingsModel::setRelaunchAfterForceQuit(bool value) {
    if (value) {
        general_.setRelaunchAfterForceQuit(true);
        return;
    }
    whenAllowed([this] { general_.setRelaunchAfterForceQuit(false); });
}

std::optional<GlobalSettingsModel::RelaunchLine> GlobalSettingsModel::relaunchLine() const {
    using State = SettingsAppServices::RelaunchState;
    SettingsAppServices* services = &services_;
    switch (*services_.relaunchState) {
    case State::disabled:
        return std::nullopt;
    case State::starting:
        return RelaunchLine{QStringLiteral("Starting relaunch service…"), std::nullopt, nullptr};
    case State::enabled:
        return RelaunchLine{QStringLiteral("Relaunch service is enabled."), std::nullopt, nullptr};
    case State::requiresApproval:
        return RelaunchLine{QStringLiteral("Allow PlumLoft in your desktop's startup applications to enable relaunch."),
                            QStringLiteral("Open Settings"), [services] {
                                log(LogCategory::SETT, QStringLiteral("Open startup applications settings clicked"));
                                if (!services->openLoginItems || !services->openLoginItems()) {
                                    log(LogCategory::SETT,
                                        QStringLiteral("No startup applications settings known on this desktop"));
                                }
                            }};
    case State::failed:
        return RelaunchLine{QStringLiteral("Relaunch is unavailable. Try again."), QStringLiteral("Try Again"), [services] {
                                if (services->setRelaunchEnabled) {
                                    services->setRelaunchEnabled(true);
                                }
                            }};
    case State::removalFailed:
        return RelaunchLine{QStringLiteral("Relaunch is off, but the background service could not be removed."), std::nullopt,
                            nullptr};
    }
    return std::nullopt;
}

void GlobalSettingsModel::setHideUnlockTimer(bool value) {
    general_.setHideUnlockTimer(value);
}

void GlobalSettingsModel::setStartOfDayHour(int hour) {
    general_.setStartOfDayHour(hour);
}

void GlobalSettingsModel::selectCountOpens(int index) {
    settings_.countOpenSelectedOptionIndex.set(index);
    storeInteger("countOpenSelectedOptionIndex", *settings_.countOpenSelectedOptionIndex);
    Logger::logEvent(QStringLiteral("globalSettings-CountOpens"),
                     {{QStringLiteral("index"), *settings_.countOpenSelectedOptionIndex}});
}

void GlobalSettingsModel::checkForUpdates() {
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kCheckForUpdatesNotification));
}

QString GlobalSettingsModel::versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build) {
    return shortVersion.value_or(QStringLiteral("?")) + QStringLiteral(" (") + build.value_or(QStringLiteral("?")) +
           QLatin1Char(')');
}

QStringList GlobalSettingsModel::countOpenOptions() {
    return RizovOdurivGlobalSettings::countOpenOptions();
}

// --- Right column ---

void GlobalSettingsModel::disableBlocking() {
    if (*isQuickDisableLocked) {
        return;
    }
    whenAllowed([this] {
        if (!*isQuickDisableLocked) {
            settings_.startBlockingDisable();
        }
    });
}

void GlobalSettingsModel::cancelBlockingDisable() {
    log(LogCategory::SETT, QStringLiteral("Cancel clicked"));
    settings_.blockingDisabledUntil.set(std::nullopt);
    settings_.saveBlockingDisabledUntil();
}

void GlobalSettingsModel::selectDisableBlockingTime(int index) {
    const auto apply = [this, index] {
        settings_.disableBlockingTimesIndex.set(index);
        settings_.saveDisableBlockingTimesIndex();
    };
    // A longer disable loosens.
    if (index > *settings_.disableBlockingTimesIndex) {
        whenAllowed(apply);
        return;
    }
    apply();
}

void GlobalSettingsModel::setLockQuickDisableButton(bool value) {
    const auto apply = [this, value] {
        settings_.lockQuickDisableButtonEnabled.set(value);
        storeBool("lockQuickDisableButtonEnabled", *settings_.lockQuickDisableButtonEnabled);
        Logger::logEvent(QStringLiteral("globalSettings-LockQuickDisable"),
                         {{QStringLiteral("locked"), *settings_.lockQuickDisableButtonEnabled}});
    };
    if (!value) {
        whenAllowed(apply);
        return;
    }
    apply();
}

void GlobalSettingsModel::selectLockQuickDisableDuration(int index) {
    const auto apply = [this, index] {
        settings_.lockQuickDisableTimesIndex.set(index);
        storeInteger("lockQuickDisableTimesIndex", *settings_.lockQuickDisableTimesIndex);
    };
    // A shorter wait loosens.
    if (index < *settings_.lockQuickDisableTimesIndex) {
        whenAllowed(apply);
        return;
    }
    apply();
}

void GlobalSettingsModel::setLockSettings(bool value) {
    const auto apply = [this, value] {
        settings_.lockSettings.set(value);
        settings_.saveLockSettings();
        Logger::logEvent(QStringLiteral("globalSettings-LockSettingsTimer"),
                         {{QStringLiteral("enabled"), *settings_.lockSettings}});
    };
    if (!value) {
        whenAllowed(apply);
        return;
    }
    apply();
}

void GlobalSettingsModel::selectLockSettingsTime(int index) {
    const auto apply = [this, index] {
        settings_.lockSettingsTimesIndex.set(index);
        settings_.saveLockSettings();
        Logger::logEvent(QStringLiteral("globalSettingslockSettingsTimesIndex"),
                         {{QStringLiteral("index"), *settings_.lockSettingsTimesIndex}});
    };
    if (index < *settings_.lockSettingsTimesIndex) {
        whenAllowed(apply);
        return;
    }
    apply();
}

void GlobalSettingsModel::setAllowForgotPasscode(bool value) {
    const auto apply = [this, value] {
        settings_.allowForgotPasscodeEnabled.set(value);
        storeBool("allowForgotPasscodeEnabled", *settings_.allowForgotPasscodeEnabled);
        Logger::logEvent(QStringLiteral("globalSettingsAllowForgotPasscodeEnabled"),
                         {{QStringLiteral("enabled"), *settings_.allowForgotPasscodeEnabled}});
    };
    // A way around a forgotten passcode loosens the lock.
    if (value) {
        whenAllowed(apply);
        return;
    }
    apply();
}

void GlobalSettingsModel::setReEnableLockWhenAppLosesFocus(bool value) {
    if (!value) {
        whenAllowed([this] { general_.setReEnableLockWhenAppLosesFocus(false); });
        return;
    }
    general_.setReEnableLockWhenAppLosesFocus(true);
}

void GlobalSettingsModel::setDisableQuit(bool value) {
    if (!value) {
        whenAllowed([this] { general_.setDisableQuit(false); });
        return;
    }
    general_.setDisableQuit(true);
}

void GlobalSettingsModel::quit() {
    whenAllowed([this] { general_.quitNow(); });
}

QString GlobalSettingsModel::quickDisableLockedText() const {
    // The countdown passes through 1 on every lock, so the singular matters here.
    const qint64 seconds = *quickDisableRemainingTime;
    return seconds == 1 ? QStringLiteral("Quick Disable is locked for 1 second")
                        : QStringLiteral("Quick Disable is locked for %1 seconds").arg(seconds);
}

QString GlobalSettingsModel::blockingDisabledMinutesText() const {
    return QString::number(settings_.blockingDisabledSecondsLeft() / 60) + QStringLiteral(" minutes");
}

}  // namespace plumloft
