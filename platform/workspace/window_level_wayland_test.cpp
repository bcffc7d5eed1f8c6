#include "platform/workspace/window_level_wayland.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(LayerScrollDeltaTest, AWheelGoesByNotchesAndATouchpadAsItMoved) {
    const struct {
        const char* what;
        QPointF value;
        QPoint steps;
        QPointF delta;
    } cases[] = {
        // Wayland's axes grow downwards and rightwards, as the views' scroll offsets do.
        {"a notch down scrolls the content up", {0, 15}, {0, 1}, {0, 40}},
        {"two notches up", {0, -30}, {0, -2}, {0, -80}},
        {"a touchpad's motion is taken as it is", {0, 7.5}, {}, {0, 7.5}},
        {"sideways", {-12, 0}, {}, {-12, 0}},
        {"a tilted wheel's notch sideways, the other axis by touch", {15, 3}, {1, 0}, {40, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layerScrollDelta(c.value, c.steps), c.delta);
    }
}

}  // namespace
}  // namespace plumloft
