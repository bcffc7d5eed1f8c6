#pragma once

#include <QString>

#include "platform/foundation/date.h"

namespace plumloft {

// Writes the day key of the daily-opens tables, "yyyy-MM-dd" in the current time zone. The engine keys today's
// opens with it and the menu-bar popover reads them with the same key. Usable from any thread.
class OpensDayFormatter {
public:
    QString string(Date date) const;
};

// The one process-wide formatter.
const OpensDayFormatter& opensDayFormatter();

}  // namespace plumloft
