#include "PlumLoft/screentime/daily_goal_day_summary.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

// Counted runs this close together form one stretch of use.
constexpr qint64 kStretchGap = 120;
constexpr qint64 kHour = 3600;

}  // namespace

qint64 roundedMinutes(qint64 seconds) {
    return std::llround(static_cast<double>(seconds) / 60.0);
}

DailyGoalDaySummary summarizeDay(const ScreenTimeDayLog& log, const DailyGoalClassifier& classifier, qint64 goalMinutes) {
    const Calendar calendar = Calendar::current();
    DailyGoalDaySummary summary;
    summary.day = log.day;
    summary.date = ScreenTimeStore::dateFromDayKey(log.day).value_or(Clock::current().now());
    const Date dayStart = calendar.startOfDay(summary.date);
    const qint64 goalSeconds = goalMinutes * 60;

    std::vector<qint64> usedByHour(24, 0);
    std::vector<qint64> distractingByHour(24, 0);
    std::map<QString, qint64> itemTotals;
    // Classified once per key index, and clock hours worked out once per elapsed hour.
    std::unordered_map<qint64, std::optional<std::pair<ScreenTimeItem, DailyGoalCategory>>> categories;
    std::unordered_map<qint64, int> clockHours;
    auto clockHour = [&](qint64 elapsedHour) {
        auto found = clockHours.find(elapsedHour);
        if (found == clockHours.end()) {
            found = clockHours.emplace(elapsedHour, calendar.hour(dayStart + static_cast<double>(elapsedHour * kHour))).first;
        }
        return found->second;
    };

    qint64 used = 0;
    std::optional<std::pair<qint64, qint64>> stretch;  // start, end
    // Set from a run that opens a lap until the next counted run: positions before and after a step of the clock
    // cannot be compared, so no stretch of use spans one.
    bool lapOpened = false;
    for (const ScreenTimeRun& run : log.runs) {
        lapOpened = lapOpened || run.clockBack;
        if (run.key < 0 || run.key >= static_cast<qint64>(log.keys.size())) {
            continue;
        }
        auto known = categories.find(run.key);
        if (known == categories.end()) {
            std::optional<std::pair<ScreenTimeItem, DailyGoalCategory>> entry;
            if (auto item = ScreenTimeItem::fromKey(log.keys[run.key])) {
                entry.emplace(*item, classifier.category(*item));
            }
            known = categories.emplace(run.key, entry).first;
        }
        if (!known->second) {
            continue;
        }
        const QString& key = log.keys[run.key];
        const DailyGoalCategory category = known->second->second;
        const qint64 duration = run.end - run.start;
        const qint64 credited = std::max<qint64>(0, duration);
        itemTotals[key] += credited;
        if (category == DailyGoalCategory::productive) {
            summary.productiveSeconds += credited;
            continue;
        }
        (category == DailyGoalCategory::distracting ? summary.distractingSeconds : summary.otherSeconds) += credited;

        std::vector<qint64>& itemHours = summary.itemHours.try_emplace(key, std::vector<qint64>(24, 0)).first->second;
        for (qint64 t = run.start; t < run.end;) {
            const qint64 elapsedHour = t / kHour;
            const qint64 pieceEnd = std::min(run.end, (elapsedHour + 1) * kHour);
            const int hour = clockHour(elapsedHour);
            usedByHour[hour] += pieceEnd - t;
            itemHours[hour] += pieceEnd - t;
            if (category == DailyGoalCategory::distracting) {
                distractingByHour[hour] += pieceEnd - t;
            }
            t = pieceEnd;
        }

        if (!summary.crossedGoalAt && goalSeconds > 0 && used + credited > goalSeconds) {
            summary.crossedGoalAt = run.start + std::max<qint64>(goalSeconds - used, 0);
        }
        used += credited;
        if (!summary.firstUse) {
            summary.firstUse = run.start;
        }
        qint64 length = 0;
        const bool afterStep = std::exchange(lapOpened, false);
        if (stretch && !afterStep && run.start - stretch->second <= kStretchGap) {
            stretch->second = std::max(stretch->second, run.end);
            length = stretch->second - stretch->first;
        } else {
            stretch = std::make_pair(run.start, run.end);
            length = duration;
        }
        if ((!summary.longestStretch && length >= 1) || (summary.longestStretch && length > summary.longestStretch->first)) {
            summary.longestStretch = std::make_pair(length, stretch->second);
        }
        summary.lastUse = run.end;
    }

    for (const auto& [key, seconds] : itemTotals) {
        if (auto item = ScreenTimeItem::fromKey(key)) {
            summary.items.push_back({*item, seconds, classifier.category(*item)});
        }
    }
    // Equal seconds are put in key order so that lists do not shuffle between refreshes.
    std::stable_sort(summary.items.begin(), summary.items.end(),
                     [](const DailyGoalDayItem& a, const DailyGoalDayItem& b) { return a.seconds > b.seconds; });
    summary.usedSeconds = summary.distractingSeconds + summary.otherSeconds;
    for (int hour = 0; hour < 24; ++hour) {
        summary.hourlyUsed[hour] = roundedMinutes(usedByHour[hour]);
        summary.hourlyDistracting[hour] = roundedMinutes(distractingByHour[hour]);
    }
    return summary;
}

}  // namespace plumloft
