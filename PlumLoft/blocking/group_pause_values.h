#pragma once

#include <QString>
#include <QtGlobal>

#include "PlumLoft/browser/pause_config.h"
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
// What the group alone puts into a website's pause configuration (its name, texts, lengths, goal, exercise and
// password settings, `groupId` its id text); the opens, the streak and the rule are the decision's to add.
PauseConfig websiteBase(const RizovOdurivInstance& group, const QString& groupId);

}  // namespace GroupPauseValues
}  // namespace plumloft
