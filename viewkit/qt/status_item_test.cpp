#include "viewkit/qt/status_item.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/foundation/manual_run_loop.h"

namespace plumloft::viewkit::qt {
namespace {

QImage logo() {
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(8, 8, 28, 28), Qt::black);
    return image;
}

// Opaque pixels within a part of the icon.
int inkIn(const QImage& image, const QRectF& part) {
    int ink = 0;
    const QRect r = QRectF(part.topLeft() * image.devicePixelRatio(), part.size() * image.devicePixelRatio()).toRect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            ink += qAlpha(image.pixel(x, y)) > 128;
        }
    }
    return ink;
}

TEST(StatusIconTest, ShortTitlesAreDrawnIntoTheIconLongOnesAreNot) {
    const StatusItemStyle style;
    const QRectF textBand(0, style.iconSize * 0.62, style.iconSize, style.iconSize * 0.38);
    struct Case {
        const char* name;
        std::vector<StatusTitleRun> title;
        bool drawn;
    };
    const Case cases[] = {
        {"no title", {}, false},
        {"a countdown in seconds", {{QStringLiteral(" 45s"), std::nullopt}}, true},
        {"a countdown in minutes", {{QStringLiteral(" 2m"), std::nullopt}}, true},
        {"a daily-goal sentence", {{QStringLiteral(" 3 of 5 focus hours"), std::nullopt}}, false},
    };
    const QImage plain = composeStatusIcon(logo(), true, {}, style);
    QImage blank(44, 44, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    for (const Case& c : cases) {
        EXPECT_EQ(titleFitsInIcon(c.title, style), c.drawn) << c.name;
        const QImage icon = composeStatusIcon(logo(), true, c.title, style);
        EXPECT_EQ(icon.size(), QSize(style.iconSize, style.iconSize)) << c.name;
        if (c.drawn) {
            // The picture shrinks to make room: the words are all that is in the bottom band.
            EXPECT_GT(inkIn(composeStatusIcon(blank, true, c.title, style), textBand), 8) << c.name;
            EXPECT_NE(icon, plain) << c.name;
        } else {
            EXPECT_EQ(icon, plain) << c.name;
        }
    }
}

TEST(StatusIconTest, TheBadgeRunIsADotInItsColour) {
    const StatusItemStyle style;
    const Color orange = Color::orange();
    const QImage icon =
        composeStatusIcon(logo(), true, {{QStringLiteral(" ●"), orange}, {QStringLiteral(" 2m"), std::nullopt}}, style);
    const QColor corner = icon.pixelColor(style.iconSize - 3, 3);
    EXPECT_EQ(corner.rgb(), orange.qcolor().rgb());
    EXPECT_TRUE(titleFitsInIcon({{QStringLiteral(" ●"), orange}, {QStringLiteral(" 2m"), std::nullopt}}, style))
        << "the dot is not counted as text";
}

TEST(StatusItemTest, WithoutATrayItShowsAsAWindowWithTheWholeTitle) {
    ManualRunLoop loop;
    StatusItem item(QStringLiteral("PlumLoft"));
    item.setImage(logo(), true);
    item.setTitle({{QStringLiteral(" 3 of 5 focus hours"), std::nullopt}});
    std::vector<bool> visibility;
    auto watch = item.visibilityChanged.connect([&](bool visible) { visibility.push_back(visible); });
    item.show();
    ASSERT_FALSE(item.usesSystemTray()) << "the offscreen platform has no tray";
    ASSERT_NE(item.fallbackWindow(), nullptr);
    EXPECT_TRUE(item.isVisible());
    EXPECT_TRUE(item.fallbackWindow()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(item.toolTip(), QStringLiteral("PlumLoft — 3 of 5 focus hours"));
    EXPECT_EQ(item.anchorRect(), QRect(item.fallbackWindow()->mapToGlobal(QPoint(0, 0)), item.fallbackWindow()->size()));
    const int narrow = [&] {
        StatusItem other(QStringLiteral("PlumLoft"));
        other.setImage(logo(), true);
        other.show();
        return other.fallbackWindow()->width();
    }();
    EXPECT_GT(item.fallbackWindow()->width(), narrow + 40) << "the window widens for its title";

    std::vector<StatusItemClick> clicks;
    item.setClickHandler([&](StatusItemClick c) { clicks.push_back(c); });
    for (auto [button, mods] : {std::pair{Qt::LeftButton, Qt::NoModifier}, std::pair{Qt::RightButton, Qt::NoModifier},
                                std::pair{Qt::LeftButton, Qt::MetaModifier}}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, mods);
        QApplication::sendEvent(item.fallbackWindow(), &press);
    }
    EXPECT_EQ(clicks,
              (std::vector<StatusItemClick>{StatusItemClick::Primary, StatusItemClick::Secondary, StatusItemClick::Secondary}));

    item.hide();
    EXPECT_FALSE(item.isVisible());
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
}

// A click whose handling ends with the item hidden (a menu's loop ran meanwhile and the item went): the window
// that took the click outlives its own mouse press and goes after it, and passes no further click on.
TEST(StatusItemTest, TheWindowThatTookAClickOutlivesItsHandling) {
    ManualRunLoop loop;
    StatusItem item(QStringLiteral("PlumLoft"));
    item.setImage(logo(), true);
    item.show();
    QPointer<QWidget> window = item.fallbackWindow();
    ASSERT_TRUE(window);
    int clicks = 0;
    bool aliveAfterHiding = false;
    item.setClickHandler([&](StatusItemClick) {
        ++clicks;
        item.hide();
        aliveAfterHiding = !window.isNull();
    });
    auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    };
    press();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(aliveAfterHiding);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(item.fallbackWindow(), nullptr);
    press();
    EXPECT_EQ(clicks, 1) << "the hidden item's window passed a click on";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

}  // namespace
}  // namespace plumloft::viewkit::qt
