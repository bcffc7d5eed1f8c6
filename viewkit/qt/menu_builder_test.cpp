#include "viewkit/qt/menu_builder.h"

#include <gtest/gtest.h>

#include <QImage>

#include "viewkit/qt/palette.h"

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
            [](const QStringList&, const MenuItem&) {});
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

}  // namespace
}  // namespace plumloft::viewkit::qt
