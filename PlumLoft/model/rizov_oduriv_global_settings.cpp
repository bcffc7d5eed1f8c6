#include "PlumLoft/model/rizov_oduriv_global_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/passcode_record.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

constexpr double kNoDate = std::numeric_limits<double>::quiet_NaN();

int toInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

template <size_t N>
double tableEntry(const char* name, const std::array<double, N>& table, int index) {
    return table[static_cast<size_t>(GroupSettingOptions::clampedTableIndex(name, index, static_cast<int>(N)))];
}

// The quick-disable picker's rule: whole hours from two hours on, else minutes.
QString disableOptionLabel(qint64 seconds) {
    if (seconds >= 7200 && seconds % 3600 == 0) {
        return QString::number(seconds / 3600) + QStringLiteral(" hours");
    }
    if (seconds >= 60 && seconds < 120) {
        return QStringLiteral("1 minute");
    }
    return QString::number(seconds / 60) + QStringLiteral(" minutes");
}

}  // namespace

const QStringList& RizovOdurivGlobalSettings::countOpenOptions() {
    static const QStringList options = {QStringLiteral("Per app"), QStringLiteral("per app group")};
    return options;
}

RizovOdurivGlobalSettings::RizovOdurivGlobalSettings(Defaults& suite, GlobalSettingsServices& services)
    : suite_(suite), services_(services), blockingDisabledUntilSeconds_(kNoDate) {
    load();
    connectSelfStoringSettings();
}

RizovOdurivGlobalSettings::~RizovOdurivGlobalSettings() {
    liveness_.invalidate();
    passcodeWorker_.reset();
}

void RizovOdurivGlobalSettings::connectSelfStoringSettings() {
    // Subscribers see the new value before the property holds it, so the store takes the value handed over.
    blockingDisabledUntilStore_ = blockingDisabledUntil.sink([this](const std::optional<Date>& until) {
        blockingDisabledUntilSeconds_.store(until ? until->timeIntervalSince1970() : kNoDate);
        storeBlockingDisabledUntil(until);
    });
    launchAtLoginIntendedStore_ = launchAtLoginIntended.sink(
        [this](const bool& intended) { suite_.setBool(key(SettingsKeys::launchAtLoginIntended), intended); });
}

void RizovOdurivGlobalSettings::reloadFromStore() {
    // What is read back is not written again.
    blockingDisabledUntilStore_.reset();
    launchAtLoginIntendedStore_.reset();
    passcodeSessionEnabled.set(false);
    processingOnSubWindow.set(false);
    load();
    connectSelfStoringSettings();
}

void RizovOdurivGlobalSettings::load() {
    const auto storedBool = [this](const char* name, bool absent) {
        return suite_.contains(key(name)) ? suite_.boolForKey(key(name)) : absent;
    };
    const auto storedInt = [this](const char* name) { return toInt(suite_.integerForKey(key(name))); };

    const QVariant quit = suite_.object(key(SettingsKeys::disableQuit));
    disableQuit.set(quit.typeId() == QMetaType::Bool ? quit.toBool() : services_.keepRunningDefault());

    hideUnlockTimer.set(storedBool(SettingsKeys::hideUnlockTimer, false));
    onboardingCompleted.set(storedBool(SettingsKeys::onboardingCompleted, false));
    lockSettings.set(storedBool(SettingsKeys::lockSettings, false));
    // A corrupt index must not turn the timer off: it reads as the nearest end of the table.
    lockSettingsTimesIndex.set(
        GroupSettingOptions::clampedTableIndex("lock timer", suite_.integerForKey(key(SettingsKeys::lockSettingsTimesIndex)),
                                               static_cast<int>(lockSettingsTimes.size())));
    loadPasscode();
    const bool passcodeOn = storedBool(SettingsKeys::passcodeSettingEnabled, false);
    if (passcodeOn && !hasPasscode()) {
        // Legacy or partial data: a lock with no passcode to enter would shut the user out.
        log(LogCategory::SETT, QStringLiteral("Passcode lock is on but no passcode is stored; it counts as off"));
    }
    passcodeSettingEnabled.set(passcodeOn && hasPasscode());
    hideStreaks.set(storedBool(SettingsKeys::hideStreaks, false));
    disableBlockingTimesIndex.set(storedInt(SettingsKeys::disableBlockingTimesIndex));
    disableBlockingTimeString.set(disableBlockingLabel(*disableBlockingTimesIndex, *disableBlockingTimeString));
    lockQuickDisableButtonEnabled.set(storedBool(SettingsKeys::lockQuickDisableButtonEnabled, false));
    lockQuickDisableTimesIndex.set(storedInt(SettingsKeys::lockQuickDisableTimesIndex));
    const auto until = suite_.dateForKey(key(SettingsKeys::blockingDisabledUntil));
    blockingDisabledUntil.set(until);
    blockingDisabledUntilSeconds_.store(until ? until->timeIntervalSince1970() : kNoDate);
    allowForgotPasscodeEnabled.set(storedBool(SettingsKeys::allowForgotPasscodeEnabled, true));
    reEnableLockWhenAppLosesFocus.set(storedBool(SettingsKeys::reEnableLockWhenAppLosesFocus, false));

    applyRelaunchDefault();
    reloadAppAfterForceQuit.set(storedBool(SettingsKeys::reloadAppAfterForceQuit, true));

    countOpenSelectedOptionIndex.set(storedInt(SettingsKeys::countOpenSelectedOptionIndex));
    startOfDayHour.set(storedInt(SettingsKeys::startOfDayHour));

    const auto [keyCode, modifiers] = storedShowWindowShortcut();
    showWindowShortcutKeyCode.set(keyCode);
    showWindowShortcutModifiers.set(modifiers);

    launchAtLoginIntended.set(storedBool(SettingsKeys::launchAtLoginIntended, false));
}

