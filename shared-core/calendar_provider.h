#pragma once

#include <QTimeZone>

#include "platform/foundation/calendar.h"

namespace plumloft {

// How phone-side routines reach the calendar, so that a test can hand them a fixed one.
class CalendarProvider {
public:
    virtual ~CalendarProvider() = default;
    virtual Calendar calendar() const = 0;
    virtual QTimeZone timeZone() const = 0;
};

// The process's current calendar and zone, asked afresh at every access so that a change of zone shows at
// the next one.
class SystemCalendarProvider final : public CalendarProvider {
public:
    Calendar calendar() const override;
    QTimeZone timeZone() const override;
};

// The calendars our Calendar type can stand for.
enum class CalendarIdentifier { gregorian };

// A calendar fixed at creation, whose days begin and end in the given zone whatever the system's zone is.
class FixedCalendarProvider final : public CalendarProvider {
public:
    FixedCalendarProvider(CalendarIdentifier identifier, const QTimeZone& timeZone);
    Calendar calendar() const override { return calendar_; }
    QTimeZone timeZone() const override { return timeZone_; }
    CalendarIdentifier identifier() const { return identifier_; }

private:
    CalendarIdentifier identifier_;
    QTimeZone timeZone_;
    Calendar calendar_;
};

}  // namespace plumloft
