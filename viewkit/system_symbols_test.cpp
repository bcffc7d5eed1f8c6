#include "viewkit/system_symbols.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>

#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft::viewkit {
namespace {

// A picture unlike any of the framework's strokes: a filled square with a hole.
QImage framePicture() {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(2, 2, 20, 20), Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRect(8, 8, 8, 8), Qt::transparent);
    return image;
}

class SymbolPictureTest : public ::testing::Test {
protected:
    void TearDown() override { ImageCatalog::shared().clear(); }
    QImage draw() {
        testing::HeadlessHost host(
            [] { return View(Image::system(QStringLiteral("lock.fill"))).font(Font::system(40)).foregroundStyle(Color::red()); },
            QSizeF(60, 60));
        return host.snapshot(1.0);
    }
};

TEST_F(SymbolPictureTest, AMappedSymbolIsDrawnFromItsPictureInItsColour) {
    const QImage strokes = draw();
    ImageCatalog::shared().registerImage(QStringLiteral("pictures/lock"), framePicture());
    ImageCatalog::shared().registerAlias(ImageCatalog::symbolImageName(QStringLiteral("lock.fill")),
                                         QStringLiteral("pictures/lock"));
    const QImage picture = draw();
    EXPECT_NE(picture, strokes);
    // The square's corner is painted in the foreground colour; its hole shows the window behind.
    const QPoint centre(30, 30);
    EXPECT_EQ(picture.pixelColor(centre), strokes.pixelColor(QPoint(1, 1))) << "the hole shows the background";
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 120;
        }
    }
    EXPECT_GT(red, 700) << "a filled picture, not an outline";
}

TEST(ImageCatalogAliasTest, AliasesChainAndALoopEnds) {
    ImageCatalog& catalog = ImageCatalog::shared();
    catalog.registerImage(QStringLiteral("real"), framePicture());
    catalog.registerAlias(QStringLiteral("a"), QStringLiteral("b"));
    catalog.registerAlias(QStringLiteral("b"), QStringLiteral("real"));
    EXPECT_EQ(catalog.naturalSize(QStringLiteral("a")), QSizeF(24, 24));
    catalog.registerAlias(QStringLiteral("x"), QStringLiteral("y"));
    catalog.registerAlias(QStringLiteral("y"), QStringLiteral("x"));
    EXPECT_TRUE(catalog.image(QStringLiteral("x")).isNull());
    catalog.clear();
    EXPECT_TRUE(catalog.image(QStringLiteral("a")).isNull()) << "clearing drops the aliases too";
}

// The catalog remembers what it read and what it did not find; neither may hide a picture added later or
// hand out a rendering at the wrong size.
TEST(ImageCatalogTest, MissingPicturesAreFoundOnceAddedAndRenderingsFollowTheScale) {
    ImageCatalog& catalog = ImageCatalog::shared();
    catalog.clear();
    plumloft::testing::TemporaryHome home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("pictures")));
    QFile svg(home.path() + QStringLiteral("/pictures/dot.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#000"/></svg>)");
    svg.close();

    EXPECT_TRUE(catalog.image(QStringLiteral("dot")).isNull());
    EXPECT_FALSE(catalog.naturalSize(QStringLiteral("dot")));
    catalog.addSearchDirectory(home.path() + QStringLiteral("/pictures"));
    EXPECT_EQ(catalog.naturalSize(QStringLiteral("dot")), QSizeF(20, 10)) << "found after its directory was added";
    struct Case {
        double scale;
        QSize pixels;
    };
    for (const Case& c : {Case{1.0, {20, 10}}, Case{2.0, {40, 20}}, Case{1.0, {20, 10}}, Case{0.5, {10, 5}}}) {
        const QImage image = catalog.image(QStringLiteral("dot"), c.scale);
        EXPECT_EQ(image.size(), c.pixels) << c.scale;
        EXPECT_EQ(image.devicePixelRatio(), c.scale);
    }

    EXPECT_TRUE(catalog.image(QStringLiteral("drawn")).isNull());
    catalog.registerImage(QStringLiteral("drawn"), framePicture());
    EXPECT_EQ(catalog.image(QStringLiteral("drawn")).size(), QSize(24, 24)) << "found after it was registered";
    catalog.clear();
}

TEST(SystemSymbolTableTest, EachSymbolIsMappedOnce) {
    QSet<QString> seen;
    for (const auto& entry : systemSymbolPictures()) {
        EXPECT_FALSE(seen.contains(QString::fromLatin1(entry.symbol))) << entry.symbol;
        seen.insert(QString::fromLatin1(entry.symbol));
        const QString picture = QString::fromLatin1(entry.picture);
        EXPECT_TRUE(picture.startsWith(QLatin1String("tabler/")) || picture.startsWith(QLatin1String("symbols/")))
            << entry.picture;
    }
}

// Every symbol name a screen draws must come out as a picture: one left out falls back to the framework's
// few strokes, or to nothing, on a real screen.
TEST(SystemSymbolTableTest, EverySymbolTheScreensNameIsDrawnFromAPicture) {
    const char* const screenSymbols[] = {
        "apple.logo",
        "arrow.clockwise",
        "arrow.uturn.backward",
        "briefcase",
        "candybarphone",
        "checkmark",
        "checkmark.circle",
        "checkmark.circle.badge.questionmark",
        "checkmark.circle.fill",
        "checkmark.shield",
        "chevron.down",
        "chevron.left",
        "chevron.right",
        "chevron.up.chevron.down",
        "clock",
        "crown.fill",
        "doc.on.doc",
        "dot.radiowaves.left.and.right",
        "exclamationmark.triangle",
        "exclamationmark.triangle.fill",
        "fork.knife",
        "globe",
        "infinity",
        "info.circle",
        "iphone",
        "key.fill",
        "ladybug",
        "laptopcomputer",
        "leaf",
        "location.slash",
        "lock.fill",
        "minus.circle",
        "moon.stars",
        "person.badge.plus",
        "photo",
        "photo.stack",
        "plus",
        "plus.circle.fill",
        "plus.forwardslash.minus",
        "puzzlepiece.extension",
        "qrcode",
        "sidebar.left",
        "text.bubble",
        "timer",
        "wake",
        "waveform.badge.magnifyingglass",
        "waveform.path.ecg",
        "wind",
        "xmark.circle.fill",
    };
    ImageCatalog& catalog = ImageCatalog::shared();
    catalog.clear();
    catalog.addSearchDirectory(plumloft::testing::sourceDir() + QStringLiteral("/Resources/icons/"));
    registerSystemSymbols(catalog);
    for (const char* symbol : screenSymbols) {
        EXPECT_FALSE(catalog.image(ImageCatalog::symbolImageName(QString::fromLatin1(symbol))).isNull()) << symbol;
    }
    catalog.clear();
}

}  // namespace
}  // namespace plumloft::viewkit
