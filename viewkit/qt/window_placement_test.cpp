#include "viewkit/qt/window_placement.h"

#include <gtest/gtest.h>

namespace plumloft::viewkit::qt {
namespace {

TEST(WindowPlacementTest, AWindowFitsTheFreeAreaOfItsScreenAndIsCentredInIt) {
    const struct {
        const char* name;
        QSize size;
        QSize minimum;
        QRect available;
        WindowPlacement placed;
    } cases[] = {
        {"fits as it is", {800, 600}, {800, 600}, {0, 0, 1280, 800}, {{240, 100, 800, 600}, {800, 600}}},
        // 1440x900 at scale 2 is 720x450; the main window is designed at 1180x760.
        {"larger than a screen at 2x", {1180, 760}, {1000, 700}, {0, 0, 720, 450}, {{0, 0, 720, 450}, {720, 450}}},
        {"taller only", {600, 900}, {400, 300}, {0, 0, 1280, 700}, {{340, 0, 600, 700}, {400, 300}}},
        {"below a top panel, on a second screen", {1180, 760}, {0, 0}, {1440, 28, 720, 422}, {{1440, 28, 720, 422}, {0, 0}}},
        {"no screen", {800, 600}, {800, 600}, {}, {{0, 0, 800, 600}, {800, 600}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement placed = placeCentred(c.size, c.minimum, c.available);
        EXPECT_EQ(placed.frame, c.placed.frame);
        EXPECT_EQ(placed.minimum, c.placed.minimum);
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(placed.frame)) << "part of the window is off its screen";
        }
    }
}

}  // namespace
}  // namespace plumloft::viewkit::qt
