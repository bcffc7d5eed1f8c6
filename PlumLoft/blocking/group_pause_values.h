#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/foundation/date.h"

namespace plumloft {

class Calendar;
struct RizovOdurivInstance;

// What a group's settings put into a pause configuration, the same on the application and the website road.
namespace GroupPauseValues {

// The custom text at index 0, else the preset message; a stray index reads as the nearest entry.
QString message(const RizovOdurivInstance& group);
// Whole days since the streak started, never negative.
qint64 streak(const RizovOdurivInstance& group, Date now, const Calendar& calendar);

}  // namespace GroupPauseValues
}  // namespace plumloft
