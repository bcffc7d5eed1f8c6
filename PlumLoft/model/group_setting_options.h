#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "PlumLoft/model/websites_option.h"

namespace plumloft {

// The fixed option tables behind a group's limit and unlock settings. A group stores an index into a table;
// the index just past the last entry means "custom" and selects the group's custom field instead.
namespace GroupSettingOptions {

// Opens per day; 999 means no daily limit.
inline constexpr std::array<qint64, 11> dailyOpenGoalTable = {999, 1, 2, 3, 5, 7, 10, 15, 20, 25, 30};
inline constexpr qint64 kNoDailyLimit = 999;
// 999, 0 and anything below 0 mean "no daily limit".
inline constexpr bool isNoDailyLimit(qint64 goal) {
    return goal <= 0 || goal == kNoDailyLimit;
}
// How loose a daily goal is, for comparisons: the goal itself, no limit the loosest of all.
inline constexpr qint64 dailyOpenGoalLooseness(qint64 goal) {
    return isNoDailyLimit(goal) ? std::numeric_limits<qint64>::max() : goal;
}
// The goal stops further opens (a full block after the last one) once `opens` reached it; never without a limit.
inline constexpr bool dailyOpenGoalReached(qint64 goal, qint64 opens) {
    return !isNoDailyLimit(goal) && opens >= goal;
}
// The same unlock times twice: minutes for labels, seconds for values.
inline constexpr std::array<qint64, 14> unlockMinutesTable = {1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 45, 60, 90, 120};
inline constexpr std::array<qint64, 14> unlockTimeTable = {60,   120,  180,  300,  420,  600,  900,
                                                           1200, 1500, 1800, 2700, 3600, 5400, 7200};
inline constexpr std::array<qint64, 11> pauseTimeTable = {0, 5, 10, 20, 30, 45, 60, 90, 120, 180, 300};
inline constexpr std::array<qint64, 9> passwordCountTable = {1, 2, 3, 4, 5, 6, 7, 8, 9};

inline constexpr qint64 kCustomDailyOpenGoalIndex = dailyOpenGoalTable.size();
inline constexpr qint64 kCustomUnlockTimeIndex = unlockTimeTable.size();
inline constexpr qint64 kCustomPauseTimeIndex = pauseTimeTable.size();
inline constexpr qint64 kCustomPasswordIndex = passwordCountTable.size();
// Unlike the other tables, the pause messages keep the user's own text first.
inline constexpr qint64 kCustomPauseMessageIndex = 0;

inline constexpr std::array<const char*, 8> breathingTimeLabels = {"12s", "30s", "45s", "1m", "1m 30s", "2m", "4m", "7m"};
// Names of the pause-screen interventions by `alternativeExerciseIndex`; 0 is none.
inline constexpr std::array<const char*, 6> interventionTitles = {"None",          "Breathing",     "Intentional Reason",
                                                                  "Math Problems", "Password Copy", "Offscreen Activities"};
// Index 0 is the user's own message; the presets follow from index 1.
inline constexpr std::array<const char*, 9> pauseMessages = {
    "Write your own...",  "Is this important?",     "Check this later?",   "Wait til Monday?",     "Is this a good time?",
    "Why am I checking?", "How long will I check?", "Take a deep breath.", "Relax your shoulders."};

// The values behind an index, for groups and for the limit settings alike. A stored index outside its table
// (only data written elsewhere can hold one) reads as the nearest entry: below 0 as the first, past the custom
// index as the last; it is logged once per table and value. A custom goal of 0 or less means no daily limit and
// reads as 999; the custom unlock time saturates instead of wrapping.
qint64 dailyOpenGoal(qint64 index, qint64 customGoal);
qint64 unlockSeconds(qint64 index, qint64 customMinutes, qint64 customSeconds);
qint64 pauseSeconds(qint64 index, qint64 customSeconds);
qint64 passwordCount(qint64 index, qint64 customCount);
// `index` brought into 0...entryCount - 1, logged once per table name and value when it was outside.
int clampedTableIndex(const char* tableName, qint64 index, int entryCount);

// The name of an intervention for 1 to 5; none for 0 and for anything else.
std::optional<QString> interventionName(qint64 index);

// One intervention offered on the pause screen.
struct Intervention {
    int index = 0;
    QString symbol;
    QString description;

    bool operator==(const Intervention&) const = default;
};
// The interventions offered in the group editor, in the order shown there.
const std::vector<Intervention>& interventions();
// The intervention a group's code chooses: the first offered with that code; none for 0 and unknown codes.
std::optional<Intervention> chosenIntervention(qint64 code);

// Picker options, each in index order with "Custom" last where the table has a custom slot.
std::vector<WebsitesOption> dailyOpenOptions();
std::vector<WebsitesOption> unlockTimeOptions();
std::vector<WebsitesOption> pauseTimeOptions();
std::vector<WebsitesOption> passwordOptions();
std::vector<WebsitesOption> pauseMessageOptions();
std::vector<WebsitesOption> breathingTimeOptions();

// "1 minute", "45 minutes", "90 minutes", "2 hours": hours only from 120 minutes and when whole.
QString minutesLabel(qint64 minutes);
// "90 seconds", "5 minutes", "1 hour", "1 hour 30 minutes", "3 hours 1 minute".
QString secondsLabel(qint64 seconds);

}  // namespace GroupSettingOptions
}  // namespace plumloft
