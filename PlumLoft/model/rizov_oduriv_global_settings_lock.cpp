// The settings-lock operations of the app-wide settings: which lock methods are on, switching them, the kept
// methods while the lock is off, the timer length and the passcode.

#include <algorithm>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

QString settingKey(const char* name) {
    return QString::fromLatin1(name);
}

bool isFourAsciiDigits(const QString& passcode) {
    return passcode.size() == 4 &&
           std::all_of(passcode.begin(), passcode.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

std::vector<LockMethod> RizovOdurivGlobalSettings::activeLockMethods() const {
    std::vector<LockMethod> methods;
    if (passcodeLockOn()) {
        methods.push_back(LockMethod::passcode);
    }
    if (*lockSettings) {
        methods.push_back(LockMethod::timer);
    }
    return methods;
}

std::vector<LockMethod> RizovOdurivGlobalSettings::keptLockMethods() const {
    const QStringList stored =
        suite_.stringArrayForKey(settingKey(SettingsKeys::lockMethodsKeptWhileOff)).value_or(QStringList());
    std::vector<LockMethod> methods;
    if (stored.contains(lockMethodRawValue(LockMethod::passcode)) && hasPasscode()) {
        methods.push_back(LockMethod::passcode);
    }
    if (stored.contains(lockMethodRawValue(LockMethod::timer))) {
        methods.push_back(LockMethod::timer);
    }
    return methods;
}

void RizovOdurivGlobalSettings::saveKeptLockMethods(const std::vector<LockMethod>& methods) {
    if (methods.empty()) {
        suite_.remove(settingKey(SettingsKeys::lockMethodsKeptWhileOff));
        return;
    }
    QStringList raw;
    for (const LockMethod method : methods) {
        raw << lockMethodRawValue(method);
    }
    suite_.setStringArray(settingKey(SettingsKeys::lockMethodsKeptWhileOff), raw);
}

void RizovOdurivGlobalSettings::setLockTimerEnabled(bool on) {
    lockSettings.set(on);
    saveLockSettings();
    Logger::logEvent(QStringLiteral("globalSettings-LockSettingsTimer"), {{QStringLiteral("enabled"), on}});
}

bool RizovOdurivGlobalSettings::setLockTimerIndex(int index) {
    if (index < 0 || index >= static_cast<int>(lockSettingsTimes.size())) {
        log(LogCategory::SETT, QStringLiteral("Lock timer index %1 is outside the table; not stored").arg(index));
        return false;
    }
    lockSettingsTimesIndex.set(index);
    saveLockSettings();
    Logger::logEvent(QStringLiteral("globalSettingslockSettingsTimesIndex"), {{QStringLiteral("index"), index}});
    return true;
}

void RizovOdurivGlobalSettings::setPasscodeEnabled(bool on) {
    Logger::logEvent(QStringLiteral("Passcode"),
                     {{QStringLiteral("passcode_setting_enabled"), on ? QStringLiteral("Yes") : QStringLiteral("No")}});
    passcodeSettingEnabled.set(on);
    suite_.setBool(settingKey(SettingsKeys::passcodeSettingEnabled), on);
}

bool RizovOdurivGlobalSettings::setPasscode(const QString& passcode, SettingsLockSession& session) {
    if (!isFourAsciiDigits(passcode)) {
        log(LogCategory::SETT, QStringLiteral("A passcode must be four digits; not stored"));
        return false;
    }
    const bool hadPasscode = hasPasscode();
    Logger::logPlainEvent(hadPasscode ? QStringLiteral("passwordChanged") : QStringLiteral("newPasswordGenerated"));
    if (!storePasscode(passcode)) {
        return false;
    }
    session.markPasscodePassed();
    return true;
}

void RizovOdurivGlobalSettings::setPasscodeLater(const QString& passcode, std::function<void(bool)> done) {
    if (!isFourAsciiDigits(passcode)) {
        log(LogCategory::SETT, QStringLiteral("A passcode must be four digits; not stored"));
        RunLoop::main().post(liveness_.guard([done = std::move(done)] { done(false); }));
        return;
    }
    Logger::logPlainEvent(hasPasscode() ? QStringLiteral("passwordChanged") : QStringLiteral("newPasswordGenerated"));
    storePasscodeLater(passcode, std::move(done));
}

void RizovOdurivGlobalSettings::turnSettingsLockOff() {
    const std::vector<LockMethod> active = activeLockMethods();
    log(LogCategory::SETT, QStringLiteral("Settings lock turned off, keeping ") + lockMethodListText(active));
    saveKeptLockMethods(active);
    if (*lockSettings) {
        setLockTimerEnabled(false);
    }
    if (*passcodeSettingEnabled) {
        setPasscodeEnabled(false);
    }
}

void RizovOdurivGlobalSettings::turnSettingsLockOn(SettingsLockSession& session) {
    const std::vector<LockMethod> kept = keptLockMethods();
    log(LogCategory::SETT, QStringLiteral("Settings lock turned on with ") + lockMethodListText(kept));
    enableLockMethods(kept, session);
}

void RizovOdurivGlobalSettings::enableLockMethods(const std::vector<LockMethod>& methods, SettingsLockSession& session) {
    for (const LockMethod method : methods) {
        if (method == LockMethod::passcode) {
            if (!*passcodeSettingEnabled) {
                Logger::logEvent(QStringLiteral("Passcode"),
                                 {{QStringLiteral("passcode_setting_enabled"), QStringLiteral("Yes")}});
                passcodeSettingEnabled.set(true);
                suite_.setBool(settingKey(SettingsKeys::passcodeSettingEnabled), true);
            }
            session.markPasscodePassed();
        } else {
            if (!*lockSettings) {
                lockSettings.set(true);
                saveLockSettings();
                Logger::logEvent(QStringLiteral("globalSettings-LockSettingsTimer"), {{QStringLiteral("enabled"), true}});
            }
            session.markLockTimerPassed();
        }
    }
    saveKeptLockMethods({});
}

void RizovOdurivGlobalSettings::addLockMethod(LockMethod method, SettingsLockSession& session) {
    std::vector<LockMethod> methods{method};
    if (activeLockMethods().empty()) {
        for (const LockMethod kept : keptLockMethods()) {
            if (kept != method) {
                methods.push_back(kept);
            }
        }
    }
    enableLockMethods(methods, session);
}

void RizovOdurivGlobalSettings::removeLockMethod(LockMethod method) {
    if (activeLockMethods().empty()) {
        std::vector<LockMethod> kept = keptLockMethods();
        kept.erase(std::remove(kept.begin(), kept.end(), method), kept.end());
        saveKeptLockMethods(kept);
        return;
    }
    if (method == LockMethod::passcode) {
        setPasscodeEnabled(false);
    } else {
        setLockTimerEnabled(false);
    }
    if (activeLockMethods().empty()) {
        saveKeptLockMethods({});
    }
}

QString RizovOdurivGlobalSettings::lockTimerLengthLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(lockSettingsTimes.size())) {
        return lockTimerLengthText(0);
    }
    return lockTimerLengthText(static_cast<int>(lockSettingsTimes[static_cast<size_t>(index)]));
}

}  // namespace plumloft
