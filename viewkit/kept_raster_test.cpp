#include "viewkit/kept_raster.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <span>

#include "viewkit/chart.h"
#include "viewkit/renderer.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

const QSizeF kKeptWindow(120, 90);

// The largest difference of one channel between two images of one size.
int largestChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                              std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// A blank canvas of `size` points at `scale` device pixels per point, in a dark colour that blends show on.
QImage blankCanvas(const QSizeF& size, double scale) {
    QImage canvas((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(QColor(40, 60, 80));
    return canvas;
}

QImage paintKept(const Renderer& renderer, const ViewGraph& graph, double scale) {
    QImage image((kKeptWindow * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    renderer.drawGraph(painter, graph);
    return image;
}

Renderer rendererKeeping(bool keeps) {
    Renderer::Options options;
    options.keepShapeRasters = keeps;
    return Renderer(options);
}

// A view that a kept picture may stand in for, and whether one should.
struct CopyCase {
    const char* name;
    std::function<View()> view;
    bool copies;
};

// Each case drawn directly, then by a renderer that keeps pictures, at 1x, 1.5x and 2x: the copies must be exactly
// what drawing gave, and made only where the case says. One renderer draws all cases, so that a picture kept for
// one case and copied for another would show.
void expectCopiesLookExactlyAsDrawn(std::span<const CopyCase> cases, QSizeF window) {
    const Renderer direct = rendererKeeping(false);
    const Renderer keeping = rendererKeeping(true);
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const CopyCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << scale << "x");
            HeadlessHost host(c.view, window);
            const auto paint = [&](const Renderer& renderer) {
                QImage image((window * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                QPainter painter(&image);
                renderer.drawGraph(painter, host.graph());
                return image;
            };
            const QImage drawn = paint(direct);
            const uint64_t before = keeping.stats().shapesRasterised;
            paint(keeping);
            paint(keeping);
            EXPECT_EQ(keeping.stats().shapesRasterised > before, c.copies);
            EXPECT_EQ(paint(keeping), drawn);
        }
    }
}

std::vector<ChartMark> chartMarks() {
    std::vector<ChartMark> all;
    for (int i = 0; i < 40; ++i) {
        all.push_back(ChartMark{ChartMark::Kind::Line, double(i), double((i * 37) % 11), QStringLiteral("level")}.width(2));
    }
    all.push_back(ChartMark{ChartMark::Kind::Point, 20, 4}.foreground(Color::orange()).symbol(40));
    return all;
}

struct KeptCase {
    const char* name;
    std::function<View()> shape;
    QPointF at;
};

// Shapes in pairs that differ in one thing only: a picture kept for one and drawn for the other would show.
const KeptCase kKeptCases[] = {
    {"stroked continuous corners",
     [] { return View(RoundedRectangle(8).stroke(Color::red(), {.lineWidth = 3})).frame(44, 28); },
     {10.3, 10.6}},
    {"another colour",
     [] { return View(RoundedRectangle(8).stroke(Color::blue(), {.lineWidth = 3})).frame(44, 28); },
     {10.3, 10.6}},
    {"another width",
     [] { return View(RoundedRectangle(8).stroke(Color::blue(), {.lineWidth = 2})).frame(44, 28); },
     {10.3, 10.6}},
    {"another place within a pixel",
     [] { return View(RoundedRectangle(8).stroke(Color::blue(), {.lineWidth = 2})).frame(44, 28); },
     {10.55, 10.1}},
    {"another size",
     [] { return View(RoundedRectangle(8).stroke(Color::blue(), {.lineWidth = 2})).frame(45, 28); },
     {10.55, 10.1}},
    {"translucent capsule", [] { return View(Capsule().fill(Color::green().opacity(0.6))).frame(42, 19); }, {20.25, 30.5}},
    {"dashed border",
     [] {
         return View(RoundedRectangle(6).strokeBorder(Color::hex(0xAF52DE), {.lineWidth = 2, .dash = {4, 2}})).frame(50, 30);
     },
     {7.5, 9.75}},
    {"other dashes",
     [] {
         return View(RoundedRectangle(6).strokeBorder(Color::hex(0xAF52DE), {.lineWidth = 2, .dash = {2, 2}})).frame(50, 30);
     },
     {7.5, 9.75}},
    {"trimmed ring",
     [] {
         return View(Circle().trim(0.1, 0.8).stroke(Color::hex(0x30B0C7), {.lineWidth = 5, .lineCap = LineCap::Round}))
             .frame(40, 40);
     },
     {30.4, 20.2}},
    // Fill and stroke kept apart: drawn one over the other at half opacity, the fill shows through the stroke.
    {"fill and stroke at half opacity",
     [] {
         return ZStack({Circle().fill(Color::yellow()), Circle().stroke(Color::hex(0x5856D6, 0.8), {.lineWidth = 6})})
             .frame(36, 36)
             .opacity(0.5);
     },
     {12.6, 14.3}},
    {"chart",
     [] { return Chart(chartMarks(), {.yDomain = std::pair(0.0, 10.0), .showsAxes = false}).frame(90, 60); },
     {5.5, 8.25}},
};

TEST(KeptRastersTest, ShapesDrawnFromKeptPicturesLookAsDrawnDirectly) {
    const Renderer direct = rendererKeeping(false);
    // One renderer for every case and scale: a key that leaves something out shows as another case's picture.
    const Renderer keeping = rendererKeeping(true);
    {
        // Its first paint draws everything itself: pictures made then would only delay a window's first picture.
        HeadlessHost first([] { return View(Circle().stroke(Color::red(), {.lineWidth = 2})).frame(30, 30); }, kKeptWindow);
        paintKept(keeping, first.graph(), 1);
        EXPECT_EQ(keeping.stats().shapesRasterised, 0u);
    }
    for (const double scale : {1.0, 2.0, 1.5}) {
        for (const KeptCase& c : kKeptCases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << scale << "x");
            HeadlessHost host(
                [&c] {
                    return c.shape()
                        .padding(EdgeInsets{c.at.y(), c.at.x(), 0, 0})
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
                },
                kKeptWindow);
            const QImage drawn = paintKept(direct, host.graph(), scale);
            const uint64_t before = keeping.stats().shapesRasterised;
            paintKept(keeping, host.graph(), scale);
            const uint64_t made = keeping.stats().shapesRasterised - before;
            const QImage copied = paintKept(keeping, host.graph(), scale);
            EXPECT_GT(made, 0u) << "a paint keeps a picture";
            EXPECT_EQ(keeping.stats().shapesRasterised - before, made) << "the next paint draws from it";
            // Copying a picture rounds once more than blending the ink straight in.
            EXPECT_LE(largestChannelDifference(drawn, copied), 2);
            EXPECT_EQ(drawn.pixel(drawn.width() / 2, drawn.height() - 2), copied.pixel(copied.width() / 2, copied.height() - 2));
        }
    }
}

// Lines of text copied from kept pictures give exactly the pixels their glyphs blended straight in give: each glyph's
// coverage scales the ink once, and the picture holds just that. Cases in pairs that differ in one thing, drawn by one
// renderer, so that a picture kept for one line and copied for another would show.
TEST(KeptRastersTest, TextLinesCopiedFromKeptPicturesLookExactlyAsDrawn) {
    const QSizeF window(240, 60);
    using Case = CopyCase;
    const auto on = [](View text, Color background, QPointF at) {
        return text.padding(EdgeInsets{at.y(), at.x(), 0, 0})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
            .background(background);
    };
    const Case cases[] = {
        {"plain",
         [&] {
             return on(Text(QStringLiteral("Quick brown fox")), Color::white(), {6.3, 7.6});
         },
         true},
        {"another place within a pixel",
         [&] {
             return on(Text(QStringLiteral("Quick brown fox")), Color::white(), {6.55, 7.1});
         },
         true},
        {"another word",
         [&] {
             return on(Text(QStringLiteral("Quick brown fix")), Color::white(), {6.55, 7.1});
         },
         true},
        {"bold, on a dark colour",
         [&] {
             return on(Text(QStringLiteral("Quick brown fix"))
                           .font(Font::system(15, Font::Weight::Bold))
                           .foregroundStyle(Color::white()),
                       Color::hex(0x203040), {6.55, 7.1});
         },
         true},
        {"translucent ink",
         [&] {
             return on(Text(QStringLiteral("Quick brown fix"))
                           .font(Font::system(15, Font::Weight::Bold))
                           .foregroundStyle(Color::orange().opacity(0.55)),
                       Color::hex(0x203040), {6.55, 7.1});
         },
         true},
        {"tracked serif, on a translucent colour",
         [&] {
             return on(Text(QStringLiteral("Serif ffi 12:07"))
                           .font(Font::system(13, Font::Weight::Regular, Font::Design::Serif))
                           .tracking(1.5),
                       Color::green().opacity(0.4), {3.2, 11.45});
         },
         true},
        {"over a gradient",
         [&] {
             return Text(QStringLiteral("Gradient behind"))
                 .padding(6.4)
                 .background(LinearGradient{Gradient::of({Color::accent(), Color::yellow()}), UnitPoint::leading(),
                                            UnitPoint::trailing()})
                 .padding(EdgeInsets{5.5, 7.25, 0, 0})
                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
         },
         true},
        {"a field's words, cut by its box",
         [&] {
             return on(
                 TextField(QStringLiteral("Name"), Binding<QString>::constant(QStringLiteral("A name too long for its field")))
                     .frame({.width = 90}),
                 Color::hex(0xEFEFF4), {4.7, 9.3});
         },
         true},
        {"faded",
         [&] {
             return on(Text(QStringLiteral("Faded words")).opacity(0.6), Color::white(), {6.3, 7.6});
         },
         false},
        {"in a gradient",
         [&] {
             return on(Text(QStringLiteral("Gradient ink"))
                           .font(Font::system(16, Font::Weight::Bold))
                           .foregroundStyle(LinearGradient{Gradient::of({Color::red(), Color::blue()}), UnitPoint::leading(),
                                                           UnitPoint::trailing()}),
                       Color::white(), {6.3, 7.6});
         },
         false},
    };
    expectCopiesLookExactlyAsDrawn(cases, window);
}

// A bitmap drawn larger or smaller than its pixels, copied from the picture its sampling gave, gives exactly the pixels
// sampling it again gives: smooth and not, up and down, on whole pixels and off them, tinted.
TEST(KeptRastersTest, ResampledBitmapsCopiedFromKeptPicturesLookExactlyAsDrawn) {
    QImage bitmap(24, 18, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, 24, 9), QColor(0x6F, 0xB5, 0xFF));
        p.setBrush(QColor(0x3C, 0x9A, 0x4E, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 10), 8, 6);
    }
    using Case = CopyCase;
    const auto at = [](View image, QPointF place) {
        return image.padding(EdgeInsets{place.y(), place.x(), 0, 0})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
            .background(Color::hex(0xEFEFF4));
    };
    const Case cases[] = {
        {"enlarged",
         [&] {
             return at(View(Image(bitmap).resizable()).frame(60, 45), {5.3, 6.6});
         },
         true},
        {"another place within a pixel",
         [&] {
             return at(View(Image(bitmap).resizable()).frame(60, 45), {5.55, 6.1});
         },
         true},
        {"another size",
         [&] {
             return at(View(Image(bitmap).resizable()).frame(61, 45), {5.55, 6.1});
         },
         true},
        {"not smoothed",
         [&] {
             return at(View(Image(bitmap).resizable().interpolation(false)).frame(61, 45), {5.55, 6.1});
         },
         true},
        {"reduced",
         [&] {
             return at(View(Image(bitmap).resizable()).frame(17, 13), {9.25, 4.5});
         },
         true},
        {"tinted",
         [&] {
             return at(View(Image(bitmap).resizable().renderingMode(Image::RenderingMode::Template))
                           .frame(50, 40)
                           .foregroundStyle(Color::orange()),
                       {5.3, 6.6});
         },
         true},
        {"faded",
         [&] {
             return at(View(Image(bitmap).resizable()).frame(60, 45).opacity(0.7), {5.3, 6.6});
         },
         false},
    };
    const QSizeF window(90, 70);
    expectCopiesLookExactlyAsDrawn(cases, window);
}

