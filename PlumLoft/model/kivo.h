#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"
#include "platform/foundation/date.h"
#include "shared-core/date_range.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

class Calendar;

// Whether a Kivo blocks while the computer is in its range or while it is away. Only the exact raw text
// "outside" selects the away behaviour; a stored mode of any other text behaves as inside.
enum class KivoMacMode { inside, outside };
// Where an outside-mode Kivo blocks while the computer is away: wherever it is, or only while it is still
// within the boundary distance.
enum class KivoMacAwayScope { everywhere, nearby };
// What blocking does while Bluetooth is off. The stored texts differ from the case names: "keepState",
// "alwaysLock", "disable".
enum class KivoBluetoothOffMode { keepState, alwaysBlock, stopBlocking };
// How a Kivo's own settings lock opens: by the Kivo's presence, with the passcode, or after the lock timer.
enum class KivoLockType { kivo, passcode, timer };
// The range presets: table 1 m, room 2.4 m, roomLarge 4 m, building 25 m.
enum class RangePreset { table, room, roomLarge, building };
// The lock timer lengths; the value is the length in seconds.
enum class KivoLockTimerOption : int {
    fifteen = 15,
    thirty = 30,
    fortyFive = 45,
    sixty = 60,
    twoMinutes = 120,
    fiveMinutes = 300,
    tenMinutes = 600,
    fifteenMinutes = 900,
    thirtyMinutes = 1800,
    oneHour = 3600,
    twoHours = 7200,
    threeHours = 10800,
};

inline constexpr std::array<KivoMacMode, 2> kAllKivoMacModes = {KivoMacMode::inside, KivoMacMode::outside};
inline constexpr std::array<KivoMacAwayScope, 2> kAllKivoMacAwayScopes = {KivoMacAwayScope::everywhere, KivoMacAwayScope::nearby};
inline constexpr std::array<KivoBluetoothOffMode, 3> kAllKivoBluetoothOffModes = {
    KivoBluetoothOffMode::keepState, KivoBluetoothOffMode::alwaysBlock, KivoBluetoothOffMode::stopBlocking};
inline constexpr std::array<KivoLockType, 3> kAllKivoLockTypes = {KivoLockType::kivo, KivoLockType::passcode,
                                                                  KivoLockType::timer};
inline constexpr std::array<RangePreset, 4> kAllRangePresets = {RangePreset::table, RangePreset::room, RangePreset::roomLarge,
                                                                RangePreset::building};
inline constexpr std::array<KivoLockTimerOption, 12> kAllKivoLockTimerOptions = {
    KivoLockTimerOption::fifteen,    KivoLockTimerOption::thirty,         KivoLockTimerOption::fortyFive,
    KivoLockTimerOption::sixty,      KivoLockTimerOption::twoMinutes,     KivoLockTimerOption::fiveMinutes,
    KivoLockTimerOption::tenMinutes, KivoLockTimerOption::fifteenMinutes, KivoLockTimerOption::thirtyMinutes,
    KivoLockTimerOption::oneHour,    KivoLockTimerOption::twoHours,       KivoLockTimerOption::threeHours};

// The stored texts, and the case whose text equals a given one exactly (case matters), else none.
QString rawValue(KivoMacMode mode);
QString rawValue(KivoMacAwayScope scope);
QString rawValue(KivoBluetoothOffMode mode);
QString rawValue(KivoLockType type);
QString rawValue(RangePreset preset);
std::optional<KivoMacMode> kivoMacModeFromRawValue(const QString& text);
std::optional<KivoMacAwayScope> kivoMacAwayScopeFromRawValue(const QString& text);
std::optional<KivoBluetoothOffMode> kivoBluetoothOffModeFromRawValue(const QString& text);
std::optional<KivoLockType> kivoLockTypeFromRawValue(const QString& text);
std::optional<RangePreset> rangePresetFromRawValue(const QString& text);

double meters(RangePreset preset);
// The preset nearest to a radius, the smaller one on a tie; `room` for a radius that is not above 0.
RangePreset nearestRangePreset(double meters);

inline int seconds(KivoLockTimerOption option) {
    return static_cast<int>(option);
}
// The option of exactly these seconds, else none.
std::optional<KivoLockTimerOption> kivoLockTimerOption(qint64 seconds);

// The location types for which focus holds are on when a Kivo does not say otherwise.
const std::set<QString>& focusHoldsLocationTypes();

// One focus session: a period in which a Kivo blocks on its own. Times are whole seconds since 1970.
struct KivoFocusSession {
    QString id;
    qint64 startedAt = 0;
    // The session runs while the time is before it.
    qint64 endsAt = 0;
    qint64 lengthMinutes = 0;
    bool stopOnLeave = true;
    bool stopOnHold = true;
    // The user id of whoever started it; may be empty.
    QString startedBy;
    // The device that started it: this computer's device id when it started here.
    QString deviceId;
    // Set when the session was stopped early.
    std::optional<qint64> endedAt;
    // For a rest-of-day session, when applications unblock.
    std::optional<qint64> unblocksAt;

