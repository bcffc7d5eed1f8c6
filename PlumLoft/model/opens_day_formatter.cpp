#include "PlumLoft/model/opens_day_formatter.h"

#include "platform/foundation/calendar.h"

namespace plumloft {

QString OpensDayFormatter::string(Date date) const {
    // The calendar is taken at each call so that a change of time zone moves the key with it.
    return Calendar::current().dayKey(date);
}

const OpensDayFormatter& opensDayFormatter() {
    static const OpensDayFormatter formatter;
    return formatter;
}

}  // namespace plumloft
