#pragma once

namespace plumloft {

struct Kivo;

// How an edit of a locked Kivo may touch its schedule windows.
enum class KivoScheduleEdits {
    // The windows stay exactly as stored.
    unchanged,
    // Windows may change while no minute of the week blocks less than before: a full-block window may be added,
    // a break window removed. A Kivo with no active full-block window (and focus off) blocks all week, so
    // giving it its first window with days loosens it.
    notLoosened,
};

// Whether `proposed` only tightens `stored`: blocked sites and apps may be added, allowed sites and apps taken
// away and "allow all websites" turned off; the list mode and every other field stay exactly as stored. Sites
// compare as exact strings, apps by bundle identifier; order and repeats do not matter.
bool isTighteningEdit(const Kivo& stored, const Kivo& proposed, KivoScheduleEdits schedule = KivoScheduleEdits::unchanged);

}  // namespace plumloft
