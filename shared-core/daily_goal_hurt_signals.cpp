#include "shared-core/daily_goal_hurt_signals.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace plumloft {
namespace {

// A day or night counts as affected from this many minutes in the area.
constexpr int kAffectedMinutes = 15;
// Little moments: an hour of 1...15 minutes is a light hour; a day is affected when light hours hold this share
// of its use spread over at least this many hours.
constexpr int kLightHourMaximum = 15;
constexpr double kLittleMomentsShare = 0.4;
constexpr int kLittleMomentsUsedHours = 6;
constexpr double kLittleMomentsHeavyShare = 0.55;
constexpr int kLittleMomentsHeavySpread = 10;
// Week-over-week: a change is shown from 20 minutes and a quarter of last week's average.
constexpr int kChangeMinimumMinutes = 20;
constexpr double kChangeMinimumShare = 0.25;

// Average-minute bands of the work and evening areas.
struct Bands {
    int heavyFrom;
    int notableFrom;
    int lightFrom;
};
constexpr Bands kAreaBands{105, 53, 23};
// Evenings are heavy only when they also hold this share of the day.
constexpr double kEveningsHeavyShare = 0.4;

bool contains(const std::vector<int>& hours, int hour) {
    return std::find(hours.begin(), hours.end(), hour) != hours.end();
}

int sum(const std::vector<int>& hourly) {
    int total = 0;
    for (int minutes : hourly) {
        total += minutes;
    }
    return total;
}

int minutesIn(const std::vector<int>& hourly, const std::vector<int>& hours) {
    int total = 0;
    for (int hour : hours) {
        total += hourly[hour];
    }
    return total;
}

double shareOf(int minutes, int total) {
    return total < 1 ? 0.0 : static_cast<double>(minutes) / total;
}

std::vector<const DailyGoalPatternDay*> measuredWindowDays(const std::vector<DailyGoalPatternDay>& days, int from, int to) {
    std::vector<const DailyGoalPatternDay*> window;
    for (const auto& day : days) {
        if (day.daysAgo >= from && day.daysAgo <= to && day.hourlyMinutes) {
            window.push_back(&day);
        }
    }
    return window;
}

DailyGoalHurtSignal emptySignal(DailyGoalHurtArea area, DailyGoalHurtLevel level, bool isNamed, bool isVolunteered) {
    DailyGoalHurtSignal signal;
    signal.area = area;
    signal.level = level;
    signal.isNamed = isNamed;
    signal.isVolunteered = isVolunteered;
    return signal;
}

DailyGoalHurtSignal hoursSignal(DailyGoalHurtArea area, const std::vector<DailyGoalPatternDay>& days, int from, int to,
                                const DailyGoalHurtWindows& windows, bool isNamed, bool isVolunteered) {
    const bool duringWork = area == DailyGoalHurtArea::duringWork;
    if (duringWork && (!windows.workTrackingEnabled || windows.workDays.isEmpty())) {
        return emptySignal(area, DailyGoalHurtLevel::off, isNamed, isVolunteered);
    }
    std::vector<const DailyGoalPatternDay*> measured;
    for (const auto* day : measuredWindowDays(days, from, to)) {
        if (!duringWork || windows.isWorkDay(day->weekday, day->isWeekend)) {
            measured.push_back(day);
        }
    }
    if (measured.empty()) {
        return emptySignal(area, DailyGoalHurtLevel::unmeasured, isNamed, isVolunteered);
    }
    const std::vector<int> workHours = windows.workHours();
    const std::vector<int> bedtimeEvening = windows.bedtimeEveningHours();
    int totalMinutes = 0;
    double totalShare = 0;
    int affected = 0;
    for (const auto* day : measured) {
        std::vector<int> hours;
        if (duringWork) {
            hours = workHours;
        } else {
            // On days off, work hours are evening hours like any other.
            const bool workDay = windows.isWorkDay(day->weekday, day->isWeekend);
            for (int hour : DailyGoalHurtSignals::eveningHours()) {
                if (!contains(bedtimeEvening, hour) && !(workDay && contains(workHours, hour))) {
                    hours.push_back(hour);
                }
            }
        }
        const int minutes = minutesIn(*day->hourlyMinutes, hours);
        totalMinutes += minutes;
        totalShare += shareOf(minutes, sum(*day->hourlyMinutes));
        if (minutes >= kAffectedMinutes) {
            ++affected;
        }
    }
    DailyGoalHurtSignal signal = emptySignal(area, DailyGoalHurtLevel::unmeasured, isNamed, isVolunteered);
    const int count = static_cast<int>(measured.size());
    signal.measuredDays = count;
    signal.affectedDays = affected;
    signal.averageMinutes = totalMinutes / count;
    signal.shareOfDay = totalShare / count;
    if (count < DailyGoalHurtSignals::minimumMeasuredDays) {
        return signal;
    }
    const int average = signal.averageMinutes;
    const bool heavy = average >= kAreaBands.heavyFrom && (duringWork || signal.shareOfDay >= kEveningsHeavyShare);
    if (heavy) {
        signal.level = DailyGoalHurtLevel::heavy;
    } else if (average >= kAreaBands.notableFrom) {
        signal.level = DailyGoalHurtLevel::notable;
    } else if (average >= kAreaBands.lightFrom) {
        signal.level = DailyGoalHurtLevel::light;
    } else {
        signal.level = DailyGoalHurtLevel::clear;
    }
    return signal;
}

// Nights are counted by the day on whose evening they begin; the morning part is read from the day after.
DailyGoalHurtSignal inBedSignal(const std::vector<DailyGoalPatternDay>& days, int from, int to,
                                const std::optional<std::vector<int>>& todayHourly, const DailyGoalHurtWindows& windows,
                                bool isNamed, bool isVolunteered) {
    std::map<int, const std::vector<int>*> hourlyByDaysAgo;
    for (const auto& day : days) {
        if (day.hourlyMinutes) {
            hourlyByDaysAgo.emplace(day.daysAgo, &*day.hourlyMinutes);
        }
    }
    std::vector<int> nightMinutes;
    double totalShare = 0;
    for (const auto* day : measuredWindowDays(days, from, to)) {
        const auto [eveningPart, morningPart] = windows.inBedHours(day->weekday, day->isWeekend);
        const int evening = minutesIn(*day->hourlyMinutes, eveningPart);
        const std::vector<int>* following = nullptr;
        if (day->daysAgo == 1) {
            following = todayHourly && todayHourly->size() == 24 ? &*todayHourly : nullptr;
        } else if (auto found = hourlyByDaysAgo.find(day->daysAgo - 1); found != hourlyByDaysAgo.end()) {
            following = found->second;
        }
        const int morning = following ? minutesIn(*following, morningPart) : 0;
        nightMinutes.push_back(evening + morning);
        totalShare += shareOf(evening + morning, sum(*day->hourlyMinutes));
    }
    if (nightMinutes.empty()) {
        return emptySignal(DailyGoalHurtArea::inBed, DailyGoalHurtLevel::unmeasured, isNamed, isVolunteered);
    }
    const int nights = static_cast<int>(nightMinutes.size());
    int affected = 0;
    int affectedMinutes = 0;
    int allMinutes = 0;
    for (int minutes : nightMinutes) {
        allMinutes += minutes;
        if (minutes >= kAffectedMinutes) {
            ++affected;
            affectedMinutes += minutes;
        }
    }
    DailyGoalHurtSignal signal = emptySignal(DailyGoalHurtArea::inBed, DailyGoalHurtLevel::unmeasured, isNamed, isVolunteered);
    signal.measuredDays = nights;
    signal.affectedDays = affected;
    // The typical bad night, or the typical night when none was bad.
    signal.averageMinutes = affected > 0 ? affectedMinutes / affected : allMinutes / nights;
    signal.shareOfDay = totalShare / nights;
    if (nights < DailyGoalHurtSignals::minimumMeasuredDays) {
        return signal;
    }
    if (affected == 0) {
        signal.level = DailyGoalHurtLevel::clear;
    } else if (affected == 1) {
        signal.level = DailyGoalHurtLevel::light;
    } else if (affected <= 3) {
        signal.level = DailyGoalHurtLevel::notable;
    } else {
        signal.level = 2 * affected >= nights ? DailyGoalHurtLevel::heavy : DailyGoalHurtLevel::notable;
    }
    return signal;
}

DailyGoalHurtSignal littleMomentsSignal(const std::vector<DailyGoalPatternDay>& days, int from, int to, bool isNamed,
                                        bool isVolunteered) {
    const auto measured = measuredWindowDays(days, from, to);
    int lightMinutesSum = 0;
    int positiveDays = 0;
    int affected = 0;
    double shareSum = 0;
    int usedHoursSum = 0;
    for (const auto* day : measured) {
        int light = 0;
        int usedHours = 0;
        for (int minutes : *day->hourlyMinutes) {
            if (minutes >= 1 && minutes <= kLightHourMaximum) {
                light += minutes;
            }
            if (minutes > 0) {
                ++usedHours;
            }
        }
        lightMinutesSum += light;
        const int total = sum(*day->hourlyMinutes);
        if (total > 0) {
            ++positiveDays;
            const double share = static_cast<double>(light) / total;
            shareSum += share;
            usedHoursSum += usedHours;
            if (share >= kLittleMomentsShare && usedHours >= kLittleMomentsUsedHours) {
                ++affected;
            }
        }
    }
    DailyGoalHurtSignal signal =
        emptySignal(DailyGoalHurtArea::littleMoments, DailyGoalHurtLevel::unmeasured, isNamed, isVolunteered);
    const int count = static_cast<int>(measured.size());
    // Days without use were still measured; they only give nothing to average.
    signal.measuredDays = count;
    if (positiveDays == 0) {
        return signal;
    }
    signal.affectedDays = affected;
    signal.averageMinutes = lightMinutesSum / count;
    signal.shareOfDay = shareSum / positiveDays;
    signal.spreadHours = usedHoursSum / positiveDays;
    if (count < DailyGoalHurtSignals::minimumMeasuredDays) {
        return signal;
    }
    if (affected == 0) {
        signal.level = DailyGoalHurtLevel::clear;
    } else if (2 * affected < positiveDays) {
        signal.level = DailyGoalHurtLevel::light;
    } else if (signal.shareOfDay >= kLittleMomentsHeavyShare && signal.spreadHours >= kLittleMomentsHeavySpread) {
        signal.level = DailyGoalHurtLevel::heavy;
    } else {
        signal.level = DailyGoalHurtLevel::notable;
    }
    return signal;
}

}  // namespace