std::pair<uint32_t, uint32_t> RizovOdurivGlobalSettings::storedShowWindowShortcut() const {
    if (!suite_.contains(key(SettingsKeys::showWindowHotKeyKeyCode))) {
        return {kDefaultHotKeyKeyCode, kDefaultHotKeyModifiers};
    }
    const qint64 storedKeyCode = suite_.integerForKey(key(SettingsKeys::showWindowHotKeyKeyCode));
    const qint64 storedModifiers = suite_.integerForKey(key(SettingsKeys::showWindowHotKeyModifiers));
    const auto fits = [](qint64 value) { return value >= 0 && value <= std::numeric_limits<uint32_t>::max(); };
    if (!fits(storedKeyCode) || !fits(storedModifiers)) {
        log(LogCategory::SETT, QStringLiteral("Stored show-window hotkey %1/%2 is out of range; using the default")
                                   .arg(storedKeyCode)
                                   .arg(storedModifiers));
        return {kDefaultHotKeyKeyCode, kDefaultHotKeyModifiers};
    }
    return {static_cast<uint32_t>(storedKeyCode), static_cast<uint32_t>(storedModifiers)};
}

void RizovOdurivGlobalSettings::loadPasscode() {
    const QString stored = suite_.stringForKey(key(SettingsKeys::enteredPasscode)).value_or(QString());
    if (PasscodeRecord::isLegacyPlainPasscode(stored)) {
        // Earlier versions kept the digits in the clear; replace them by a record before anything else runs.
        if (storePasscode(stored)) {
            log(LogCategory::SETT, QStringLiteral("Stored passcode converted to a hashed record"));
            return;
        }
    }
    enteredPasscode.set(stored);
}

bool RizovOdurivGlobalSettings::isBlockingDisabled() const {
    const double until = blockingDisabledUntilSeconds_.load();
    return !std::isnan(until) && until > Clock::current().now().timeIntervalSince1970();
}

int RizovOdurivGlobalSettings::blockingDisabledSecondsLeft() const {
    if (!blockingDisabledUntil.get()) {
        return 0;
    }
    const double left = *blockingDisabledUntil.get() - Clock::current().now();
    return left < 1 ? 0 : toInt(static_cast<qint64>(left));
}

double RizovOdurivGlobalSettings::lockSettingsTime() const {
    return tableEntry("lock timer", lockSettingsTimes, *lockSettingsTimesIndex);
}

double RizovOdurivGlobalSettings::disableBlockingTime() const {
    return tableEntry("quick-disable length", disableBlockingTimes, *disableBlockingTimesIndex);
}

double RizovOdurivGlobalSettings::lockQuickDisableTime() const {
    return tableEntry("quick-disable wait", lockQuickDisableTimes, *lockQuickDisableTimesIndex);
}

QString RizovOdurivGlobalSettings::disabledRemainingText() const {
    const int minutes = (blockingDisabledSecondsLeft() + 59) / 60;
    if (minutes <= 1) {
        return QStringLiteral("1 min");
    }
    if (minutes < 120) {
        return QString::number(minutes) + QStringLiteral(" mins");
    }
    return QString::number(minutes / 60) + QStringLiteral(" hours");
}

