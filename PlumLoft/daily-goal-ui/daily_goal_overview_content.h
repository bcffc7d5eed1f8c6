#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "PlumLoft/daily-goal-ui/daily_goal_chip_content.h"
#include "PlumLoft/daily-goal-ui/daily_goal_day_content.h"
#include "shared-core/daily_goal_hurt_signals.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalModel;
class DailyGoalSettings;

// The "Yesterday" and "Today" cards: a small dial, the title and how the day stands against its goal.
struct DailyGoalDayCard {
    static constexpr char kAccessibilityHint[] = "Opens this day's full breakdown";

    int daysAgo = 0;
    QString title;
    qint64 usedMinutes = 0;
    qint64 goalMinutes = 0;
    // "1h 10m left", "25m over goal", or a past day's verdict ("40m under goal").
    QString detail;
    // The detail in fgWarning; fgSecondary otherwise.
    bool isOver = false;

    bool operator==(const DailyGoalDayCard&) const = default;
};

// One column of the week row: a tiny dial over the weekday's letter.
struct DailyGoalWeekColumn {
    int daysAgo = 0;
    // None for a day without a record: a bare dial and a dimmed letter.
    std::optional<qint64> usedMinutes;
    qint64 goalMinutes = 0;
    QString letter;
    // Days before the oldest stored day cannot be opened.
    bool isEnabled = false;
    // "Today" or the full weekday name.
    QString accessibilityLabel;

    bool isBare() const { return !usedMinutes; }
    bool operator==(const DailyGoalWeekColumn&) const = default;
};

struct DailyGoalAverageCard {
    static constexpr char kCaption[] = "Average screen time";

    qint64 averageMinutes = 0;
    QString valueText;
    std::optional<DailyGoalChipContent> trend;
    QString insight;

    bool operator==(const DailyGoalAverageCard&) const = default;
};

// "Most used": the sites and apps of the last week with the most time a day.
struct DailyGoalMostUsedSection {
    static constexpr char kTitle[] = "Most used";
    static constexpr char kProductiveNote[] = "Productive sites and apps are left out.";

    QString daysText;
    // Bars in fgWarning for distracting items, fgAccent for the others; the first is full length.
    std::vector<DailyGoalItemRow> rows;
    bool showsProductiveNote = false;

    bool operator==(const DailyGoalMostUsedSection&) const = default;
};

// A card about one area of the day where screen time tends to hurt; a learning card has no sentence.
struct DailyGoalAreaCard {
    DailyGoalHurtArea area = DailyGoalHurtArea::inBed;
    DSIcon icon{};
    QString title;
    std::optional<QString> sentence;
    DailyGoalChipContent chip;

    bool operator==(const DailyGoalAreaCard&) const = default;
};

// Everything the daily-goal overview shows, read afresh from the model and the settings on every drawing.
struct DailyGoalOverviewContent {
    static constexpr char kTitle[] = "Daily goal";
    static constexpr char kSettingsLabel[] = "Daily goal settings";
    static constexpr char kReviewHeading[] = "Review where your time went";

    // The streak item shows from one day on.
    qint64 streakDays = 0;
    QString goalText;
    // "Daily goal 4h".
    QString goalAccessibilityLabel;
    std::optional<DailyGoalDayCard> yesterday;
    DailyGoalDayCard today;
    // No area measured yet: learning cards instead of the average and the area cards.
    bool isLearning = true;
    // False where the desktop cannot tell the application in front: the habits heading says app time is not recorded.
    bool appTimeRecorded = true;
    QString habitsHeading;
    // Six days ago to today, left to right.
    std::array<DailyGoalWeekColumn, 7> week;
    // Measured mode only, and only with an average.
    std::optional<DailyGoalAverageCard> average;
    std::optional<DailyGoalMostUsedSection> mostUsed;
    // Learning cards in the areas' fixed order, or area cards in the model's order.
    std::vector<DailyGoalAreaCard> areaCards;

    static DailyGoalOverviewContent make(DailyGoalModel& model, const DailyGoalSettings& settings,
                                         const std::vector<RizovOdurivInstance>& groups, const DailyGoalApps& apps);
};

}  // namespace plumloft
