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

// A picture that did not load (a missing resource) leaves the icon without it; the title and badge still show, and
// nothing tries to paint into the empty picture.
TEST(StatusIconTest, AMissingPictureLeavesTheTitleAndBadge) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    const StatusItemStyle style;
    const QImage icon = composeStatusIcon(
        QImage(), true, {{QStringLiteral(" ●"), Color::orange()}, {QStringLiteral(" 2m"), std::nullopt}}, style);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(icon.pixelColor(style.iconSize - 3, 3).rgb(), Color::orange().qcolor().rgb());
    EXPECT_GT(inkIn(icon, QRectF(0, style.iconSize * 0.62, style.iconSize, style.iconSize * 0.38)), 8);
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

// A template picture is tinted for the panel it sits on, as the desktop's own icons are: dark ink on a light panel,
// light ink on a dark one, readable (3:1) either way; the title drawn into the icon takes the same ink.
TEST(StatusIconTest, TheTemplateInkReadsOnThePanelBehindIt) {
    const StatusItemStyle style;
    struct Case {
        const char* name;
        QColor panel;
        bool darkInk;
    };
    const Case cases[] = {
        {"a white panel", QColor(0xFF, 0xFF, 0xFF), true},
        {"a light grey panel (light desktop themes)", QColor(0xE8, 0xE8, 0xE7), true},
        {"a pale coloured panel", QColor(0xC8, 0xDC, 0xF0), true},
        {"a black panel", QColor(0x00, 0x00, 0x00), false},
        {"a dark grey panel", QColor(0x30, 0x30, 0x30), false},
        {"a saturated dark blue panel", QColor(0x1A, 0x3A, 0x7A), false},
    };
    for (const Case& c : cases) {
        const QColor ink = templateTintFor(c.panel, style);
        EXPECT_EQ(ink.lightness() < 128, c.darkInk) << c.name;
        EXPECT_GE(contrastRatio(ink, c.panel), 3.0) << c.name;
    }
    EXPECT_LT(contrastRatio(style.templateTint.qcolor(), Qt::white), 1.5) << "the fixed white ink vanishes on a white panel";

    const QImage icon =
        composeStatusIcon(logo(), true, {{QStringLiteral(" 2m"), std::nullopt}}, style, 1.0, templateTintFor(Qt::white, style));
    const QRectF textBand(0, style.iconSize * 0.62, style.iconSize, style.iconSize * 0.38);
    int darkInk = 0;
    for (int y = int(textBand.top()); y < style.iconSize; ++y) {
        for (int x = 0; x < style.iconSize; ++x) {
            const QColor c = icon.pixelColor(x, y);
            darkInk += c.alpha() > 128 && c.lightness() < 80;
        }
    }
    EXPECT_GT(darkInk, 8) << "the countdown is drawn in the dark ink too";
}

// The panel's colour is what shows through the icon's transparent parts: what is drawn in the icon's ink is the
// icon, also where the ink is close to the panel's colour (the fixed white ink on a light grey panel).
TEST(StatusIconTest, ThePanelColourShowsThroughTheIcon) {
    const StatusItemStyle style;
    const QColor panel(0xDC, 0xDA, 0xD5);
    for (const QColor& ink : {style.templateTint.qcolor(), style.templateTintOnLight.qcolor()}) {
        QImage shot(24, 24, QImage::Format_RGB32);
        shot.fill(panel);
        QPainter p(&shot);
        p.fillRect(QRect(3, 3, 18, 16), ink);                      // the glyph, most of the icon
        p.fillRect(QRect(18, 0, 6, 6), QColor(0xFF, 0x95, 0x00));  // the badge
        p.end();
        EXPECT_EQ(panelColorBehind(shot, ink), panel) << ink.name().toStdString();
    }
    QImage allInk(24, 24, QImage::Format_RGB32);
    allInk.fill(style.templateTint.qcolor());
    EXPECT_EQ(panelColorBehind(allInk, style.templateTint.qcolor()), std::nullopt) << "a panel of the ink's colour";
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

    // Ctrl with the primary button asks for the menu; Super (Qt's Meta on Linux) does not.
    struct Click {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        StatusItemClick expected;
    };
    const Click table[] = {
        {Qt::LeftButton, Qt::NoModifier, StatusItemClick::Primary},
        {Qt::RightButton, Qt::NoModifier, StatusItemClick::Secondary},
        {Qt::LeftButton, Qt::ControlModifier, StatusItemClick::Secondary},
        {Qt::LeftButton, Qt::MetaModifier, StatusItemClick::Primary},
    };
    std::vector<StatusItemClick> clicks;
    item.setClickHandler([&](StatusItemClick c) { clicks.push_back(c); });
    for (const Click& c : table) {
        clicks.clear();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), c.button, c.button, c.modifiers);
        QApplication::sendEvent(item.fallbackWindow(), &press);
        EXPECT_EQ(clicks, std::vector<StatusItemClick>{c.expected}) << int(c.button) << " " << int(c.modifiers);
        EXPECT_EQ(statusItemClickFor(c.button, c.modifiers), c.expected) << "the tray icon's clicks are read the same way";
    }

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

// Where a window cannot place itself (Wayland), the item goes on the surface the desktop offers for it, with the
// same picture and clicks, and the popover hangs off where that surface is.
TEST(StatusItemTest, WhereWindowsCannotPlaceThemselvesTheItemGoesOnTheDesktopsSurface) {
    struct Surface final : StatusItemSurface {
        struct Log {
            int shows = 0;
            int hides = 0;
            std::vector<QSize> sizes;
            std::function<void(StatusItemClick)> clicked;
        };
        explicit Surface(Log& log) : log(log) {}
        void show(QWidget& item, std::function<void(StatusItemClick)> clicked) override {
            ++log.shows;
            log.sizes.push_back(item.size());
            log.clicked = std::move(clicked);
        }
        void update(QWidget& item) override { log.sizes.push_back(item.size()); }
        void hide() override { ++log.hides; }
        QRect screenRect() const override { return QRect(990, 4, 26, 26); }
        Log& log;
    };
    Surface::Log log;
    StatusItem::setFallbackSurfaceFactory([&log] { return std::make_unique<Surface>(log); });
    ManualRunLoop loop;
    {
        StatusItem item(QStringLiteral("PlumLoft"));
        item.setImage(logo(), true);
        item.show();
        ASSERT_FALSE(item.usesSystemTray());
        EXPECT_EQ(log.shows, 1);
        ASSERT_NE(item.fallbackWindow(), nullptr);
        EXPECT_FALSE(item.fallbackWindow()->isVisible()) << "the window itself is never shown, only its picture";
        EXPECT_TRUE(item.isVisible());
        EXPECT_EQ(item.anchorRect(), QRect(990, 4, 26, 26));

        std::vector<StatusItemClick> clicks;
        item.setClickHandler([&](StatusItemClick c) { clicks.push_back(c); });
        ASSERT_TRUE(log.clicked);
        log.clicked(StatusItemClick::Secondary);
        EXPECT_EQ(clicks, std::vector<StatusItemClick>{StatusItemClick::Secondary});

        const int before = log.sizes.back().width();
        item.setTitle({{QStringLiteral(" 3 of 5 focus hours"), std::nullopt}});
        EXPECT_GT(log.sizes.back().width(), before + 40) << "the surface follows the item's new width";

        item.hide();
        EXPECT_EQ(log.hides, 1);
        EXPECT_FALSE(item.isVisible());
    }
    StatusItem::setFallbackSurfaceFactory({});
}

}  // namespace
}  // namespace plumloft::viewkit::qt
