#include "shared-core/shield_surface_resolver.h"

namespace plumloft {

const std::vector<ShieldSurface>& allShieldSurfaces() {
    static const std::vector<ShieldSurface> surfaces = {ShieldSurface::event,         ShieldSurface::kivoInstantOpen,
                                                        ShieldSurface::kivoBlocked,   ShieldSurface::trimly,
                                                        ShieldSurface::socialSummary, ShieldSurface::standard};
    return surfaces;
}

namespace ShieldSurfaceResolver {

ShieldSurface resolve(const Flags& flags) {
    if (flags.eventBlocked) {
        return ShieldSurface::event;
    }
    if (flags.kivoInstantOpen) {
        return ShieldSurface::kivoInstantOpen;
    }
    if (flags.kivoBlocked) {
        return ShieldSurface::kivoBlocked;
    }
    if (flags.isTrimlyLinked) {
        return ShieldSurface::trimly;
    }
    if (flags.pendingSocialSummary) {
        return ShieldSurface::socialSummary;
    }
    return ShieldSurface::standard;
}

}  // namespace ShieldSurfaceResolver
}  // namespace plumloft
