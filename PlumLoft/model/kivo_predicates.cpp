// When a Kivo is on, when its schedule or a focus session makes it block, and the schedule facts behind that.
#include <algorithm>
#include <cmath>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

// The wall-clock time `minute` minutes into the day of `dayStart`: a skipped time becomes the next existing one
// and a repeated one its first occurrence; 1440 and later are the next day's start.
std::optional<Date> firstWallTime(const Calendar& calendar, Date dayStart, int minute) {
    if (minute >= 1440) {
        return calendar.dateByAddingDays(1, dayStart);
    }
    return calendar.dateBySettingTime(minute / 60, minute % 60, 0, dayStart);
}

// The later of two occurrences of a wall-clock time on a day the clocks go back, else the only one.
std::optional<Date> lastWallTime(const Calendar& calendar, Date dayStart, int minute) {
    const auto first = firstWallTime(calendar, dayStart, minute);
    if (!first || minute >= 1440) {
        return first;
    }
    // After a change that moved the clock back by the offset difference, the same reading comes round again.
    const TimeInterval shift = calendar.utcOffset(*first) - calendar.utcOffset(*first + 3 * 3600);
    if (shift <= 0) {
        return first;
    }
    const Date second = *first + shift;
    const DateComponents a = calendar.components(*first);
    const DateComponents b = calendar.components(second);
    if (a.day == b.day && a.hour == b.hour && a.minute == b.minute) {
        return second;
    }
    return first;
}

}  // namespace

std::vector<ScheduleInterval> activeScheduleIntervals(const std::vector<ScheduleInterval>& intervals) {
    std::vector<ScheduleInterval> active;
    std::copy_if(intervals.begin(), intervals.end(), std::back_inserter(active),
                 [](const ScheduleInterval& interval) { return !interval.days.isEmpty(); });
    return active;
}

bool blockIntervalsCover(const std::vector<ScheduleInterval>& intervals, bool focusEnabled, Date date, const Calendar& calendar) {
    const auto active = activeScheduleIntervals(intervals);
    if (active.empty()) {
        // Without block windows a Kivo blocks all day, unless focus is on: then only sessions make it block.
        return !focusEnabled;
    }
    return ScheduleInterval::containsAny(active, date, calendar);
}

bool Kivo::isActive(Date date, const Calendar& calendar) const {
    if (isDisabled) {
        return false;
    }
    if (disabledUntil && wholeSeconds(date) < *disabledUntil) {
        return false;
    }
    return !ScheduleInterval::containsAny(breakIntervals(), date, calendar);
}

std::optional<KivoFocusSession> Kivo::runningFocusSession(Date date) const {
    if (isOutsideMode() || !focusSession || focusSession->endedAt) {
        return std::nullopt;
    }
    if (wholeSeconds(date) >= focusSession->endsAt) {
        return std::nullopt;
    }
    return focusSession;
}

bool Kivo::isFocusEnabled() const {
    return !isOutsideMode() && focusEnabledRaw == true;
}

bool Kivo::isCloudFocusEnabled() const {
    return isFocusEnabled() && cloudDocId.has_value();
}

bool Kivo::isBlockingActive(Date date, const Calendar& calendar) const {
    if (!isActive(date, calendar)) {
        return false;
    }
    return runningFocusSession(date).has_value() || blockIntervalsCover(blockIntervals(), isFocusEnabled(), date, calendar);
}

std::optional<KivoFocusSession> Kivo::focusOnlySession(Date date, const Calendar& calendar) const {
    auto running = runningFocusSession(date);
    if (!running || blockIntervalsCover(blockIntervals(), isFocusEnabled(), date, calendar)) {
        return std::nullopt;
    }
    return running;
}

std::optional<KivoFocusSession> Kivo::focusOnlySession(Date date) const {
    return focusOnlySession(date, Calendar::current());
}

bool Kivo::shouldBlock(bool inside, bool nearby) const {
    if (!isOutsideMode()) {
        return inside;
    }
    if (inside) {
        return false;
    }
    if (awayScopeRaw == QStringLiteral("nearby")) {
        return nearby;
    }
    return true;
}

bool Kivo::isTemporarilyDisabled(Date now) const {
    return disabledUntil && wholeSeconds(now) < *disabledUntil;
}

bool Kivo::isTemporarilyDisabled() const {
    return isTemporarilyDisabled(Clock::current().now());
}

qint64 Kivo::streakDays(Date now, const Calendar& calendar) const {
    if (!streakStartDate || *streakStartDate < 1) {
        return 0;
    }
    const Date start = Date::fromSecondsSince1970(static_cast<TimeInterval>(*streakStartDate));
    // Whole days as the calendar counts them: a day is complete when the same wall-clock time comes round.
    int days = calendar.daysBetween(start, now);
    if (days > 0 && calendar.dateByAddingDays(days, start) > now) {
        --days;
    }
    return std::max(days, 0);
}

qint64 Kivo::streakDays() const {
    return streakDays(Clock::current().now(), Calendar::current());
}

bool Kivo::containsAllDayInterval() const {
    const auto intervals = blockIntervals();
    return std::any_of(intervals.begin(), intervals.end(), [](const ScheduleInterval& interval) {
        return interval.days == DayFlags::everyDay && interval.startMinute == 0 &&
               (interval.endMinute == 1439 || interval.endMinute == 1440);
    });
}

bool Kivo::isSingleAllDayInterval() const {
    return blockIntervalsRaw && blockIntervalsRaw->size() == 1 && containsAllDayInterval();
}