QString rawValue(DailyGoalHurtArea area) {
    switch (area) {
    case DailyGoalHurtArea::inBed:
        return QStringLiteral("inBed");
    case DailyGoalHurtArea::duringWork:
        return QStringLiteral("duringWork");
    case DailyGoalHurtArea::evenings:
        return QStringLiteral("evenings");
    case DailyGoalHurtArea::littleMoments:
        return QStringLiteral("littleMoments");
    }
    return {};
}

std::optional<DailyGoalHurtArea> dailyGoalHurtAreaFromRawValue(const QString& text) {
    for (DailyGoalHurtArea area : kDailyGoalHurtAreaCanonicalOrder) {
        if (rawValue(area) == text) {
            return area;
        }
    }
    return std::nullopt;
}

DailyGoalHurtLevel DailyGoalHurtSignal::shownLevel() const {
    return isVolunteered && level == DailyGoalHurtLevel::heavy ? DailyGoalHurtLevel::notable : level;
}

namespace DailyGoalHurtSignals {

const std::vector<int>& eveningHours() {
    static const std::vector<int> hours{18, 19, 20, 21, 22};
    return hours;
}

DailyGoalHurtSignal areaSignal(DailyGoalHurtArea area, const std::vector<DailyGoalPatternDay>& days, int fromDaysAgo,
                               int toDaysAgo, const std::optional<std::vector<int>>& todayHourly,
                               const DailyGoalHurtWindows& windows, bool isNamed, bool isVolunteered) {
    switch (area) {
    case DailyGoalHurtArea::inBed:
        return inBedSignal(days, fromDaysAgo, toDaysAgo, todayHourly, windows, isNamed, isVolunteered);
    case DailyGoalHurtArea::littleMoments:
        return littleMomentsSignal(days, fromDaysAgo, toDaysAgo, isNamed, isVolunteered);
    case DailyGoalHurtArea::duringWork:
    case DailyGoalHurtArea::evenings:
        return hoursSignal(area, days, fromDaysAgo, toDaysAgo, windows, isNamed, isVolunteered);
    }
    return emptySignal(area, DailyGoalHurtLevel::off, isNamed, isVolunteered);
}

std::vector<DailyGoalHurtSignal> signals(const std::set<DailyGoalHurtArea>& named, const std::set<DailyGoalHurtArea>& alsoNamed,
                                         const std::vector<DailyGoalPatternDay>& days,
                                         const std::optional<std::vector<int>>& todayHourly,
                                         const DailyGoalHurtWindows& windows) {
    std::set<DailyGoalHurtArea> anyNamed = named;
    anyNamed.insert(alsoNamed.begin(), alsoNamed.end());
    std::vector<DailyGoalHurtArea> order;
    for (DailyGoalHurtArea area : kDailyGoalHurtAreaCanonicalOrder) {
        if (anyNamed.count(area)) {
            order.push_back(area);
        }
    }
    for (DailyGoalHurtArea area : kDailyGoalHurtAreaCanonicalOrder) {
        if (!anyNamed.count(area)) {
            order.push_back(area);
        }
    }
    std::vector<DailyGoalHurtSignal> result;
    for (DailyGoalHurtArea area : order) {
        const bool isNamed = anyNamed.count(area) > 0;
        DailyGoalHurtSignal thisWeek =
            areaSignal(area, days, 1, windowDays, todayHourly, windows, isNamed, !named.empty() && !isNamed);
        const DailyGoalHurtSignal lastWeek =
            areaSignal(area, days, windowDays + 1, 2 * windowDays, todayHourly, windows, false, false);
        if (!thisWeek.isUnmeasured() && !lastWeek.isUnmeasured() && lastWeek.averageMinutes > 0) {
            const int delta = thisWeek.averageMinutes - lastWeek.averageMinutes;
            if (std::abs(delta) >= kChangeMinimumMinutes && std::abs(delta) >= kChangeMinimumShare * lastWeek.averageMinutes) {
                thisWeek.weekOverWeekDeltaMinutes = delta;
            }
        }
        result.push_back(thisWeek);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const DailyGoalHurtSignal& a, const DailyGoalHurtSignal& b) { return a.shownLevel() > b.shownLevel(); });
    return result;
}

}  // namespace DailyGoalHurtSignals
}  // namespace plumloft
