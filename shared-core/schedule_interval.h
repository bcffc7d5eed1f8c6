#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "shared-core/date_range.h"
#include "shared-core/day_flags.h"
#include "shared-core/schedule_kind.h"

namespace plumloft {

class Calendar;
struct ActiveWindowEnd;
struct NextWindowStart;

// One time window: a span of minutes of the local day on a set of weekdays.
//
// The start minute is inside the window and the end minute is not; 1440 is the midnight that ends the day.
// An end before the start makes an overnight window whose morning part belongs to the day on which it
// started; equal start and end make an empty window. Nothing here checks or clamps the minutes: only the
// legacy schedule conversions do.
struct ScheduleInterval {
    QString id;
    uint16_t startMinute = 0;
    uint16_t endMinute = 0;
    DayFlags days;
    QString label;
    std::optional<QString> iconName;
    // Spare strings carried along unchanged; nothing here reads them.
    std::optional<std::map<QString, QString>> extra;

    // A new window for the editor's add action: a new id, every day, "Custom", the icon "clock", and the span
    // of the kind (limited 08:00-20:00, strict 22:00-08:00, break 12:00-13:00).
    static ScheduleInterval defaultInterval(ScheduleKind kind);
    // A new window covering every minute of every day, "Custom" or the given label, without an icon.
    static ScheduleInterval allDay();
    static ScheduleInterval allDay(const QString& label);

    // A copy in which each given argument replaces its field. `iconName` has three states: not given keeps
    // the icon, given as an empty optional clears it, given with a text sets it.
    ScheduleInterval copy(std::optional<QString> newId = std::nullopt, std::optional<QString> newLabel = std::nullopt,
                          std::optional<std::optional<QString>> newIconName = std::nullopt) const;

    bool isOvernight() const { return endMinute < startMinute; }
    // From minute 0 to 1439 or later.
    bool isAllDay() const { return startMinute == 0 && endMinute >= 1439; }

    // Whether `moment` lies inside the window, read in `calendar` (its time zone decides the local time).
    bool contains(Date moment, const Calendar& calendar) const;

    // Dated occurrences. The ranges below add minutes to the start of a day as elapsed seconds, so on a day with
    // a clock change their wall-clock times differ from the minutes; the date accessors, ends and starts are set
    // as a time of day and take the first of a repeated time and the next existing time for a skipped one.

    // The start minute's wall-clock time today in the current calendar (1440 is the next midnight); setting
    // stores the hour and minute of the given date in the current calendar.
    Date startDate() const;
    void setStartDate(Date date);
    // The same for the end minute; an overnight window's end reads earlier than its start.
    Date endDate() const;
    void setEndDate(Date date);
    Date startDate(Date now, const Calendar& calendar) const;
    Date endDate(Date now, const Calendar& calendar) const;
    void setStartDate(Date date, const Calendar& calendar);
    void setEndDate(Date date, const Calendar& calendar);

    // The occurrence that starts on the day of `day`, or none when that weekday is not listed.
    std::optional<DateRange> dateRange(Date day, const Calendar& calendar) const;
    // The parts of the occurrences that lie between `from` and `to`, in day order; every day of the span is
    // visited, and the day before it for an overnight morning.
    std::vector<DateRange> occurrences(Date from, Date to, const Calendar& calendar) const;
    // For a window that is on at `moment`, when that occurrence ends.
    std::optional<Date> occurrenceEnd(Date moment, const Calendar& calendar) const;
    // The first start strictly after `moment` within the next eight days; none for a window without days or
    // with equal start and end.
    std::optional<Date> nextStart(Date moment, const Calendar& calendar) const;

    // The union of the windows' occurrences between two moments: sorted, non-overlapping, touching ranges merged.
    static std::vector<DateRange> mergedRanges(const std::vector<ScheduleInterval>& intervals, Date from, Date to,
                                               const Calendar& calendar);
    // Whole minutes (cut toward zero) that the union covers.
    static qint64 coveredMinutes(const std::vector<ScheduleInterval>& intervals, Date from, Date to, const Calendar& calendar);
    // `ranges` with every part covered by `removing` taken out.
    static std::vector<DateRange> subtractRanges(std::vector<DateRange> ranges, const std::vector<DateRange>& removing);

    static bool containsAny(const std::vector<ScheduleInterval>& intervals, Date moment, const Calendar& calendar);
    // Among the windows on at `moment`, the one whose occurrence ends last (the first listed on a tie).
    static std::optional<ActiveWindowEnd> latestEndingActive(const std::vector<ScheduleInterval>& intervals, Date moment,
                                                             const Calendar& calendar);
    // Among all windows, the one that starts next after `moment` (the first listed on a tie).
    static std::optional<NextWindowStart> earliestNextStart(const std::vector<ScheduleInterval>& intervals, Date moment,
                                                            const Calendar& calendar);

    // The stored form: "id", "startMinute", "endMinute", "days", "label", and "iconName" and "extra" only when
    // present.
    QJsonObject toJson() const;
    // Strict: the five stored fields are required, numbers must fit their fields, nothing is repaired. On an
    // error `error` gets its reason.
    static std::optional<ScheduleInterval> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const ScheduleInterval&) const = default;
};

// A window that is on, with the end of its current occurrence.
struct ActiveWindowEnd {
    ScheduleInterval interval;
    Date end;
    bool operator==(const ActiveWindowEnd&) const = default;
};

// A window with its next start.
struct NextWindowStart {
    Date start;
    ScheduleInterval interval;
    bool operator==(const NextWindowStart&) const = default;
};

}  // namespace plumloft