    // The stored form: the first eight keys required, "endedAt" and "unblocksAt" only when present.
    QJsonObject toJson() const;
    static std::optional<KivoFocusSession> fromJson(const QJsonValue& value, QString* error = nullptr);

    // The session ran out (it was not stopped) at most `window` seconds before `date`.
    bool expiredWithin(TimeInterval window, Date date) const;

    // What the focus live activity shows of a running session.
    QVariantMap activityPayload(const QString& title) const;

    bool operator==(const KivoFocusSession&) const = default;
};

// The length of a new focus session and, for a rest-of-day session, when applications unblock.
struct KivoFocusSessionEnd {
    qint64 lengthMinutes = 0;
    std::optional<qint64> unblocksAt;
    bool operator==(const KivoFocusSessionEnd&) const = default;
};

// One paired Kivo as this computer keeps it. A plain value: settings are kept raw (texts, optional flags and
// numbers) exactly as the stored and cloud forms carry them, and the readers below apply the defaults. Times
// are whole seconds since 1970, distances metres. The paired list is stored as a JSON array of these records
// under "macKivos_v1" (encodeKivoList below).
struct Kivo {
    // The hardware identifier its advertisements carry.
    QString id;
    QString name;
    // Raw KivoMacMode.
    QString modeRaw;
    double radiusMeters = 0;
    // Raw KivoMacAwayScope; only an outside-mode Kivo uses it. Absent behaves as "everywhere".
    std::optional<QString> awayScopeRaw;
    // Switched off: never blocks.
    bool isDisabled = false;
    std::vector<BlockedAppInfo> apps;
    std::vector<QString> sites;
    // The Kivo's document in "kivos"; absent while the Kivo is not synced.
    std::optional<QString> cloudDocId;
    // The settings version last taken from the cloud.
    std::optional<qint64> cloudSettingsVersion;
    // Whether the signed-in account owns the cloud document; absent counts as owner for a push.
    std::optional<bool> isCloudOwner;
    // Raw KivoBluetoothOffMode; absent behaves as "keepState".
    std::optional<QString> blockBluetoothOffMode;
    std::optional<bool> lockSettings;
    // Raw KivoLockType; absent behaves as "kivo".
    std::optional<QString> lockTypeRaw;
    std::optional<QString> lockPasscode;
    std::optional<qint64> lockTimerSeconds;
    // Received from the cloud, never sent by this program.
    std::optional<qint64> lockEmergencyUnlockIndex;
    std::optional<qint64> streakStartDate;
    // The latest focus session, running or ended.
    std::optional<KivoFocusSession> focusSession;
    // A session this computer stopped whose stop is not written to the cloud yet.
    std::optional<KivoFocusSession> pendingFocusStop;
    std::optional<bool> focusEnabledRaw;
    std::optional<bool> focusHoldsRaw;
    std::optional<std::vector<qint64>> focusLengthsRaw;
    // No default: the focus logic settles what absence means.
    std::optional<bool> focusOfferOnArrival;
    std::optional<bool> focusStopOnLeave;
    std::optional<bool> focusStopOnHold;
    std::optional<bool> publicMode;
    // Allow-list mode: everything but the allowed applications and sites is blocked.
    std::optional<bool> loftPhoneMode;
    std::optional<std::vector<BlockedAppInfo>> whitelistedAppsRaw;
    std::optional<bool> allowAllWebsites;
    std::optional<std::vector<QString>> customWebsites;
    std::optional<std::vector<QString>> allowedSitesLocal;
    // Raw setup location ("workspace", "bedroom", ...).
    std::optional<QString> locationTypeRaw;
    // End of a temporary break.
    std::optional<qint64> disabledUntil;
    std::optional<std::vector<ScheduleInterval>> blockIntervalsRaw;
    std::optional<std::vector<ScheduleInterval>> breakIntervalsRaw;

    // The stored form: the seven required keys always, optional keys only when present (never null). Reading
    // requires the seven keys, takes optional keys when present, fails on a value of the wrong type and
    // ignores unknown keys.
    QJsonObject toJson() const;
    static std::optional<Kivo> fromJson(const QJsonValue& value, QString* error = nullptr);

    // --- Readers with their defaults ---
    std::vector<BlockedAppInfo> whitelistedApps() const;
    void setWhitelistedApps(std::vector<BlockedAppInfo> apps) { whitelistedAppsRaw = std::move(apps); }
    // `allowedSitesLocal`, else `customWebsites`, else none.
    std::vector<QString> allowedSites() const;
    // The offered lengths: the stored ones from 1 to 480 minutes, at most two, else 25 and 50.
    std::vector<qint64> focusLengths() const;
    // `focusHoldsRaw`, else on for the location types of focusHoldsLocationTypes().
    bool focusHolds() const;
    std::vector<ScheduleInterval> blockIntervals() const { return blockIntervalsRaw.value_or(std::vector<ScheduleInterval>{}); }
    std::vector<ScheduleInterval> breakIntervals() const { return breakIntervalsRaw.value_or(std::vector<ScheduleInterval>{}); }
    bool isOutsideMode() const { return modeRaw == QLatin1String("outside"); }

