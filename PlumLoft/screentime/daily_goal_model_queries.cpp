// The daily-goal model's answers about past days and the last weeks.

#include <algorithm>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

// Older day logs are pruned, so older days are read from the ledger alone.
constexpr int kDaysWithLogs = ScreenTimeStore::kRetainedPastDays;
constexpr int kPatternDays = 28;
constexpr int kWeekDays = 7;
// Week items must average more than this many seconds a day.
constexpr qint64 kWeekItemMinimumSeconds = 59;

std::vector<int> minutesList(const std::vector<qint64>& values) {
    std::vector<int> minutes;
    minutes.reserve(values.size());
    for (qint64 value : values) {
        minutes.push_back(static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX)));
    }
    return minutes;
}

bool isWeekendDay(int weekday) {
    return weekday == 1 || weekday == 7;
}

size_t canonicalPosition(DailyGoalHurtArea area) {
    const auto& order = kDailyGoalHurtAreaCanonicalOrder;
    return static_cast<size_t>(std::find(order.begin(), order.end(), area) - order.begin());
}

}  // namespace

QString DailyGoalModel::dayKeyDaysAgo(int daysAgo, const Calendar& calendar) const {
    return calendar.dayKey(calendar.dateByAddingDays(-daysAgo, Clock::current().now()));
}

std::optional<DailyGoalDaySummary> DailyGoalModel::summary(const QString& day) {
    if (day == today_->day) {
        return *today_;
    }
    if (const auto cached = summaryCache_.find(day); cached != summaryCache_.end()) {
        return cached->second;
    }
    if (missingDays_.count(day)) {
        return std::nullopt;
    }
    const std::optional<ScreenTimeDayLog> log = ScreenTimeStore::readDayLog(day);
    if (!log) {
        missingDays_.insert(day);
        return std::nullopt;
    }
    const auto verdict = ledger_->find(day);
    const qint64 goal = verdict != ledger_->end() ? verdict->second.goal : settings_.goalMinutes();
    return summaryCache_.emplace(day, summarizeDay(*log, classifier_, goal)).first->second;
}

std::optional<DailyGoalDaySummary> DailyGoalModel::summary(int daysAgo) {
    return summary(dayKeyDaysAgo(daysAgo, Calendar::current()));
}

std::optional<qint64> DailyGoalModel::usedMinutes(int daysAgo) {
    if (daysAgo == 0) {
        return todayUsedMinutes();
    }
    const QString day = dayKeyDaysAgo(daysAgo, Calendar::current());
    if (const auto verdict = ledger_->find(day); verdict != ledger_->end()) {
        return verdict->second.used;
    }
    if (const auto daySummary = summary(day)) {
        return roundedMinutes(daySummary->usedSeconds);
    }
    return std::nullopt;
}

qint64 DailyGoalModel::goalMinutes(int daysAgo) const {
    if (daysAgo > 0) {
        const auto verdict = ledger_->find(dayKeyDaysAgo(daysAgo, Calendar::current()));
        if (verdict != ledger_->end()) {
            return verdict->second.goal;
        }
    }
    return settings_.goalMinutes();
}

qint64 DailyGoalModel::todayUsedMinutes() const {
    return roundedMinutes(today_->usedSeconds);
}

std::optional<DailyGoalPatternDay> DailyGoalModel::patternDay(int daysAgo, bool distractingOnly, const Calendar& calendar) {
    const Date date = calendar.dateByAddingDays(-daysAgo, Clock::current().now());
    const QString day = calendar.dayKey(date);
    const auto found = ledger_->find(day);
    const DailyGoalVerdict* verdict = found != ledger_->end() ? &found->second : nullptr;
    const std::optional<DailyGoalDaySummary> daySummary = daysAgo <= kDaysWithLogs ? summary(day) : std::nullopt;
    std::optional<int> sealed;
    std::optional<int> goal;
    std::optional<std::vector<int>> hourly;
    if (verdict) {
        sealed = static_cast<int>(verdict->used);
        goal = static_cast<int>(verdict->goal);
        if (!distractingOnly) {
            hourly = minutesList(verdict->hourly);
        } else if (daySummary) {
            hourly = minutesList(daySummary->hourlyDistracting);
        }
    } else {
        if (!daySummary) {
            return std::nullopt;
        }
        sealed = static_cast<int>(roundedMinutes(daySummary->usedSeconds));
        hourly = minutesList(distractingOnly ? daySummary->hourlyDistracting : daySummary->hourlyUsed);
    }
    const int weekday = calendar.weekday(date);
    return DailyGoalPatternDay(daysAgo, isWeekendDay(weekday), weekday, sealed, goal, std::move(hourly));
}

