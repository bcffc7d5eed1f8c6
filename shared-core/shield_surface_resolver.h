#pragma once

#include <vector>

namespace plumloft {

// The kinds of shield the phone application presents in front of a paused or blocked app.
enum class ShieldSurface { event, kivoInstantOpen, kivoBlocked, trimly, socialSummary, standard };
const std::vector<ShieldSurface>& allShieldSurfaces();

namespace ShieldSurfaceResolver {

struct Flags {
    bool eventBlocked = false;
    bool kivoInstantOpen = false;
    bool kivoBlocked = false;
    bool isTrimlyLinked = false;
    bool pendingSocialSummary = false;
};

// The first flag set, in field order, chooses the surface; none gives the standard one.
ShieldSurface resolve(const Flags& flags);

}  // namespace ShieldSurfaceResolver
}  // namespace plumloft
