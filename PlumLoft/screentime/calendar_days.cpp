#include "PlumLoft/screentime/calendar_days.h"

#include "platform/foundation/calendar.h"

namespace plumloft {

Date dateByAddingDays(int days, Date date) {
    return Calendar::current().dateByAddingDays(days, date);
}

int calendarDaysBetween(Date from, Date to) {
    // Counting local dates is counting from noon to noon, which no clock change can disturb.
    return Calendar::current().daysBetween(from, to);
}

}  // namespace plumloft
