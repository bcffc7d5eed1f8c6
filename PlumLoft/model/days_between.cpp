#include "PlumLoft/model/days_between.h"

#include "platform/foundation/calendar.h"

namespace plumloft {

int daysBetween(Date first, Date second, int dayStartHour, const Calendar& calendar) {
    const TimeInterval shift = static_cast<TimeInterval>(dayStartHour) * 3600.0;
    return calendar.daysBetween(first - shift, second - shift);
}

int daysBetween(Date first, Date second, int dayStartHour) {
    return daysBetween(first, second, dayStartHour, Calendar::current());
}

}  // namespace plumloft
