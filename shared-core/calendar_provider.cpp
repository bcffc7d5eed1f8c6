#include "shared-core/calendar_provider.h"

namespace plumloft {

Calendar SystemCalendarProvider::calendar() const {
    return Calendar::current();
}

QTimeZone SystemCalendarProvider::timeZone() const {
    return Calendar::current().timeZone();
}

FixedCalendarProvider::FixedCalendarProvider(CalendarIdentifier identifier, const QTimeZone& timeZone)
    : identifier_(identifier), timeZone_(timeZone), calendar_(timeZone) {}

}  // namespace plumloft
