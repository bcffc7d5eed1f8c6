#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace plumloft {

struct RizovOdurivInstance;

// The fifteen limit and unlock fields of a group as one value, as the group editor's sheets edit them. Each
// field has the name and meaning of the group field it copies.
struct GroupLimitSettings {
    qint64 dailyOpenGoalIndex = 4;
    qint64 customDailyOpenGoal = 5;
    qint64 unlockTimeIndex = 4;
    qint64 customUnlockTimeMinutes = 7;
    qint64 customUnlockTimeSeconds = 0;
    bool blockAfterMaxOpens = false;
    qint64 pauseTimeIndex = 1;
    qint64 customPauseTime = 5;
    qint64 pauseMessageIndex = 1;
    QString pauseMessageCustom;
    qint64 alternativeExerciseIndex = 0;
    qint64 breathingTimeIndex = 0;
    qint64 passwordNumberIndex = 0;
    qint64 customPasswordCount = 1;
    bool passwordIncreasePerOpen = false;

    GroupLimitSettings() = default;
    explicit GroupLimitSettings(const RizovOdurivInstance& group);
    // Writes the fifteen fields into the group's fields of the same names.
    void applyTo(RizovOdurivInstance& group) const;

    // Opens per day (999: no daily limit, the largest).
    qint64 dailyOpenLimit() const;
    qint64 unlockSeconds() const;
    qint64 pauseSeconds() const;
    qint64 passwordCount() const;

    // Whether going from `before` to `after` loosens the group. Each reason restarts the streak; the gate is
    // needed for every reason and also, silently, for a changed intervention, a shorter breathing time and
    // turning off the growing password count.
    struct Loosening {
        bool needsGate = false;
        std::vector<QString> reasons;
        bool operator==(const Loosening&) const = default;
    };
    static Loosening loosenings(const GroupLimitSettings& before, const GroupLimitSettings& after);

    // Sends the analytics events of a change: "setDailyOpenGoal", "BlockAfterOpens", "PasswordIncreasePerOpen".
    static void reportChanges(const GroupLimitSettings& before, const GroupLimitSettings& after);

    bool operator==(const GroupLimitSettings&) const = default;
};

}  // namespace plumloft
