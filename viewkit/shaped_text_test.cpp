#include "viewkit/shaped_text.h"

#include <gtest/gtest.h>

#include <QImage>

#include "viewkit/font_faces.h"

namespace plumloft::viewkit {
namespace {

struct ShapedCase {
    const char* name;
    QString text;
    QFont font;
};

QFont shapedFont(int pixels, QFont::Weight weight = QFont::Normal, double letterSpacing = 0) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

// How a line is inked: its pen's colour and the painter's opacity.
struct Ink {
    QColor color = Qt::black;
    double opacity = 1;
};

// The line drawn on a fresh image at `scale` device pixels per point, from the cache or by QPainter itself.
QImage drawnLine(const ShapedCase& line, double scale, ShapedTextCache* cache, const Ink& ink = {}) {
    QImage image(QSize(320, 60) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(line.font);
    painter.setPen(ink.color);
    painter.setOpacity(ink.opacity);
    const QPointF baseline(10.25, 40.5);
    if (cache) {
        cache->drawLine(painter, baseline, line.text);
    } else {
        painter.drawText(baseline, line.text);
    }
    return image;
}

// A cached line lands where QPainter would have drawn it, glyph for glyph: the baseline, the spacing, the
// fallback faces of characters the font lacks, a right-to-left run, and the second, cached, drawing alike.
TEST(ShapedTextCacheTest, DrawsEachLineAsThePainterWould) {
    const ShapedCase lines[] = {
        {"plain", QStringLiteral("Add websites"), shapedFont(14)},
        {"bold and large", QStringLiteral("Group 12 · 3 left"), shapedFont(26, QFont::Bold)},
        {"tracked", QStringLiteral("RULES"), shapedFont(11, QFont::Medium, 1.5)},
        {"fallback faces", QStringLiteral("Pause → 休息 ✓"), shapedFont(16)},
        {"right to left", QStringLiteral("שלום world"), shapedFont(16)},
        {"tab drawn directly", QStringLiteral("a\tb"), shapedFont(14)},
    };
    for (const double scale : {1.0, 2.0}) {
        ShapedTextCache cache;
        for (const ShapedCase& line : lines) {
            SCOPED_TRACE(::testing::Message() << line.name << " at " << scale << "x");
            const QImage expected = drawnLine(line, scale, nullptr);
            EXPECT_EQ(drawnLine(line, scale, &cache), expected);
            EXPECT_EQ(drawnLine(line, scale, &cache), expected) << "from the cache";
        }
    }
}

// Faded text is drawn at full opacity in a faded colour, which must give the pixels the painter's own fading gives:
// opaque and translucent ink, at opacities whose alpha rounds both ways, in glyphs small enough to be kept as images
// and large enough to be filled as outlines.
TEST(ShapedTextCacheTest, FadedLinesAreInkedAsThePainterFadesThem) {
    const ShapedCase lines[] = {
        {"plain", QStringLiteral("Add websites"), shapedFont(14)},
        {"outlined glyphs", QStringLiteral("Locked"), shapedFont(44, QFont::Bold)},
    };
    const Ink inks[] = {{Qt::black, 0.5},
                        {QColor(0x0A, 0x84, 0xFF), 0.37},
                        {QColor(255, 255, 255, 140), 0.62},
                        {QColor(0x30, 0xD1, 0x58, 200), 0.999},
                        {Qt::black, 1}};
    for (const double scale : {1.0, 2.0}) {
        ShapedTextCache cache;
        for (const ShapedCase& line : lines) {
            for (const Ink& ink : inks) {
                SCOPED_TRACE(::testing::Message() << line.name << " in " << ink.color.name(QColor::HexArgb).toStdString()
                                                  << " at opacity " << ink.opacity << ", " << scale << "x");
                EXPECT_EQ(drawnLine(line, scale, &cache, ink), drawnLine(line, scale, nullptr, ink));
            }
        }
    }
}

TEST(ShapedTextCacheTest, KeepsABoundedNumberOfLinesAndDropsThemWhenFacesChange) {
    ShapedTextCache cache(2);
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setFont(shapedFont(14));
    const auto draw = [&](const QString& text) { cache.drawLine(painter, QPointF(0, 20), text); };

    draw(QStringLiteral("one"));
    draw(QStringLiteral("two"));
    draw(QStringLiteral("one"));
    EXPECT_EQ(cache.misses(), 2u);
    EXPECT_EQ(cache.hits(), 1u);
    painter.setFont(shapedFont(15));
    draw(QStringLiteral("one"));
    EXPECT_EQ(cache.misses(), 3u) << "another font is another line";
    EXPECT_EQ(cache.size(), 2u);
    painter.setFont(shapedFont(14));
    draw(QStringLiteral("one"));
    EXPECT_EQ(cache.hits(), 2u) << "\"two\" was the least recently used and went first";
    draw(QStringLiteral("two"));
    EXPECT_EQ(cache.misses(), 4u);

    FontFaces::registerFace(QStringLiteral("Shaped-Regular"), FontFace{QStringLiteral("DejaVu Sans")});
    draw(QStringLiteral("two"));
    EXPECT_EQ(cache.misses(), 5u) << "a newly registered face may change the glyphs";
    EXPECT_EQ(cache.size(), 1u);
    FontFaces::clearForTesting();
}

}  // namespace
}  // namespace plumloft::viewkit