std::vector<DailyGoalPatternDay> DailyGoalModel::patternDays(bool distractingOnly) {
    const Calendar calendar = Calendar::current();
    std::vector<DailyGoalPatternDay> days;
    for (int daysAgo = 1; daysAgo <= kPatternDays; ++daysAgo) {
        if (auto day = patternDay(daysAgo, distractingOnly, calendar)) {
            days.push_back(std::move(*day));
        }
    }
    return days;
}

std::vector<DailyGoalHurtSignal> DailyGoalModel::hurtSignals() {
    const DailyGoalHurtWindows windows = settings_.hurtWindows();
    std::vector<DailyGoalHurtSignal> all =
        DailyGoalHurtSignals::signals({}, {}, patternDays(false), minutesList(today_->hourlyUsed), windows);
    const std::vector<DailyGoalHurtSignal> distracting =
        DailyGoalHurtSignals::signals({}, {}, patternDays(true), minutesList(today_->hourlyDistracting), windows);
    // Work hours are judged on distracting time only; the other areas on all used time.
    const auto work = std::find_if(distracting.begin(), distracting.end(),
                                   [](const auto& signal) { return signal.area == DailyGoalHurtArea::duringWork; });
    if (work != distracting.end()) {
        for (auto& signal : all) {
            if (signal.area == DailyGoalHurtArea::duringWork) {
                signal = *work;
            }
        }
    }
    std::erase_if(all, [](const DailyGoalHurtSignal& signal) { return signal.isOff(); });
    std::stable_sort(all.begin(), all.end(), [](const DailyGoalHurtSignal& a, const DailyGoalHurtSignal& b) {
        if (a.shownLevel() != b.shownLevel()) {
            return a.shownLevel() > b.shownLevel();
        }
        return canonicalPosition(a.area) < canonicalPosition(b.area);
    });
    return all;
}

DailyGoalModel::WeekItems DailyGoalModel::weekItems(size_t limit) {
    const Calendar calendar = Calendar::current();
    std::map<QString, qint64> totals;
    std::map<QString, DailyGoalCategory> categories;
    int counted = 0;
    for (int daysAgo = 1; daysAgo <= kWeekDays; ++daysAgo) {
        const std::optional<DailyGoalDaySummary> daySummary = summary(dayKeyDaysAgo(daysAgo, calendar));
        if (!daySummary || daySummary->usedSeconds <= 0) {
            continue;
        }
        ++counted;
        for (const DailyGoalDayItem& item : daySummary->items) {
            if (item.category == DailyGoalCategory::productive) {
                continue;
            }
            totals[item.id()] += item.seconds;
            // Going back in time, the oldest counted day's category is the one that stays.
            categories[item.id()] = item.category;
        }
    }
    WeekItems result;
    result.countedDays = counted;
    if (counted == 0) {
        return result;
    }
    for (const auto& [key, total] : totals) {
        const auto item = ScreenTimeItem::fromKey(key);
        const qint64 perDay = total / counted;
        if (!item || perDay <= kWeekItemMinimumSeconds) {
            continue;
        }
        const auto category = categories.find(key);
        result.items.push_back({*item, perDay, category != categories.end() ? category->second : DailyGoalCategory::other});
    }
    // Equal averages in key order: applications before sites.
    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const DailyGoalWeekItem& a, const DailyGoalWeekItem& b) { return a.secondsPerDay > b.secondsPerDay; });
    if (result.items.size() > limit) {
        result.items.resize(limit);
    }
    return result;
}

