#include "viewkit/qt/popover_frame.h"

#include <gtest/gtest.h>

namespace plumloft::viewkit::qt {
namespace {

TEST(PopoverPlacementTest, HangsOffTheAnchorAndStaysOnScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(300, 200);
    struct Case {
        const char* name;
        QRect anchor;
        Edge edge;
        QRect body;
    };
    const Case cases[] = {
        // QRect's centre of an even-sized anchor is the pixel left of (or above) the middle.
        // The edge is the anchor's: a popover on the bottom edge opens below it, its arrow pointing up.
        {"off the bottom edge: below, centred on the anchor", QRect(600, 10, 40, 20), Edge::Bottom, QRect(469, 31, 300, 200)},
        {"off the top edge: above", QRect(600, 500, 40, 20), Edge::Top, QRect(469, 299, 300, 200)},
        {"no room below opens upwards", QRect(600, 700, 40, 20), Edge::Bottom, QRect(469, 499, 300, 200)},
        {"no room above opens downwards", QRect(600, 5, 40, 20), Edge::Top, QRect(469, 26, 300, 200)},
        {"a tray icon at the right edge keeps the body on screen", QRect(1260, 0, 20, 20), Edge::Bottom,
         QRect(980, 21, 300, 200)},
        {"off the trailing edge: to the right", QRect(100, 300, 40, 40), Edge::Trailing, QRect(141, 219, 300, 200)},
        {"off the leading edge: to the left", QRect(600, 300, 40, 40), Edge::Leading, QRect(299, 219, 300, 200)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popoverBodyRect(c.anchor, c.edge, size, screen, 1), c.body) << c.name;
    }
}

}  // namespace
}  // namespace plumloft::viewkit::qt
