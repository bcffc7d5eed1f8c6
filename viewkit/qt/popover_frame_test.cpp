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

// A tray icon's popover, in device-independent pixels: the body stays inside the screen's free area with the arrow
// between it and the icon, and the arrow's tip stands at the icon's middle on a device pixel, even in the screen's
// corner, where the corner beside the arrow is drawn square to let it reach.
TEST(PopoverPlacementTest, TheArrowPointsAtTheIconWhereverTheBodyIsKept) {
    const PopoverChrome chrome;  // arrow 10 long and 20 wide, corners of 10
    const QSize size(300, 200);
    struct Case {
        const char* name;
        QRect icon;
        QRect screen;
        double scale;
        Edge edge;
        QRect body;
        QPointF tip;
        bool squareStart;
        bool squareEnd;
    };
    const Case cases[] = {
        {"under an icon in the middle of a top panel", QRect(600, 0, 22, 22), QRect(0, 24, 1280, 776), 1, Edge::Bottom,
         QRect(460, 33, 300, 200), QPointF(611, 23), false, false},
        // 1280x800 device pixels at 2x: the icon 44x22 device pixels at 1235,1 is 22x11 at 617.5,0.5, kept as 617,0.
        {"an icon in the top right corner at 2x", QRect(617, 0, 22, 11), QRect(0, 0, 640, 400), 2, Edge::Bottom,
         QRect(340, 22, 300, 200), QPointF(628, 12), false, true},
        {"an odd-sized icon at 2x: its middle on a device pixel", QRect(617, 0, 23, 11), QRect(0, 0, 640, 400), 2, Edge::Bottom,
         QRect(340, 22, 300, 200), QPointF(628.5, 12), false, true},
        {"an icon at the very corner: the arrow as far as the body reaches", QRect(636, 0, 4, 11), QRect(0, 0, 640, 400), 2,
         Edge::Bottom, QRect(340, 22, 300, 200), QPointF(630, 12), false, true},
        {"an icon in the top left corner", QRect(0, 0, 22, 22), QRect(0, 0, 1280, 800), 1, Edge::Bottom, QRect(0, 33, 300, 200),
         QPointF(11, 23), true, false},
        {"a bottom panel: above the icon, the arrow pointing down", QRect(1250, 778, 22, 22), QRect(0, 0, 1280, 776), 1,
         Edge::Bottom, QRect(980, 567, 300, 200), QPointF(1261, 777), false, true},
        // Below, the body alone would fit but not with its arrow: it opens above instead of running off the bottom.
        {"a list that fits below only without its arrow", QRect(600, 570, 40, 21), QRect(0, 0, 1280, 800), 1, Edge::Bottom,
         QRect(469, 359, 300, 200), QPointF(620, 569), false, false},
        {"beside a dock on the left", QRect(0, 400, 40, 40), QRect(40, 0, 1240, 800), 1, Edge::Trailing, QRect(51, 319, 300, 200),
         QPointF(41, 420), false, false},
    };
    for (const Case& c : cases) {
        const PopoverPlacement placed = placePopover(c.icon, c.edge, size, c.screen, chrome, c.scale);
        const auto where = QStringLiteral("%1: body %2,%3 %4x%5, tip %6,%7")
                               .arg(QString::fromUtf8(c.name))
                               .arg(placed.body.x())
                               .arg(placed.body.y())
                               .arg(placed.body.width())
                               .arg(placed.body.height())
                               .arg(placed.tip.x())
                               .arg(placed.tip.y())
                               .toStdString();
        EXPECT_EQ(placed.body, c.body) << where;
        EXPECT_TRUE(c.screen.contains(placed.body)) << where;
        EXPECT_EQ(placed.tip, c.tip) << where;
        EXPECT_EQ(placed.edge, c.body.bottom() < c.icon.top() ? Edge::Top : c.edge) << where;
        EXPECT_EQ(placed.squareStart, c.squareStart) << where;
        EXPECT_EQ(placed.squareEnd, c.squareEnd) << where;
    }
}

}  // namespace
}  // namespace plumloft::viewkit::qt
