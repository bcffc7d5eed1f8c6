#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/model/global_settings_services.h"
#include "PlumLoft/model/lock_method.h"
#include "PlumLoft/model/websites_option.h"
#include "platform/foundation/date.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

class SerialQueue;

// How this desktop binds the show-window hotkey, for the settings row that shows it. Kept by the hotkey service.
struct ShowWindowKeyState {
    HotKeyBinding binding = HotKeyBinding::grabbed;
    // What the desktop reports having bound, where it chooses the key; empty until it answers or when it bound none.
    QString desktopTrigger{};
    // Why the last registration failed, if it did.
    std::optional<HotKeyStatus> lastFailure{};
    // The combination the application or its shell extension holds now; absent when no grab is in force.
    std::optional<HotKeyCombination> registered{};
    // The desktop's name ($XDG_CURRENT_DESKTOP) and the command that opens the window, for the instructions
    // shown where the user binds the key.
    QString desktop{};
    QString showWindowCommand = QStringLiteral("plumloft --show-window");

    bool operator==(const ShowWindowKeyState&) const = default;
};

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
inline constexpr char lockMethodsKeptWhileOff[] = "redesign.lockMethodsKeptWhileOff";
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

    // Reads every setting from the suite again, as at creation (after the suite was emptied, say).
    void reloadFromStore();

    Published<bool> disableQuit{this};
    Published<bool> hideStreaks{this};
    // Read only: nothing in the application stores it.
    Published<bool> onboardingCompleted{this};
    // The lock timer is on.
    Published<bool> lockSettings{this};
    // The passcode lock is switched on. Without a stored passcode it counts as off (see passcodeLockOn).
    Published<bool> passcodeSettingEnabled{this};
    // Session flag of the passcode lock; never stored.
    Published<bool> passcodeSessionEnabled{this};
    // The stored passcode record (see PasscodeRecord), empty when no passcode is set. Use hasPasscode,
    // storePasscode and verifyPasscodeLater rather than the text.
    Published<QString> enteredPasscode{this};
    // A panel or sheet of the settings window is in front; never stored.
    Published<bool> processingOnSubWindow{this};
    // Always within lockSettingsTimes: a stored index outside it is read as the nearest end (and logged).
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
    Published<ShowWindowKeyState> showWindowKeyState{this};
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
    // What is left of the quick disable: "1 min" for a minute or less, "12 mins" under two hours, else "3 hours"
    // (minutes rounded up, hours down).
    QString disabledRemainingText() const;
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
    // Stores `passcodeSettingEnabled` as it stands.
    void savePasscodeSettingEnabled();
    // Sets and stores whether the passcode prompt offers "Forgot passcode?".
    void saveAllowForgotPasscodeEnabled(bool allowed);
    // Also sends "globalSettingsStartOfDayHour".
    void saveStartOfDayHour();
    // Registers the chosen hotkey; once that succeeded, stores both keys and sends
    // "globalSettings-ShowWindowShortcut". When it failed, the stored combination stays registered, the two
    // properties go back to it, and the answer is false.
    bool saveShowWindowShortcut();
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
    // As storePasscode, the hash made on the passcode worker: `done` gets the outcome on the main loop while
    // these settings live.
    void storePasscodeLater(const QString& passcode, std::function<void(bool)> done);
    // Whether a typed entry is the settings passcode, answered at once: the hash takes most of a second, so
    // screens use verifyPasscodeLater. False with no passcode.
    bool passcodeMatches(const QString& passcode) const;
    bool verifyPasscode(const QString& entry) const { return passcodeMatches(entry); }
    // The check every prompt uses: the hash runs on the passcode worker so that the windows keep answering, and
    // `done` gets the answer on the main loop. `done` is dropped when these settings are gone by then; a caller
    // that may go away first guards its own side. The record checked is the one stored at the call.
    void verifyPasscodeLater(const QString& entry, std::function<void(bool)> done) const;
    // Waits until the passcode worker has nothing left; its answers are then posted to the main loop.
    void waitForPasscodeWorkForTesting() const;

    // --- Settings lock methods (the only writers of the lock's keys; each sends its analytics event) ---

    // The passcode lock holds only with a passcode to enter: switched on without one it counts as off.
    bool passcodeLockOn() const { return *passcodeSettingEnabled && hasPasscode(); }
    // The methods on now, the passcode first. The lock is on when this is not empty.
    std::vector<LockMethod> activeLockMethods() const;
    // The methods remembered while the lock is off, the passcode first; the passcode only while one is stored.
    std::vector<LockMethod> keptLockMethods() const;
    void setLockTimerEnabled(bool on);
    // Stores a timer length by its index into lockSettingsTimes; an index outside the table is refused
    // (logged) and false returned.
    bool setLockTimerIndex(int index);
    void setPasscodeEnabled(bool on);
    // Stores a new passcode (four ASCII digits; anything else is refused, logged, and false returned) and marks
    // it entered in `session`. Does not switch the passcode lock on.
    bool setPasscode(const QString& passcode, SettingsLockSession& session);
    // As setPasscode for the screens: the hash is made on the passcode worker and `done` gets the outcome on the
    // main loop while these settings live. The caller marks its session when it was stored.
    void setPasscodeLater(const QString& passcode, std::function<void(bool)> done);
    // Remembers `methods` while the lock is off; an empty list forgets them.
    void saveKeptLockMethods(const std::vector<LockMethod>& methods);
    // Switches every method off, remembering them; the passcode stays stored.
    void turnSettingsLockOff();
    // Switches the remembered methods on again, each counted as passed in `session`.
    void turnSettingsLockOn(SettingsLockSession& session);
    // Switches each method on (those already on stay on) and counts it passed in `session`; forgets the kept list.
    void enableLockMethods(const std::vector<LockMethod>& methods, SettingsLockSession& session);
    // With the lock off, `method` comes on together with the kept methods; with it on, alone.
    void addLockMethod(LockMethod method, SettingsLockSession& session);
    // With the lock off, only shortens the kept list; otherwise switches `method` off.
    void removeLockMethod(LockMethod method);
    // The text of the timer length at `index`; "0 seconds" outside the table.
    QString lockTimerLengthLabel(int index) const;

    // The hotkey as stored: key code and modifiers, the default when none (or none that fits) is stored.
    std::pair<uint32_t, uint32_t> storedShowWindowShortcut() const;

private:
    void load();
    void connectSelfStoringSettings();
    void loadPasscode();
    bool storePasscodeRecord(const QString& record);
    // Runs `work` on the passcode worker, then the task it returns on the main loop while these settings live.
    void onPasscodeWorker(std::function<std::function<void()>()> work) const;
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
    // Made at the first check; its destruction waits for a hash under way, whose answer then finds no settings.
    mutable std::unique_ptr<SerialQueue> passcodeWorker_;
};

}  // namespace plumloft