struct ClippedCase {
    const char* name;
    Shape clip;
    double opacity;
    bool copies;  // whether a picture may stand in for drawing it
};

// A letter on a colour within a clip, as the placeholder of a site's icon: the letter drawn over the colour at the
// view's opacity blends with it once per part, which one picture copied at that opacity would not.
const ClippedCase kClippedCases[] = {
    {"rounded", RoundedRectangle(4), 1, true},
    {"circle", Circle(), 1, true},
    {"rounded at half opacity", RoundedRectangle(4), 0.5, false},
};

TEST(KeptRastersTest, SmallClippedViewsAreCopiedAsDrawnUntilTheirContentChanges) {
    const Renderer direct = rendererKeeping(false);
    for (const double scale : {1.0, 2.0}) {
        for (const ClippedCase& c : kClippedCases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << scale << "x");
            const Renderer keeping = rendererKeeping(true);
            auto letter = std::make_shared<QString>(QStringLiteral("W"));
            HeadlessHost host(
                [&c, letter] {
                    return Text(*letter)
                        .font(Font::system(13, Font::Weight::Semibold))
                        .foregroundStyle(Color::white())
                        .frame(18, 18)
                        .background(Color::hex(0x5856D6))
                        .clipShape(c.clip)
                        .opacity(c.opacity)
                        .padding(EdgeInsets{20.3, 30.6, 0, 0})
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
                },
                kKeptWindow);
            for (int paint = 0; paint < 3; ++paint) {
                paintKept(keeping, host.graph(), scale);
            }
            EXPECT_EQ(keeping.stats().clippedViewsRasterised, c.copies ? 1u : 0u)
                << "a picture is made once the view was drawn alike twice, and only where copying it looks the same";
            EXPECT_LE(largestChannelDifference(paintKept(direct, host.graph(), scale), paintKept(keeping, host.graph(), scale)),
                      2);

            *letter = QStringLiteral("M");
            host.graph().invalidate();
            host.update();
            const QImage changed = paintKept(direct, host.graph(), scale);
            for (int paint = 0; paint < 3; ++paint) {
                SCOPED_TRACE(paint);
                EXPECT_LE(largestChannelDifference(changed, paintKept(keeping, host.graph(), scale)), 2)
                    << "the new letter shows, not the kept picture of the old one";
            }
        }
    }
}

