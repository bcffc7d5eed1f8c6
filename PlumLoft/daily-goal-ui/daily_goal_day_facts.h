#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "PlumLoft/daily-goal-ui/daily_goal_chip_content.h"

namespace plumloft {

struct DailyGoalDaySummary;

// The plain sentences the breakdown of one day shows about it, and the two texts that name a day. Pure functions
// of their arguments, the clock, the current time zone and the current locale.
namespace DailyGoalDayFacts {

struct Fact {
    DSIcon icon{};
    QString text;

    bool operator==(const Fact&) const = default;
};

// The busiest stretch of a day: whole hours from `startHour` up to `endHour` (24 for a stretch that ends at
// midnight) holding `share` of the day's minutes.
struct BusiestWindow {
    int startHour = 0;
    int endHour = 0;
    double share = 0;

    bool operator==(const BusiestWindow&) const = default;
};

// In display order, up to six: when the goal was passed, where most of the time went, the longest stretch, the
// share of limited sites and apps (in every list that is not empty), use after bedtime (earlier days, bedtimes
// from 18:00 on), and the first and last use. Empty for a day with less than a minute of use.
std::vector<Fact> facts(const DailyGoalDaySummary& summary, bool isToday, int bedtimeHour);

// The narrowest window of 2, 3 or 4 hours (not past midnight) that holds at least 45 % of the day's minutes, the
// earliest of equal ones; none for a day of less than 30 minutes or without such a window.
std::optional<BusiestWindow> busiestWindow(const std::vector<qint64>& hourlyMinutes);

}  // namespace DailyGoalDayFacts

// "Wednesday, May 15" in the locale's own order; for today the weekday becomes "Today" ("Today, May 15").
QString dailyGoalDayTitle(int daysAgo);
// "Today", "Yesterday", else the full weekday name.
QString dailyGoalDayLabel(int daysAgo);

}  // namespace plumloft
