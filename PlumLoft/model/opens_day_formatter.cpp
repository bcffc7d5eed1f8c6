#include "PlumLoft/model/opens_day_formatter.h"

#include "platform/foundation/calendar.h"

namespace plumloft {

QString OpensDayFormatter::string(Date date) const {
    // The calendar is taken at each call: it follows a change of the system time zone, and the key moves with it.
    return Calendar::current().dayKey(date);
}

const OpensDayFormatter& opensDayFormatter() {
    static const OpensDayFormatter formatter;
    return formatter;
}

}  // namespace plumloft