bool Kivo::removeBlockInterval(const QString& intervalId) {
    const auto active = activeScheduleIntervals(blockIntervals());
    const bool listed =
        std::any_of(active.begin(), active.end(), [&](const ScheduleInterval& interval) { return interval.id == intervalId; });
    if (!listed) {
        return false;
    }
    // The last block window of a Kivo that does not run on focus sessions cannot go.
    if (active.size() <= 1 && !isCloudFocusEnabled()) {
        return false;
    }
    if (active.size() == 1) {
        focusEnabledRaw = true;
    }
    std::vector<ScheduleInterval> kept = blockIntervals();
    kept.erase(
        std::remove_if(kept.begin(), kept.end(), [&](const ScheduleInterval& interval) { return interval.id == intervalId; }),
        kept.end());
    blockIntervalsRaw = std::move(kept);
    return true;
}

std::vector<DateRange> intervalWindows(const ScheduleInterval& interval, Date day, const Calendar& calendar) {
    const auto plain = interval.dateRange(day, calendar);
    if (!plain) {
        return {};
    }
    const Date dayStart = calendar.startOfDay(day);
    const Date endDay = interval.isOvernight() ? calendar.dateByAddingDays(1, dayStart) : dayStart;
    const auto firstStart = firstWallTime(calendar, dayStart, interval.startMinute);
    const auto firstEnd = firstWallTime(calendar, endDay, interval.endMinute);
    if (!firstStart || !firstEnd) {
        return {*plain};
    }
    const DateRange first{*firstStart, *firstEnd};
    const auto secondStart = lastWallTime(calendar, dayStart, interval.startMinute);
    if (!secondStart || *secondStart == *firstStart) {
        return {first};
    }
    const auto secondEnd = lastWallTime(calendar, endDay, interval.endMinute);
    if (!secondEnd) {
        return {first};
    }
    return {first, DateRange{*secondStart, *secondEnd}};
}

std::optional<DateRange> nextBlockWindow(const std::vector<ScheduleInterval>& intervals, Date date, const Calendar& calendar) {
    const Date today = calendar.startOfDay(date);
    const Date tomorrow = calendar.dateByAddingDays(1, today);
    std::optional<DateRange> best;
    for (const ScheduleInterval& interval : activeScheduleIntervals(intervals)) {
        for (const Date day : {today, tomorrow}) {
            for (const DateRange& window : intervalWindows(interval, day, calendar)) {
                if (window.start > date && (!best || window.start < best->start)) {
                    best = window;
                }
            }
        }
    }
    return best;
}

qint64 minutesUntilNextBlockWindow(const std::vector<ScheduleInterval>& intervals, Date date, const Calendar& calendar) {
    const auto window = nextBlockWindow(intervals, date, calendar);
    const Date target = window ? window->start : calendar.dateByAddingDays(1, calendar.startOfDay(date));
    const qint64 minutes = static_cast<qint64>(std::ceil((target - date) / 60.0));
    return minutes < 2 ? 1 : minutes;
}

KivoFocusSessionEnd Kivo::focusSessionEnd(qint64 lengthMinutes, qint64 startedAt, const Calendar& calendar) const {
    if (lengthMinutes != -1) {
        return {lengthMinutes, std::nullopt};
    }
    // The rest of the day: until the next block window begins, and applications stay blocked until it ends.
    const Date start = Date::fromSecondsSince1970(static_cast<TimeInterval>(startedAt));
    const auto intervals = blockIntervals();
    const auto window = nextBlockWindow(intervals, start, calendar);
    const qint64 minutes = minutesUntilNextBlockWindow(intervals, start, calendar);
    return {minutes, window ? wholeSeconds(window->end) : startedAt + minutes * 60};
}

bool Kivo::canOfferFocus(bool /*inside*/, Date /*date*/) const {
    return false;
}

bool KivoFocusSession::expiredWithin(TimeInterval window, Date date) const {
    if (endedAt) {
        return false;
    }
    return endsAt <= wholeSeconds(date) && static_cast<TimeInterval>(endsAt) > date.timeIntervalSince1970() - window;
}

TimeInterval secondsUntilTomorrow(Date now, const Calendar& calendar) {
    const Date tomorrow = calendar.dateByAddingDays(1, calendar.startOfDay(now));
    if (tomorrow <= now) {
        return 28800;
    }
    return tomorrow - now;
}

TimeInterval secondsUntilTomorrow() {
    return secondsUntilTomorrow(Clock::current().now(), Calendar::current());
}

bool Kivo::applyCloudFocusSession(const std::optional<KivoFocusSession>& cloudSession) {
    std::optional<KivoFocusSession> incoming = cloudSession;
    // This computer's stop, not written yet, wins over the cloud's stale copy of the running session.
    if (pendingFocusStop && cloudSession && cloudSession->id == pendingFocusStop->id && !cloudSession->endedAt) {
        incoming = pendingFocusStop;
    }
    if (focusSession == incoming) {
        return false;
    }
    focusSession = std::move(incoming);
    return true;
}

std::optional<KivoFocusSession> Kivo::stopFocusSession(const QString& sessionId, Date date,
                                                       const std::optional<KivoFocusSession>& held) {
    std::optional<KivoFocusSession> session = held ? held : focusSession;
    if (!session || session->id != sessionId || session->endedAt) {
        return std::nullopt;
    }
    const qint64 now = wholeSeconds(date);
    if (session->endsAt <= now) {
        return std::nullopt;
    }
    session->endedAt = now;
    focusSession = session;
    pendingFocusStop = session;
    return session;
}

}  // namespace plumloft
