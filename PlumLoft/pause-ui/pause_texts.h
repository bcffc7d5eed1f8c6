#pragma once

#include <QString>
#include <QtGlobal>

namespace plumloft {

struct PauseConfig;

// What the pause screen says about today's opens, and which tower picture goes with them. Pure functions.
namespace pausetexts {

// Frames of the tower: 1 to 10 climb towards the goal, 11 to 15 are past it.
inline constexpr int kTowerFrames = 15;
// Circles in one row of the dot line.
inline constexpr int kDotsPerRow = 10;

// A goal of 0 or 999 means the group sets no real goal.
bool hasRealGoal(qint64 goal);

// The opens line(s) and the streak line, joined by line breaks: "<name> Opens: <n>" without a goal; "<name> Opens:
// <n> (+<over>)" and a blank line past it; else "<name> <left>/<goal> left" and rows of ● (left) then ○ (used).
// A blocked screen has no opens line. `opens` counts the open about to be made once the countdown runs.
QString openTimeText(const PauseConfig& config, qint64 opens, bool hideStreaks);

// Said under the opens lines once `opens` reach a real goal on a screen that still unlocks (the group does not
// block after its goal): that the day's limit is used and that unlocking goes on counting past it. Empty otherwise.
QString limitNote(const PauseConfig& config, qint64 opens);

// The tower frame (1 to 15) for `opens` against `goal`.
int towerFrame(qint64 opens, qint64 goal);
// The catalog name of a frame; frame 0 is the empty ground shown before any.
QString towerImageName(int frame);

}  // namespace pausetexts
}  // namespace plumloft