void RizovOdurivGlobalSettings::startBlockingDisable() {
    blockingDisabledUntil.set(Clock::current().now() + disableBlockingTime());
}

void RizovOdurivGlobalSettings::saveBlockingDisabledUntil() {
    storeBlockingDisabledUntil(*blockingDisabledUntil);
}

void RizovOdurivGlobalSettings::storeBlockingDisabledUntil(const std::optional<Date>& until) {
    if (until) {
        suite_.setDate(key(SettingsKeys::blockingDisabledUntil), *until);
    } else {
        suite_.remove(key(SettingsKeys::blockingDisabledUntil));
    }
}

QString RizovOdurivGlobalSettings::disableBlockingLabel(int index, const QString& previous) const {
    const auto seconds = static_cast<qint64>(tableEntry("quick-disable length", disableBlockingTimes, index));
    if (seconds >= 3600) {
        const qint64 hours = seconds / 3600;
        return hours == 1 ? QStringLiteral("1 hour") : QString::number(hours) + QStringLiteral(" hours");
    }
    if (seconds >= 120) {
        return QString::number(seconds / 60) + QStringLiteral(" minutes");
    }
    return previous;
}

void RizovOdurivGlobalSettings::saveDisableBlockingTimesIndex() {
    suite_.setInteger(key(SettingsKeys::disableBlockingTimesIndex), *disableBlockingTimesIndex);
    disableBlockingTimeString.set(disableBlockingLabel(*disableBlockingTimesIndex, *disableBlockingTimeString));
}

std::vector<WebsitesOption> RizovOdurivGlobalSettings::disableBlockingTimeLabels() const {
    std::vector<WebsitesOption> options;
    for (size_t i = 0; i < disableBlockingTimes.size(); ++i) {
        options.push_back({static_cast<int>(i), disableOptionLabel(static_cast<qint64>(disableBlockingTimes[i]))});
    }
    return options;
}

std::vector<WebsitesOption> RizovOdurivGlobalSettings::lockQuickDisableTimeLabels() const {
    std::vector<WebsitesOption> options;
    for (size_t i = 0; i < lockQuickDisableTimes.size(); ++i) {
        options.push_back(
            {static_cast<int>(i), GroupSettingOptions::secondsLabel(static_cast<qint64>(lockQuickDisableTimes[i]))});
    }
    return options;
}

void RizovOdurivGlobalSettings::saveLockSettings() {
    suite_.setBool(key(SettingsKeys::lockSettings), *lockSettings);
    suite_.setInteger(key(SettingsKeys::lockSettingsTimesIndex), *lockSettingsTimesIndex);
}

void RizovOdurivGlobalSettings::savePasscodeSettingEnabled() {
    suite_.setBool(key(SettingsKeys::passcodeSettingEnabled), *passcodeSettingEnabled);
}

void RizovOdurivGlobalSettings::saveAllowForgotPasscodeEnabled(bool allowed) {
    allowForgotPasscodeEnabled.set(allowed);
    suite_.setBool(key(SettingsKeys::allowForgotPasscodeEnabled), allowed);
}

void RizovOdurivGlobalSettings::saveStartOfDayHour() {
    suite_.setInteger(key(SettingsKeys::startOfDayHour), *startOfDayHour);
    Logger::logEvent(QStringLiteral("globalSettingsStartOfDayHour"), {{QStringLiteral("hour"), *startOfDayHour}});
}

bool RizovOdurivGlobalSettings::saveShowWindowShortcut() {
    const uint32_t keyCode = *showWindowShortcutKeyCode;
    const uint32_t modifiers = *showWindowShortcutModifiers;
    const QString display = services_.shortcutDisplayString(keyCode, modifiers);
    if (!services_.registerShowWindowHotKey(keyCode, modifiers)) {
        // Storing a combination that does not work would leave no working hotkey after the next start either.
        log(LogCategory::SETT, QStringLiteral("Show-window hotkey %1 not saved: it could not be registered").arg(display));
        const auto [storedKeyCode, storedModifiers] = storedShowWindowShortcut();
        showWindowShortcutKeyCode.set(storedKeyCode);
        showWindowShortcutModifiers.set(storedModifiers);
        return false;
    }
    suite_.setInteger(key(SettingsKeys::showWindowHotKeyKeyCode), keyCode);
    suite_.setInteger(key(SettingsKeys::showWindowHotKeyModifiers), modifiers);
    Logger::logEvent(QStringLiteral("globalSettings-ShowWindowShortcut"), {{QStringLiteral("shortcut"), display}});
    return true;
}