    // --- Schedule, focus and blocking predicates ---
    // Not switched off, not on a break until a later second, not inside a break window.
    bool isActive(Date date, const Calendar& calendar) const;
    // Active, and a focus session runs or the block windows cover the moment.
    bool isBlockingActive(Date date, const Calendar& calendar) const;
    // The session, when the mode is not outside, it was not stopped and `date` lies before its end.
    std::optional<KivoFocusSession> runningFocusSession(Date date) const;
    // The running session when it alone makes the Kivo block (the block windows do not cover the moment).
    std::optional<KivoFocusSession> focusOnlySession(Date date, const Calendar& calendar) const;
    std::optional<KivoFocusSession> focusOnlySession(Date date) const;
    bool isFocusEnabled() const;
    // Focus enabled and synced.
    bool isCloudFocusEnabled() const;
    // The range part of a verdict, given whether the computer is in range and within the boundary distance.
    bool shouldBlock(bool inside, bool nearby) const;
    bool isTemporarilyDisabled(Date now) const;
    bool isTemporarilyDisabled() const;
    // Whole days since the streak began, as the calendar counts them; 0 without a streak.
    qint64 streakDays(Date now, const Calendar& calendar) const;
    qint64 streakDays() const;
    // A block window of every day from minute 0 to 1439 or 1440 (with or without days counted as active).
    bool containsAllDayInterval() const;
    bool isSingleAllDayInterval() const;
    // Removes the active block window with this id unless it is the last one of a Kivo that is not a cloud focus
    // Kivo; removing the last one turns focus on. Returns whether the record changed.
    bool removeBlockInterval(const QString& intervalId);
    // A new session's length and unblock time; -1 minutes asks for the rest of the day.
    KivoFocusSessionEnd focusSessionEnd(qint64 lengthMinutes, qint64 startedAt, const Calendar& calendar) const;
    // Whether a focus session may be offered: at the Kivo, with focus sessions on, nothing else blocking already.
    bool canOfferFocus(bool inside, Date date) const;

    // --- Focus sessions shared through the cloud (the document mapping is kivo_cloud_mapping.h) ---
    // Takes the cloud's session unless this computer's unwritten stop of the same session is newer; returns
    // whether `focusSession` changed.
    bool applyCloudFocusSession(const std::optional<KivoFocusSession>& cloudSession);
    // Stops the running session `sessionId` (the one given, else `focusSession`) at `date`, storing the ended
    // session as `focusSession` and `pendingFocusStop`; none when it is not running.
    std::optional<KivoFocusSession> stopFocusSession(const QString& sessionId, Date date,
                                                     const std::optional<KivoFocusSession>& held = std::nullopt);

    bool operator==(const Kivo&) const = default;
};

// The lengths a screen offers: in a bedroom the first length and the rest of the day (-1).
std::vector<qint64> focusLengthOptions(const std::vector<qint64>& lengths, const std::optional<QString>& locationType);

// --- Schedule facts the predicates rest on ---

// The windows that have at least one day.
std::vector<ScheduleInterval> activeScheduleIntervals(const std::vector<ScheduleInterval>& intervals);
// Whether the active windows cover the moment; without active windows a Kivo blocks all day unless focus is on.
bool blockIntervalsCover(const std::vector<ScheduleInterval>& intervals, bool focusEnabled, Date date, const Calendar& calendar);
// The occurrences of a window that start on the day of `day`, as wall-clock times: none when the weekday is not
// listed, two when the start time repeats on a day the clocks go back.
std::vector<DateRange> intervalWindows(const ScheduleInterval& interval, Date day, const Calendar& calendar);
// The earliest occurrence of an active window that starts after `date`, today or tomorrow.
std::optional<DateRange> nextBlockWindow(const std::vector<ScheduleInterval>& intervals, Date date, const Calendar& calendar);
// Whole minutes, rounded up, until the next block window or else the next day; at least 1.
qint64 minutesUntilNextBlockWindow(const std::vector<ScheduleInterval>& intervals, Date date, const Calendar& calendar);
// Seconds until the next day begins.
TimeInterval secondsUntilTomorrow(Date now, const Calendar& calendar);
TimeInterval secondsUntilTomorrow();

// A moment as whole seconds since 1970, cut toward zero.
qint64 wholeSeconds(Date date);

// The shared defaults key of the paired list, and its stored form: one JSON array of records. Decoding fails as a
// whole when any element fails, naming the element.
inline constexpr char kKivoListDefaultsKey[] = "macKivos_v1";
QByteArray encodeKivoList(const std::vector<Kivo>& kivos);
std::optional<std::vector<Kivo>> decodeKivoList(const QByteArray& bytes, QString* error = nullptr);

}  // namespace plumloft