void DailyGoalModel::addAreaSeconds(const std::optional<DailyGoalDaySummary>& daySummary, const std::vector<int>& hours,
                                    bool distractingOnly, std::map<QString, qint64>& seconds) {
    if (!daySummary) {
        return;
    }
    std::set<QString> distractingKeys;
    if (distractingOnly) {
        for (const DailyGoalDayItem& item : daySummary->items) {
            if (item.category == DailyGoalCategory::distracting) {
                distractingKeys.insert(item.id());
            }
        }
    }
    for (const auto& [key, hourly] : daySummary->itemHours) {
        if (distractingOnly && !distractingKeys.count(key)) {
            continue;
        }
        qint64 inArea = 0;
        for (int hour : hours) {
            if (hour >= 0 && hour < static_cast<int>(hourly.size())) {
                inArea += hourly[hour];
            }
        }
        seconds[key] += inArea;
    }
}

std::optional<ScreenTimeItem> DailyGoalModel::topItem(DailyGoalHurtArea area) {
    if (area == DailyGoalHurtArea::littleMoments) {
        return std::nullopt;
    }
    const Calendar calendar = Calendar::current();
    const DailyGoalHurtWindows windows = settings_.hurtWindows();
    const std::vector<int> workHours = windows.workHours();
    std::map<QString, qint64> seconds;
    for (int daysAgo = 1; daysAgo <= kWeekDays; ++daysAgo) {
        const std::optional<DailyGoalDaySummary> daySummary = summary(dayKeyDaysAgo(daysAgo, calendar));
        if (!daySummary) {
            continue;
        }
        const int weekday = calendar.weekday(daySummary->date);
        const bool weekend = isWeekendDay(weekday);
        const bool workDay = windows.isWorkDay(weekday, weekend);
        switch (area) {
        case DailyGoalHurtArea::duringWork:
            if (workDay) {
                addAreaSeconds(daySummary, workHours, true, seconds);
            }
            break;
        case DailyGoalHurtArea::evenings: {
            const std::vector<int> inBedEvening = windows.inBedHours(weekday, weekend).first;
            std::vector<int> hours;
            for (int hour : DailyGoalHurtSignals::eveningHours()) {
                const bool inBed = std::find(inBedEvening.begin(), inBedEvening.end(), hour) != inBedEvening.end();
                const bool atWork = workDay && std::find(workHours.begin(), workHours.end(), hour) != workHours.end();
                if (!inBed && !atWork) {
                    hours.push_back(hour);
                }
            }
            addAreaSeconds(daySummary, hours, false, seconds);
            break;
        }
        case DailyGoalHurtArea::inBed: {
            const auto [evening, morning] = windows.inBedHours(weekday, weekend);
            addAreaSeconds(daySummary, evening, false, seconds);
            // The night's morning part is the following day, today's live summary for yesterday's night.
            addAreaSeconds(summary(dayKeyDaysAgo(daysAgo - 1, calendar)), morning, false, seconds);
            break;
        }
        case DailyGoalHurtArea::littleMoments:
            break;
        }
    }
    qint64 total = 0;
    const std::pair<const QString, qint64>* leader = nullptr;
    for (const auto& entry : seconds) {
        total += entry.second;
        // The map is in key order, so the first of equal leaders is the key that sorts first.
        if (!leader || entry.second > leader->second) {
            leader = &entry;
        }
    }
    if (total <= 0 || !leader || 2 * leader->second < total) {
        return std::nullopt;
    }
    return ScreenTimeItem::fromKey(leader->first);
}

int DailyGoalModel::learningDays() const {
    const std::vector<QString> days = ScreenTimeStore::loggedDays();
    if (days.empty()) {
        return 0;
    }
    const std::optional<Date> first = ScreenTimeStore::dateFromDayKey(days.front());
    if (!first) {
        return 0;
    }
    return std::clamp(calendarDaysBetween(*first, Clock::current().now()), 0, 6);
}

}  // namespace plumloft