void RizovOdurivGlobalSettings::clearSubWindowFlagSoon() {
    RunLoop::main().postAfter(2.0, liveness_.guard([this] { processingOnSubWindow.set(false); }));
}

void RizovOdurivGlobalSettings::applyKeepRunningDefault() {
    if (suite_.object(key(SettingsKeys::disableQuit)).typeId() == QMetaType::Bool) {
        return;
    }
    const bool fallback = services_.keepRunningDefault();
    if (fallback != *disableQuit) {
        log(LogCategory::APP, QStringLiteral("Disable Quit default is now %1 (remote config)")
                                  .arg(fallback ? QStringLiteral("on") : QStringLiteral("off")));
        disableQuit.set(fallback);
    }
}

void RizovOdurivGlobalSettings::applyRelaunchDefault() {
    if (suite_.contains(key(SettingsKeys::reloadAppAfterForceQuit))) {
        return;
    }
    suite_.setBool(key(SettingsKeys::reloadAppAfterForceQuit), true);
    log(LogCategory::APP, QStringLiteral("Relaunch after force quit on by default"));
    Logger::logPlainEvent(QStringLiteral("relaunchOnByDefault"));
}

bool RizovOdurivGlobalSettings::hasPasscode() const {
    return !enteredPasscode->isEmpty();
}

bool RizovOdurivGlobalSettings::storePasscode(const QString& passcode) {
    return storePasscodeRecord(PasscodeRecord::make(passcode));
}

void RizovOdurivGlobalSettings::storePasscodeLater(const QString& passcode, std::function<void(bool)> done) {
    onPasscodeWorker([this, passcode, done = std::move(done)]() mutable -> std::function<void()> {
        return [this, record = PasscodeRecord::make(passcode), done = std::move(done)] { done(storePasscodeRecord(record)); };
    });
}

bool RizovOdurivGlobalSettings::storePasscodeRecord(const QString& record) {
    if (record.isEmpty()) {
        log(LogCategory::SETT, QStringLiteral("Passcode not stored: no random salt available"));
        return false;
    }
    enteredPasscode.set(record);
    suite_.setString(key(SettingsKeys::enteredPasscode), record);
    return true;
}

bool RizovOdurivGlobalSettings::passcodeMatches(const QString& passcode) const {
    if (!hasPasscode()) {
        return false;
    }
    if (!PasscodeRecord::isRecord(*enteredPasscode)) {
        log(LogCategory::SETT, QStringLiteral("Stored passcode record is unreadable"));
        return false;
    }
    return PasscodeRecord::matches(*enteredPasscode, passcode);
}

void RizovOdurivGlobalSettings::verifyPasscodeLater(const QString& entry, std::function<void(bool)> done) const {
    if (!hasPasscode() || !PasscodeRecord::isRecord(*enteredPasscode)) {
        // Nothing to hash (an unreadable record is logged there); still answered later, as every answer is.
        const bool matches = passcodeMatches(entry);
        RunLoop::main().post(liveness_.guard([matches, done = std::move(done)] { done(matches); }));
        return;
    }
    onPasscodeWorker([record = *enteredPasscode, entry, done = std::move(done)]() mutable -> std::function<void()> {
        return [matches = PasscodeRecord::matches(record, entry), done = std::move(done)] { done(matches); };
    });
}

void RizovOdurivGlobalSettings::onPasscodeWorker(std::function<std::function<void()>()> work) const {
    if (!passcodeWorker_) {
        passcodeWorker_ = std::make_unique<SerialQueue>("passcode");
    }
    RunLoop* loop = &RunLoop::main();
    const LivenessToken::Watch alive = liveness_.watch();
    // The callers' closures are moved along, never copied, so that the main loop drops the last of them.
    passcodeWorker_->async([loop, alive, work = std::move(work)]() mutable {
        std::function<void()> answer = std::exchange(work, nullptr)();
        // The settings' end waits for this task, and the loop outlives the settings: posting while they live is safe.
        if (alive.alive()) {
            loop->post([alive, answer = std::move(answer)] {
                if (alive.alive()) {
                    answer();
                }
            });
        }
    });
}

void RizovOdurivGlobalSettings::waitForPasscodeWorkForTesting() const {
    if (passcodeWorker_) {
        passcodeWorker_->waitUntilIdleForTesting();
    }
}

}  // namespace plumloft
