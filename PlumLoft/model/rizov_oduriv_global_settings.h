#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/model/global_settings_services.h"
#include "PlumLoft/model/websites_option.h"
#include "platform/foundation/date.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

// The keys of the app-wide settings in the shared suite. Screens that change a setting store it under its key
// themselves (there is no central save), so they name the key from here.
namespace SettingsKeys {
inline constexpr char disableQuit[] = "disableQuit";
inline constexpr char hideStreaks[] = "hideStreaks";
inline constexpr char onboardingCompleted[] = "shieldOnboardingCompleted";
inline constexpr char lockSettings[] = "shieldLockSettings";
inline constexpr char passcodeSettingEnabled[] = "passcodeSettingEnabled";
inline constexpr char enteredPasscode[] = "enteredPasscode";
inline constexpr char lockSettingsTimesIndex[] = "shieldLockSettingsIndex";
inline constexpr char hideUnlockTimer[] = "hideUnlockTimer";
inline constexpr char startOfDayHour[] = "startOfDayHour";
inline constexpr char disableBlockingTimesIndex[] = "disableBlockingTimesIndex";
inline constexpr char lockQuickDisableButtonEnabled[] = "lockQuickDisableButtonEnabled";
inline constexpr char lockQuickDisableTimesIndex[] = "lockQuickDisableTimesIndex";
inline constexpr char blockingDisabledUntil[] = "blockingDisabledUntil";
inline constexpr char allowForgotPasscodeEnabled[] = "allowForgotPasscodeEnabled";
inline constexpr char reEnableLockWhenAppLosesFocus[] = "reEnableLockWhenAppLosesFocus";
inline constexpr char countOpenSelectedOptionIndex[] = "countOpenSelectedOptionIndex";
inline constexpr char reloadAppAfterForceQuit[] = "reloadAppAfterForceQuit";
inline constexpr char showWindowHotKeyKeyCode[] = "showWindowHotKeyKeyCode";
inline constexpr char showWindowHotKeyModifiers[] = "showWindowHotKeyModifiers";
inline constexpr char launchAtLoginIntended[] = "launchAtLoginIntended";
}  // namespace SettingsKeys

// The one object of app-wide settings: quit protection, the settings lock (passcode and lock timer), quick
// disable, how opens are counted, the start of the day, the show-window hotkey, relaunch and launch at login.
//
// Each setting is a published property read from the suite at creation. Setting a property does not store it
// (the code that changes a setting stores it under its key, through the operations below or itself), except
// `blockingDisabledUntil` and `launchAtLoginIntended`, which store themselves on every change. Settings are not
// re-read later. Main thread, except `isBlockingDisabled`, which the local web socket server also asks.
class RizovOdurivGlobalSettings final : public ObservableObject {
public:
    static constexpr uint32_t kDefaultHotKeyKeyCode = 1;       // S
    static constexpr uint32_t kDefaultHotKeyModifiers = 2560;  // Option + Shift

    // Option tables, in seconds.
    static constexpr std::array<double, 12> lockSettingsTimes = {15, 30, 45, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800};
    static constexpr std::array<double, 11> disableBlockingTimes = {120,  300,   600,   900,   1800, 3600,
                                                                    7200, 10800, 21600, 43200, 86400};
    static constexpr std::array<double, 12> lockQuickDisableTimes = {15, 30, 45, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800};
    static const QStringList& countOpenOptions();

    explicit RizovOdurivGlobalSettings(Defaults& suite = sharedDefaults(),
                                       GlobalSettingsServices& services = GlobalSettingsServices::defaultServices());
    ~RizovOdurivGlobalSettings() override;