TEST(KeptRastersTest, APictureIsMadeOncePerKeyAndScaleWithinItsBudget) {
    KeptRasters kept(8500);
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    int painted = 0;
    const auto drawAt = [&](uint64_t key, QPointF origin, double scale) {
        canvas.fill(Qt::white);
        canvas.setDevicePixelRatio(scale);
        QPainter p(&canvas);
        kept.draw(
            p, origin, key, [&] { return QRectF(origin, QSizeF(30, 30)); },
            [&](QPainter& q) {
                ++painted;
                q.fillRect(QRectF(origin + QPointF(5, 5), QSizeF(20, 20)), Qt::black);
            });
    };
    drawAt(1, {10, 10}, 1);
    drawAt(1, {40, 40}, 1);
    EXPECT_EQ(painted, 1) << "the same content elsewhere on whole pixels is copied";
    EXPECT_EQ(kept.bytes(), 20 * 20 * 4) << "the clear margin around the square is not kept";
    EXPECT_EQ(canvas.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::white));
    drawAt(1, {40.5, 40}, 1);
    drawAt(1, {40, 40}, 2);
    EXPECT_EQ(painted, 3) << "another place within a pixel and another scale are drawn anew";
    drawAt(2, {10, 10}, 1);
    drawAt(3, {10, 10}, 1);
    EXPECT_LE(kept.bytes(), 8500);
    drawAt(1, {40, 40}, 2);
    EXPECT_EQ(painted, 6) << "past the budget the least recently used picture went";
}

