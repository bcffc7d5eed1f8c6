#include "PlumLoft/ui-kit/favicon_image.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/testing/favicon_test_images.h"

namespace plumloft::favicon {
namespace {

using plumloft::testing::blackGlyph;
using plumloft::testing::iconFile;
using plumloft::testing::pngOf;
using plumloft::testing::solidPng;

QColor pixelAtPoint(const QImage& icon, double x, double y) {
    return icon.pixelColor(int(x * icon.devicePixelRatio()), int(y * icon.devicePixelRatio()));
}

TEST(FaviconImageTest, WidthIsTheWidestPictureWithinTheSizeLimit) {
    EXPECT_EQ(imageWidth(solidPng(32, Qt::red)), 32);
    EXPECT_EQ(imageWidth(iconFile({16, 48, 32}, Qt::blue)), 48) << "the widest of an .ico's pictures";
    EXPECT_EQ(imageWidth(solidPng(kMaxImageSide, Qt::red, 1)), kMaxImageSide);
    EXPECT_EQ(imageWidth(solidPng(kMaxImageSide + 1, Qt::red, 1)), std::nullopt) << "refused before it is decoded";
    EXPECT_EQ(imageWidth(QByteArray("<html>not an icon</html>")), std::nullopt);
    EXPECT_EQ(imageWidth(QByteArray()), std::nullopt);
    EXPECT_EQ(imageWidth(solidPng(64, Qt::red).left(40)), std::nullopt) << "a cut-off file";
}

TEST(FaviconImageTest, ADarkGlyphOnAClearGroundIsDarkAndTransparent) {
    EXPECT_TRUE(isDarkAndTransparent(blackGlyph()));
    QImage colourful(64, 64, QImage::Format_ARGB32);
    colourful.fill(QColor(220, 60, 40));
    EXPECT_FALSE(isDarkAndTransparent(colourful)) << "opaque";
    QImage whiteGlyph = blackGlyph();
    whiteGlyph.invertPixels(QImage::InvertRgb);
    EXPECT_FALSE(isDarkAndTransparent(whiteGlyph)) << "light";
    QImage clear(64, 64, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_FALSE(isDarkAndTransparent(clear)) << "nothing visible at all";
}

TEST(FaviconImageTest, DarkIconsGetAWhiteBackingAndOthersFillTheSquare) {
    const std::optional<QImage> dark = renderIcon(pngOf(blackGlyph()));
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->size() / dark->devicePixelRatio(), QSize(64, 64));
    EXPECT_EQ(pixelAtPoint(*dark, 32, 4), QColor(Qt::white)) << "the backing shows above the inset glyph";
    EXPECT_EQ(pixelAtPoint(*dark, 32, 32), QColor(Qt::black));
    EXPECT_EQ(pixelAtPoint(*dark, 0.5, 0.5).alpha(), 0) << "rounded corners";

    // A wide picture is stretched to the square, not fitted.
    const std::optional<QImage> opaque = renderIcon(solidPng(40, QColor(220, 60, 40), 10));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(pixelAtPoint(*opaque, 0.5, 0.5), QColor(220, 60, 40));
    EXPECT_EQ(pixelAtPoint(*opaque, 63.5, 63.5), QColor(220, 60, 40));

    EXPECT_FALSE(renderIcon(QByteArray("nope")));
}

TEST(FaviconImageTest, TheCachedPngReadsBackAtItsScale) {
    const std::optional<QImage> icon = renderIcon(iconFile({16, 256}, Qt::green));
    ASSERT_TRUE(icon);
    const std::optional<QByteArray> png = pngData(*icon);
    ASSERT_TRUE(png);
    const std::optional<QImage> back = iconFromPng(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->devicePixelRatio(), kIconScale);
    EXPECT_EQ(back->size() / back->devicePixelRatio(), QSize(64, 64));
    EXPECT_EQ(pixelAtPoint(*back, 32, 32), QColor(Qt::green));
    EXPECT_FALSE(iconFromPng(QByteArray("not a png")));
}

}  // namespace
}  // namespace plumloft::favicon
