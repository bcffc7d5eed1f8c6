#include "viewkit/shape.h"

#include <gtest/gtest.h>

#include <thread>

namespace plumloft::viewkit {
namespace {

// The outline as a thread that has kept none makes it.
QPainterPath madeAfresh(const QRectF& rect, double radius) {
    QPainterPath made;
    std::thread([&] { made = continuousRoundedRect(rect, radius); }).join();
    return made;
}

void expectSameOutline(const QPainterPath& got, const QPainterPath& want) {
    ASSERT_EQ(got.elementCount(), want.elementCount());
    for (int i = 0; i < got.elementCount(); ++i) {
        const QPainterPath::Element a = got.elementAt(i), b = want.elementAt(i);
        EXPECT_EQ(a.type, b.type) << "element " << i;
        // Bit for bit: the kept outline must be the one making it gives.
        EXPECT_EQ(a.x, b.x) << "element " << i;
        EXPECT_EQ(a.y, b.y) << "element " << i;
    }
}

// A continuous rounded rectangle is kept by its exact rectangle and radius: each input changed gives the outline of
// the new values, not the kept one, and asking again gives the same outline.
TEST(ContinuousRoundedRectTest, AKeptOutlineIsTakenOnlyForTheSameRectangleAndRadius) {
    const QRectF card(40.5, 64.25, 600, 365.640625);
    const double radius = 16;
    struct Case {
        const char* name;
        QRectF rect;
        double radius;
    };
    const Case cases[] = {
        {"the same", card, radius},
        {"moved right", card.translated(1e-9, 0), radius},
        {"moved down", card.translated(0, 0.5), radius},
        {"wider", card.adjusted(0, 0, 0.25, 0), radius},
        {"taller", card.adjusted(0, 0, 0, 3), radius},
        {"another radius", card, 12},
        {"a radius that blends towards a circle", QRectF(0, 0, 40, 30), 12},
        {"a capsule", QRectF(0, 0, 40, 30), 15},
        {"a plain rectangle", card, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath kept = continuousRoundedRect(card, radius);
        const QPainterPath asked = continuousRoundedRect(c.rect, c.radius);
        expectSameOutline(asked, madeAfresh(c.rect, c.radius));
        expectSameOutline(continuousRoundedRect(c.rect, c.radius), asked);
        expectSameOutline(continuousRoundedRect(card, radius), kept);
        EXPECT_EQ(asked.controlPointRect(), c.rect) << "the outline touches the rectangle's four sides";
    }
}

// A caller that changes the outline it was given changes its own copy, not the one kept for others.
TEST(ContinuousRoundedRectTest, ChangingAGivenOutlineLeavesTheKeptOneAsItWas) {
    const QRectF rect(10, 20, 200, 44);
    const QPainterPath before = madeAfresh(rect, 10);
    QPainterPath given = continuousRoundedRect(rect, 10);
    given.translate(5, 5);
    given.addRect(QRectF(0, 0, 1, 1));
    expectSameOutline(continuousRoundedRect(rect, 10), before);
}

}  // namespace
}  // namespace plumloft::viewkit
