#include "shared-core/shield_surface_resolver.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(ShieldSurfaceResolverTest, FirstFlagWins) {
    EXPECT_EQ(ShieldSurfaceResolver::resolve({true, true, true, true, true}), ShieldSurface::event);
    EXPECT_EQ(ShieldSurfaceResolver::resolve({false, false, false, true, true}), ShieldSurface::trimly);
    EXPECT_EQ(ShieldSurfaceResolver::resolve({false, false, true, false, false}), ShieldSurface::kivoBlocked);
    EXPECT_EQ(ShieldSurfaceResolver::resolve({}), ShieldSurface::standard);
    EXPECT_EQ(allShieldSurfaces().size(), 6u);
}

}  // namespace
}  // namespace plumloft
