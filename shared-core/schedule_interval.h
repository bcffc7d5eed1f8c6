#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/foundation/date.h"
#include "shared-core/day_flags.h"
#include "shared-core/schedule_kind.h"

namespace plumloft {

class Calendar;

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
    // A new window covering every minute of every day, "Custom", without an icon.
    static ScheduleInterval allDay();

    // A copy in which each given argument replaces its field. `iconName` has three states: not given keeps
    // the icon, given as an empty optional clears it, given with a text sets it.
    ScheduleInterval copy(std::optional<QString> newId = std::nullopt, std::optional<QString> newLabel = std::nullopt,
                          std::optional<std::optional<QString>> newIconName = std::nullopt) const;

    bool isOvernight() const { return endMinute < startMinute; }
    // From minute 0 to 1439 or later.
    bool isAllDay() const { return startMinute == 0 && endMinute >= 1439; }

    // Whether `moment` lies inside the window, read in `calendar` (its time zone decides the local time).
    bool contains(Date moment, const Calendar& calendar) const;

    // The stored form: "id", "startMinute", "endMinute", "days", "label", and "iconName" and "extra" only when
    // present.
    QJsonObject toJson() const;
    // Strict: the five stored fields are required, numbers must fit their fields, nothing is repaired. On an
    // error `error` gets its reason.
    static std::optional<ScheduleInterval> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const ScheduleInterval&) const = default;
};

}  // namespace plumloft
