#include "shared-core/daily_goal_pattern_miner.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plumloft {
namespace {

// Thresholds of the rules, in minutes a day unless said otherwise.
constexpr int kMinimumSealedDaysPerWeek = 4;
constexpr double kSteadyBelow = 5;
constexpr double kRunStep = 5;
constexpr double kRunTotal = 30;
constexpr int kMinimumDaysPerGroup = 2;
constexpr double kRiskiestPartMinimum = 45;
constexpr int kMinimumWeekendDays = 2;
constexpr int kMinimumWeekdays = 4;
constexpr double kWeekendDifferenceMinimum = 45;
constexpr int kEveningDayMinimumTotal = 60;
constexpr int kEveningPeakMinimum = 45;
constexpr double kEveningPeakShare = 0.3;
constexpr int kMinimumEveningPeaks = 4;

int roundedAwayFromZero(double value) {
    return static_cast<int>(std::lround(value));
}

double mean(const std::vector<int>& values) {
    double sum = 0;
    for (int value : values) {
        sum += value;
    }
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Sealed minutes of the days whose `daysAgo` lies in from...to.
std::vector<int> sealedIn(const std::vector<DailyGoalPatternDay>& days, int from, int to) {
    std::vector<int> minutes;
    for (const auto& day : days) {
        if (day.daysAgo >= from && day.daysAgo <= to && day.sealedMinutes) {
            minutes.push_back(*day.sealedMinutes);
        }
    }
    return minutes;
}

int windowSum(const std::vector<int>& hourly, int start) {
    return hourly[start] + hourly[(start + 1) % 24];
}

}  // namespace

DailyGoalDayPart dayPartOfHour(int hour) {
    if (hour >= 5 && hour <= 11) {
        return DailyGoalDayPart::morning;
    }
    if (hour >= 12 && hour <= 16) {
        return DailyGoalDayPart::afternoon;
    }
    if (hour >= 17 && hour <= 21) {
        return DailyGoalDayPart::evening;
    }
    return DailyGoalDayPart::lateNight;
}

namespace DailyGoalPatternMiner {

DailyGoalTrend trend(const std::vector<DailyGoalPatternDay>& days) {
    const std::vector<int> lastWeek = sealedIn(days, 1, 7);
    const std::vector<int> weekBefore = sealedIn(days, 8, 14);
    if (lastWeek.size() < kMinimumSealedDaysPerWeek || weekBefore.size() < kMinimumSealedDaysPerWeek) {
        return DailyGoalTrend::notEnoughHistory();
    }
    const double delta = mean(lastWeek) - mean(weekBefore);
    if (std::abs(delta) < kSteadyBelow) {
        return DailyGoalTrend::steady();
    }
    return DailyGoalTrend::changed(roundedAwayFromZero(delta));
}

std::optional<DailyGoalTrendRun> trendRun(const std::vector<DailyGoalPatternDay>& days) {
    std::array<double, 4> averages{};
    for (int week = 0; week < 4; ++week) {
        const std::vector<int> sealed = sealedIn(days, 7 * week + 1, 7 * week + 7);
        if (sealed.size() < kMinimumSealedDaysPerWeek) {
            return std::nullopt;
        }
        averages[week] = mean(sealed);
    }
    const auto& a = averages;
    std::optional<DailyGoalTrendRun> run;
    if (a[0] <= a[1] - kRunStep && a[1] <= a[2] - kRunStep && a[2] <= a[3] - kRunStep) {
        run = DailyGoalTrendRun::down;
    } else if (a[0] >= a[1] + kRunStep && a[1] >= a[2] + kRunStep && a[2] >= a[3] + kRunStep) {
        run = DailyGoalTrendRun::up;
    }
    if (run && std::abs(a[0] - a[3]) >= kRunTotal) {
        return run;
    }
    return std::nullopt;
}

std::optional<DailyGoalDayPart> riskiestDayPart(const std::vector<DailyGoalPatternDay>& days) {
    std::vector<const DailyGoalPatternDay*> judged;
    bool recentOver = false;
    for (const auto& day : days) {
        if (day.daysAgo >= 1 && day.daysAgo <= 14 && day.sealedMinutes && day.goalMinutes) {
            judged.push_back(&day);
            if (*day.sealedMinutes > *day.goalMinutes && day.daysAgo <= 7) {
                recentOver = true;
            }
        }
    }
    if (!recentOver) {
        return std::nullopt;
    }
    std::vector<const std::vector<int>*> over;
    std::vector<const std::vector<int>*> other;
    for (const auto* day : judged) {
        if (day->hourlyMinutes) {
            (*day->sealedMinutes > *day->goalMinutes ? over : other).push_back(&*day->hourlyMinutes);
        }
    }
    if (over.size() < kMinimumDaysPerGroup || other.size() < kMinimumDaysPerGroup) {
        return std::nullopt;
    }
    std::array<double, 4> totals{};
    for (int hour = 0; hour < 24; ++hour) {
        double overSum = 0;
        double otherSum = 0;
        for (const auto* hourly : over) {
            overSum += (*hourly)[hour];
        }
        for (const auto* hourly : other) {
            otherSum += (*hourly)[hour];
        }
        const double difference = overSum / over.size() - otherSum / other.size();
        totals[static_cast<size_t>(dayPartOfHour(hour))] += std::max(difference, 0.0);
    }
    if (totals[0] + totals[1] + totals[2] + totals[3] < kRiskiestPartMinimum) {
        return std::nullopt;
    }
    size_t best = 0;
    for (size_t part = 1; part < totals.size(); ++part) {
        if (totals[part] > totals[best]) {
            best = part;
        }
    }
    return static_cast<DailyGoalDayPart>(best);
}

std::optional<int> weekendExtraMinutes(const std::vector<DailyGoalPatternDay>& days) {
    std::vector<int> weekend;
    std::vector<int> weekdays;
    for (const auto& day : days) {
        if (day.daysAgo >= 1 && day.daysAgo <= 14 && day.sealedMinutes) {
            (day.isWeekend ? weekend : weekdays).push_back(*day.sealedMinutes);
        }
    }
    if (weekend.size() < kMinimumWeekendDays || weekdays.size() < kMinimumWeekdays) {
        return std::nullopt;
    }
    const double difference = mean(weekend) - mean(weekdays);
    if (std::abs(difference) < kWeekendDifferenceMinimum) {
        return std::nullopt;
    }
    return roundedAwayFromZero(difference);
}

std::optional<int> eveningRiskStartHour(const std::vector<DailyGoalPatternDay>& days) {
    int counted = 0;
    std::vector<int> peaks;
    for (const auto& day : days) {
        if (!day.hourlyMinutes) {
            continue;
        }
        const std::vector<int>& hourly = *day.hourlyMinutes;
        int total = 0;
        for (int minutes : hourly) {
            total += minutes;
        }
        if (total < kEveningDayMinimumTotal) {
            continue;
        }
        ++counted;
        int bestStart = eveningFirstStartHour;
        int bestSum = std::max(0, windowSum(hourly, eveningFirstStartHour));
        for (int start = eveningFirstStartHour + 1; start <= eveningLastStartHour; ++start) {
            if (windowSum(hourly, start) > bestSum) {
                bestSum = windowSum(hourly, start);
                bestStart = start;
            }
        }
        if (bestSum >= kEveningPeakMinimum && bestSum >= kEveningPeakShare * total) {
            peaks.push_back(bestStart);
        }
    }
    const int peakCount = static_cast<int>(peaks.size());
    if (counted < minimumEveningDays || peakCount < kMinimumEveningPeaks || 2 * peakCount < counted) {
        return std::nullopt;
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

}  // namespace DailyGoalPatternMiner
}  // namespace plumloft