// A card's picture as a shadow gives it: a soft dark margin around an opaque rounded rectangle, with a mark on it.
QImage shadowedCard(double scale, bool marked) {
    QImage image((QSizeF(90, 60) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 8; i > 0; --i) {
        p.fillRect(QRectF(10 - i, 10 - i + 2, 70 + 2 * i, 40 + 2 * i), QColor(0, 0, 0, 12));
    }
    QPainterPath card;
    card.addRoundedRect(QRectF(10, 10, 70, 40), 9, 9);
    p.fillPath(card, QColor(250, 250, 250));
    if (marked) {
        p.fillRect(QRectF(20, 20, 6, 4), Qt::red);
    }
    return image;
}

TEST(KeptRastersTest, APictureWithASolidMiddleIsDrawnAsCopyingItWould) {
    for (const double scale : {1.0, 2.0}) {
        for (const bool marked : {false, true}) {
            SCOPED_TRACE(::testing::Message() << scale << "x, " << (marked ? "marked" : "plain"));
            const QImage card = shadowedCard(scale, marked);
            const QRect solid = solidInterior(card);
            ASSERT_FALSE(solid.isEmpty());
            for (int y = solid.top(); y <= solid.bottom(); ++y) {
                for (int x = solid.left(); x <= solid.right(); ++x) {
                    ASSERT_EQ(card.pixel(x, y), card.pixel(solid.center())) << x << "," << y;
                }
            }
            const auto onCanvas = [&](bool around) {
                QImage canvas = blankCanvas(QSizeF(120, 90), scale);
                QPainter p(&canvas);
                p.setRenderHint(QPainter::Antialiasing);
                const QRectF area(QPointF(13.3, 17.6), QSizeF(90, 60));
                if (around) {
                    drawRasterAround(p, area, card, solid, card.pixel(solid.center()));
                } else {
                    drawRaster(p, area, card);
                }
                return canvas;
            };
            EXPECT_EQ(onCanvas(true), onCanvas(false));
        }
    }
    QImage clear(40, 40, QImage::Format_ARGB32_Premultiplied);
    clear.fill(QColor(0, 0, 0, 128));
    EXPECT_TRUE(solidInterior(clear).isEmpty()) << "a translucent middle is blended, not filled";
}

// A rectangle is filled by rows where it covers whole device pixels and by its outline only where its sides cut
// pixels, and must give exactly the pixels an antialiased fill of its outline gives: opaque and translucent colours,
// faded, unclipped and clipped to a rectangle off whole pixels, at both scales. `fillOnWholePixels` alone takes only a
// rectangle all of whose sides lie on whole pixels.
TEST(KeptRastersTest, RectanglesAreFilledByRowsAsTheirOutlinesWouldBe) {
    struct Case {
        const char* name;
        QRectF rect;
        // All sides on whole device pixels at 1x and at 2x.
        bool whole1x;
        bool whole2x;
    };
    const Case cases[] = {
        {"whole points", QRectF(4, 3, 100, 150), true, true},
        {"half points", QRectF(4.5, 2.5, 90, 120.5), false, true},
        {"top and bottom cut", QRectF(4, 3.3, 100, 150.6), false, false},
        {"sides cut, short", QRectF(4.3, 3, 100.2, 20), false, false},
        {"sides cut, tall", QRectF(4.3, 3.1, 100.2, 150.2), false, false},
        {"within one pixel", QRectF(10.2, 10.2, 0.5, 0.5), false, false},
    };
    const QColor colors[] = {QColor(0x0A, 0x84, 0xFF), QColor(255, 59, 48, 90)};
    for (const Case& c : cases) {
        for (const double scale : {1.0, 2.0}) {
            for (const QColor& color : colors) {
                for (const double opacity : {1.0, 0.45}) {
                    for (const bool clipped : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << c.name << " at " << scale << "x in " << color.name(QColor::HexArgb).toStdString()
                                     << ", opacity " << opacity << (clipped ? ", clipped" : ""));
                        enum class Fill { Outline, Rectangle, WholePixels };
                        const auto canvas = [&](Fill how) {
                            QImage image = blankCanvas(QSizeF(120, 180), scale);
                            QPainter p(&image);
                            p.setRenderHint(QPainter::Antialiasing);
                            p.setOpacity(opacity);
                            if (clipped) {
                                p.setClipRect(QRectF(10.25, 7.5, 70, 160));
                            }
                            bool filled = true;
                            if (how == Fill::Outline) {
                                QPainterPath outline;
                                outline.addRect(c.rect);
                                p.fillPath(outline, color);
                            } else if (how == Fill::Rectangle) {
                                fillRectangle(p, c.rect, color);
                            } else {
                                filled = fillOnWholePixels(p, c.rect, color);
                            }
                            EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing)) << "the painter's hints are left as they were";
                            return std::pair(image, filled);
                        };
                        const QImage expected = canvas(Fill::Outline).first;
                        EXPECT_EQ(canvas(Fill::Rectangle).first, expected);
                        const auto [byRows, filled] = canvas(Fill::WholePixels);
                        EXPECT_EQ(filled, scale == 1 ? c.whole1x : c.whole2x);
                        if (filled) {
                            EXPECT_EQ(byRows, expected);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace plumloft::viewkit