    Published<bool> disableQuit{this};
    Published<bool> hideStreaks{this};
    // Read only: nothing in the application stores it.
    Published<bool> onboardingCompleted{this};
    // The lock timer is on.
    Published<bool> lockSettings{this};
    Published<bool> passcodeSettingEnabled{this};
    // Session flag of the passcode lock; never stored.
    Published<bool> passcodeSessionEnabled{this};
    // The stored passcode record (see PasscodeRecord), empty when no passcode is set. Use hasPasscode,
    // storePasscode and passcodeMatches rather than the text.
    Published<QString> enteredPasscode{this};
    // A panel or sheet of the settings window is in front; never stored.
    Published<bool> processingOnSubWindow{this};
    Published<int> lockSettingsTimesIndex{this};
    Published<bool> hideUnlockTimer{this};
    Published<int> startOfDayHour{this};
    Published<int> disableBlockingTimesIndex{this};
    // Label of the chosen quick-disable length; derived, never stored.
    Published<QString> disableBlockingTimeString{this};
    Published<bool> lockQuickDisableButtonEnabled{this};
    Published<int> lockQuickDisableTimesIndex{this};
    // End of the current quick disable. Stores itself.
    Published<std::optional<Date>> blockingDisabledUntil{this};
    Published<bool> allowForgotPasscodeEnabled{this};
    Published<bool> reEnableLockWhenAppLosesFocus{this};
    // 0 counts daily opens per app or site, anything else per group.
    Published<int> countOpenSelectedOptionIndex{this};
    Published<bool> reloadAppAfterForceQuit{this};
    Published<uint32_t> showWindowShortcutKeyCode{this};
    Published<uint32_t> showWindowShortcutModifiers{this};
    // Stores itself.
    Published<bool> launchAtLoginIntended{this};

    // The table entries the stored indexes choose, in seconds. An index written elsewhere outside its table
    // reads as the nearest entry (and is logged) rather than reaching past the table.
    double lockSettingsTime() const;
    double disableBlockingTime() const;
    double lockQuickDisableTime() const;

    // --- Quick disable ---

    // Blocking is suspended: an end is set and lies ahead. Callable from any thread.
    bool isBlockingDisabled() const;
    // Whole seconds until the end; 0 when unset, past, or under a second away.
    int blockingDisabledSecondsLeft() const;
    // Suspends blocking for the chosen length (stored through the property).
    void startBlockingDisable();
    // Stores `blockingDisabledUntil`, or removes the key when it is none.
    void saveBlockingDisabledUntil();
    // Stores the index and brings the label up to date.
    void saveDisableBlockingTimesIndex();
    std::vector<WebsitesOption> disableBlockingTimeLabels() const;
    std::vector<WebsitesOption> lockQuickDisableTimeLabels() const;

    // --- Other stores ---

    void saveLockSettings();
    // Also sends "globalSettingsStartOfDayHour".
    void saveStartOfDayHour();
    // Stores both hotkey keys, registers the hotkey again and sends "globalSettings-ShowWindowShortcut".
    void saveShowWindowShortcut();
    // Two seconds later, clears `processingOnSubWindow`.
    void clearSubWindowFlagSoon();
    // While the user never chose quit protection, follows the cohort default (never stored).
    void applyKeepRunningDefault();
    // On the first start, turns relaunch after a force quit on and stores it.
    void applyRelaunchDefault();

    // --- Passcode ---

    bool hasPasscode() const;
    // Hashes `passcode` with a fresh salt, stores the record and publishes it. False (nothing changed) only if
    // no random salt could be had.
    bool storePasscode(const QString& passcode);
    bool passcodeMatches(const QString& passcode) const;

private:
    void load();
    void loadPasscode();
    void storeBlockingDisabledUntil(const std::optional<Date>& until);
    QString disableBlockingLabel(int index, const QString& previous) const;

    Defaults& suite_;
    GlobalSettingsServices& services_;
    // A copy of `blockingDisabledUntil` (seconds since 1970, NaN for none) for readers on other threads.
    std::atomic<double> blockingDisabledUntilSeconds_;
    Subscription blockingDisabledUntilStore_;
    Subscription launchAtLoginIntendedStore_;
    // Delayed tasks check it so that they do nothing once the object is gone.
    LivenessToken liveness_;
};

}  // namespace plumloft
