#include "viewkit/qt/menu_builder.h"

#include <gtest/gtest.h>

#include <QImage>

#include "viewkit/qt/palette.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {
namespace {

// Pixels of the item's row that are clearly red: much more red than green and blue.
int reddishPixels(const QImage& image, const QRect& row) {
    int count = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.red() > c.green() + 80 && c.red() > c.blue() + 80;
        }
    }
    return count;
}

TEST(MenuBuilderTest, DestructiveItemsAreDrawnInTheNegativeColourOfEitherAppearance) {
    for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(scheme == ColorScheme::Dark ? "dark" : "light");
        QMenu menu;
        menu.setPalette(paletteFor(scheme));
        fillMenu(
            menu,
            {MenuItem::item(QStringLiteral("Rename"), [] {}), MenuItem::divider(),
             MenuItem::section(QStringLiteral("Danger"), {MenuItem::item(QStringLiteral("Delete Group"), [] {}).destructive()}),
             MenuItem::item(QStringLiteral("Remove Forever"), [] {}).destructive().disabled()},
            [](const MenuItemPath&, const MenuItem&) {});
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        const auto row = [&](const QString& title) {
            for (QAction* a : menu.actions()) {
                if (a->text() == title) {
                    return menu.actionGeometry(a);
                }
            }
            return QRect();
        };
        EXPECT_GT(reddishPixels(image, row(QStringLiteral("Delete Group"))), 10);
        EXPECT_EQ(reddishPixels(image, row(QStringLiteral("Rename"))), 0);
        EXPECT_EQ(reddishPixels(image, row(QStringLiteral("Remove Forever"))), 0) << "a disabled item stays grey";
    }
}

// An entry's image is a template: whatever the picture's own colour, it shows in the menu's text colour.
TEST(MenuBuilderTest, EntryImagesAreTintedLikeTheTextAndAMissingImageShowsNone) {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ImageCatalog::shared().registerImage(QStringLiteral("test/entry-icon"), red);
    QMenu menu;
    menu.setPalette(paletteFor(ColorScheme::Dark));
    fillMenu(menu,
             {MenuItem::item(QStringLiteral("Pause"), [] {}).image(QStringLiteral("test/entry-icon")),
              MenuItem::item(QStringLiteral("Missing"), [] {}).image(QStringLiteral("test/no-such-icon")),
              MenuItem::item(QStringLiteral("Plain"), [] {})},
             [](const MenuItemPath&, const MenuItem&) {});
    ASSERT_EQ(menu.actions().size(), 3);
    const QIcon icon = menu.actions()[0]->icon();
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb(),
              menu.palette().color(QPalette::Active, QPalette::Text).rgb());
    EXPECT_TRUE(menu.actions()[1]->icon().isNull());
    EXPECT_TRUE(menu.actions()[2]->icon().isNull());
}

// The place handed back is the entry's own, inside sections and submenus too, so same titles never mix up.
TEST(MenuBuilderTest, ChoosingAnEntryHandsBackItsPlace) {
    QMenu menu;
    std::vector<MenuItemPath> chosen;
    fillMenu(menu,
             {MenuItem::item(QStringLiteral("Remove"), [] {}), MenuItem::divider(),
              MenuItem::section(QStringLiteral("Kivo"), {MenuItem::item(QStringLiteral("Remove"), [] {})}),
              MenuItem::submenu(QStringLiteral("More"), {MenuItem::item(QStringLiteral("Keep"), [] {}),
                                                         MenuItem::item(QStringLiteral("Remove"), [] {})})},
             [&chosen](const MenuItemPath& path, const MenuItem&) { chosen.push_back(path); });
    std::function<void(QMenu*)> triggerRemoves = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu()) {
                triggerRemoves(a->menu());
            } else if (a->text() == QStringLiteral("Remove")) {
                a->trigger();
            }
        }
    };
    triggerRemoves(&menu);
    EXPECT_EQ(chosen, (std::vector<MenuItemPath>{{0}, {2, 0}, {3, 1}}));
}

// A 1280 x 800 screen with a 24-point panel at its top, a 100 x 40 button and a 200 x 120 menu.
TEST(MenuBuilderTest, MenuOpensOffItsButtonWhereTheScreenHasRoomAndNeverCoversIt) {
    const QRect screen(0, 24, 1280, 776);
    const QSize menu(200, 120);
    struct Case {
        const char* name;
        QRect button;
        Edge preferred;
        QPoint expected;
    };
    const Case cases[] = {
        {"room under the button", QRect(300, 200, 100, 40), Edge::Bottom, QPoint(300, 244)},
        {"no room under it: over it", QRect(300, 700, 100, 40), Edge::Bottom, QPoint(300, 576)},
        {"asked to open over it", QRect(300, 400, 100, 40), Edge::Top, QPoint(300, 276)},
        {"asked to open over it, no room there: under it", QRect(300, 60, 100, 40), Edge::Top, QPoint(300, 104)},
        {"at the right edge: moved left onto the screen", QRect(1220, 200, 60, 40), Edge::Bottom, QPoint(1080, 244)},
        {"left of the screen: moved right onto it", QRect(-30, 200, 60, 40), Edge::Bottom, QPoint(0, 244)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = menuPopupPosition(c.button, menu, screen, c.preferred);
        EXPECT_EQ(at, c.expected);
        EXPECT_FALSE(QRect(at, menu).intersects(c.button)) << "the menu covers its button";
        EXPECT_TRUE(screen.contains(QRect(at, menu)));
    }
}

TEST(MenuBuilderTest, MenuTallerThanEitherSideStaysOnTheScreenOnTheRoomierSide) {
    const QRect screen(0, 0, 1280, 800);
    const QSize tall(200, 500);
    EXPECT_EQ(menuPopupPosition(QRect(10, 300, 100, 40), tall, screen), QPoint(10, 300));
    EXPECT_EQ(menuPopupPosition(QRect(10, 460, 100, 40), tall, screen), QPoint(10, 0));
}

}  // namespace
}  // namespace plumloft::viewkit::qt
