#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tools/monkey/monkey_desktop.h"

namespace plumloft::monkey {
namespace {

// A dark window with one pill and a line of light text, on a desktop of another colour.
QImage screen() {
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    QPainter painter(&image);
    painter.fillRect(QRect(20, 10, 160, 100), QColor(0x1E, 0x1E, 0x1E));
    painter.fillRect(QRect(40, 30, 50, 20), QColor(0x66, 0x72, 0xFF));
    painter.fillRect(QRect(100, 80, 60, 3), QColor(0xEE, 0xEE, 0xEE));
    return image;
}

TEST(ClickablePlacesTest, AreTheControlsAndTextThatStandOutFromTheWindowsBackground) {
    const QRect window(20, 10, 160, 100);
    const std::vector<QPoint> places = clickablePlaces(screen(), window);
    ASSERT_FALSE(places.empty());
    const QRect pill(40, 30, 50, 20);
    const QRect text(100, 80, 60, 3);
    bool onPill = false, onText = false;
    for (const QPoint& p : places) {
        EXPECT_TRUE(pill.contains(p) || text.contains(p)) << p.x() << "," << p.y();
        onPill = onPill || pill.contains(p);
        onText = onText || text.contains(p);
    }
    EXPECT_TRUE(onPill);
    EXPECT_TRUE(onText);
}

TEST(ClickablePlacesTest, NoneInAPlainAreaOrOffTheScreen) {
    EXPECT_TRUE(clickablePlaces(screen(), QRect(22, 60, 15, 40)).empty());
    EXPECT_TRUE(clickablePlaces(screen(), QRect(300, 300, 50, 50)).empty());
    // Clipped to the screen: the part of a window that hangs off its edge counts for nothing.
    const auto clipped = clickablePlaces(screen(), QRect(100, 70, 200, 200));
    ASSERT_FALSE(clipped.empty());
    for (const QPoint& p : clipped) {
        EXPECT_TRUE(screen().rect().contains(p));
    }
}

}  // namespace
}  // namespace plumloft::monkey
