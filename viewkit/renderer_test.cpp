#include "viewkit/renderer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <set>

#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/controls.h"
#include "viewkit/focus_ring.h"
#include "viewkit/testing/gallery.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;
using testing::Node;
using testing::Query;

View pinnedToCorner(View v) {
    return v.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
}

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(RendererTest, FillsOpacityClipAndTemplateTint) {
    QImage glyph(8, 8, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::black);
    HeadlessHost host(
        [glyph] {
            return pinnedToCorner(
                HStack(0, {Color::red().frame(40, 40), Color::red().frame(40, 40).opacity(0.5),
                           // Moved right by half its width, the blue square keeps only what stays in its frame.
                           Color::blue().frame(40, 40).offset(20, 0).frame(40, 40).clipped(),
                           View(Image(glyph).resizable()).frame(40, 40).foregroundStyle(Color::hex(0xFF9500))}));
        },
        QSizeF(200, 60));
    const QImage image = host.snapshot(1.0);
    const QColor background = Color::windowBackground().qcolor();
    const QColor red = Color::red().qcolor();
    EXPECT_TRUE(near(pixel(image, 20, 20), red));
    const QColor half = pixel(image, 60, 20);
    EXPECT_NEAR(half.red(), (red.red() + background.red()) / 2, 3);
    EXPECT_NEAR(half.green(), (red.green() + background.green()) / 2, 3);
    EXPECT_TRUE(near(pixel(image, 90, 20), background));
    EXPECT_TRUE(near(pixel(image, 110, 20), QColor(0, 0x7A, 0xFF)));
    // Raw pixels keep their own colours unless drawn as a template.
    EXPECT_TRUE(near(pixel(image, 140, 20), Qt::black));
    HeadlessHost tinted(
        [glyph] {
            return pinnedToCorner(View(Image(glyph).resizable().renderingMode(Image::RenderingMode::Template))
                                      .frame(40, 40)
                                      .foregroundStyle(Color::hex(0xFF9500)));
        },
        QSizeF(60, 60));
    EXPECT_TRUE(near(pixel(tinted.snapshot(1.0), 20, 20), QColor(0xFF, 0x95, 0x00)));
}

TEST(RendererTest, ContinuousCornersStartEarlierThanCircularOnes) {
    const QRectF square(0, 0, 100, 100);
    const QPainterPath continuous = RoundedRectangle(20).path(square);
    const QPainterPath circular = RoundedRectangle(20, RoundedCornerStyle::Circular).path(square);
    struct Probe {
        QPointF point;
        bool inContinuous;
        bool inCircular;
    };
    for (const Probe& p : {Probe{{35, 0.5}, true, true}, Probe{{50, 50}, true, true}, Probe{{1, 1}, false, false},
                           Probe{{99, 99}, false, false}}) {
        EXPECT_EQ(continuous.contains(p.point), p.inContinuous) << p.point.x() << "," << p.point.y();
        EXPECT_EQ(circular.contains(p.point), p.inCircular) << p.point.x() << "," << p.point.y();
    }
    // The straight edge stops 1.53 radii before the corner instead of one radius, and the curve between
    // differs from a quarter circle.
    EXPECT_NEAR(continuous.elementAt(0).x, 20 * 1.52866483, 0.001);
    EXPECT_NEAR(continuous.elementAt(0).y, 0, 0.001);
    double largestGap = 0;
    for (double x = 1; x < 30; x += 0.5) {
        auto edge = [x](const QPainterPath& path) {
            double y = 0;
            while (y < 30 && !path.contains(QPointF(x, y))) {
                y += 0.05;
            }
            return y;
        };
        largestGap = std::max(largestGap, std::abs(edge(continuous) - edge(circular)));
    }
    EXPECT_GT(largestGap, 0.5);
    // A radius too large for the shape becomes a capsule rather than overlapping curves.
    EXPECT_TRUE(RoundedRectangle(80).path(QRectF(0, 0, 100, 40)).contains(QPointF(50, 20)));
    EXPECT_FALSE(RoundedRectangle(80).path(QRectF(0, 0, 100, 40)).contains(QPointF(1, 1)));
}

TEST(RendererTest, LargeContinuousRadiiKeepTheirSizeWhereTheCurveWouldNotFit) {
    // A 40-point card asking for 16: the continuous curve needs 24.5 points of each side, which it lacks.
    const QRectF card(0, 0, 120, 40);
    const QPainterPath asked = RoundedRectangle(16).path(card);
    const QPainterPath circular = RoundedRectangle(16, RoundedCornerStyle::Circular).path(card);
    // The corner is cut as deep as a radius of 16 asks, along the diagonal and along each edge.
    for (const QPointF& p : {QPointF(4.4, 4.4), QPointF(1, 8), QPointF(8, 1), QPointF(115.6, 35.6)}) {
        EXPECT_FALSE(asked.contains(p)) << p.x() << "," << p.y();
        EXPECT_FALSE(circular.contains(p)) << p.x() << "," << p.y();
    }
    // It still meets the straight edges smoothly, as a corner of that size does, and nowhere bulges out.
    EXPECT_TRUE(asked.contains(QPointF(20, 0.5)));
    EXPECT_TRUE(asked.contains(QPointF(0.5, 20)));
    EXPECT_TRUE(asked.contains(QPointF(5.2, 5.2)));
    EXPECT_EQ(asked.boundingRect(), card);
}

TEST(RendererTest, TrimKeepsPartOfTheOutline) {
    const QPainterPath half = Circle().trim(0, 0.5).path(QRectF(0, 0, 100, 100));
    const QPainterPath full = Circle().path(QRectF(0, 0, 100, 100));
    EXPECT_NEAR(half.length(), full.length() / 2, full.length() * 0.02);
    EXPECT_TRUE(Circle().trim(0.5, 0.5).path(QRectF(0, 0, 10, 10)).isEmpty());
    // Trimmed outlines are kept between paints: other fractions of the same outline, or the same fractions in
    // another rectangle, still give their own part.
    EXPECT_NEAR(Circle().trim(0, 0.25).path(QRectF(0, 0, 100, 100)).length(), full.length() / 4, full.length() * 0.02);
    EXPECT_NEAR(Circle().trim(0, 0.5).path(QRectF(0, 0, 50, 50)).length(), full.length() / 4, full.length() * 0.02);
    EXPECT_EQ(Circle().trim(0, 0.5).path(QRectF(0, 0, 100, 100)), half);
}

// The trimmed part goes through the points that lie at those fractions of the outline's length, for outlines of
// lines, of curves and of more than one piece.
TEST(RendererTest, TrimmedOutlinesPassWhereTheirFractionsOfLengthLie) {
    const QRectF frame(3.5, 7.25, 120, 44);
    const Shape shapes[] = {Circle(), RoundedRectangle(12), Capsule(), Rectangle(), Path([](const QRectF& r) {
                                QPainterPath p(r.topLeft());
                                p.lineTo(r.center());
                                p.cubicTo(r.topRight(), r.bottomLeft(), r.bottomRight());
                                p.addEllipse(r.adjusted(10, 10, -60, -10));
                                return p;
                            })};
    for (const Shape& shape : shapes) {
        const QPainterPath full = shape.path(frame);
        for (const auto& [from, to] : {std::pair(0.0, 1.0 / 3), std::pair(0.1, 0.9), std::pair(0.55, 1.0)}) {
            const QPainterPath part = shape.trim(from, to).path(frame);
            ASSERT_EQ(part.elementCount(), 257);
            for (int i = 0; i < part.elementCount(); i += 32) {
                EXPECT_EQ(QPointF(part.elementAt(i)), full.pointAtPercent(from + (to - from) * i / 256.0))
                    << int(shape.kind()) << " from " << from << " point " << i;
            }
        }
    }
}

TEST(RendererTest, ShadowsAndTextPutInkWhereExpected) {
    HeadlessHost host(
        [] {
            return pinnedToCorner(
                VStack(HorizontalAlignment::leading(), 30,
                       {Color::white().frame(40, 40).shadow(Color::black(), 4, 0, 8),
                        Text(QStringLiteral("Ink")).font(Font::system(30, Font::Weight::Bold)).foregroundStyle(Color::black())})
                    .padding(10));
        },
        QSizeF(120, 160));
    const QImage image = host.snapshot(1.0);
    const QColor background = Color::windowBackground().qcolor();
    EXPECT_LT(pixel(image, 30, 53).lightness(), background.lightness() - 30);  // under the square, in its shadow
    EXPECT_TRUE(near(pixel(image, 30, 30), Qt::white));
    const QRectF text = host.findText(QStringLiteral("Ink")).frame();
    int dark = 0;
    for (int y = int(text.top()); y < int(text.bottom()); ++y) {
        for (int x = int(text.left()); x < int(text.right()); ++x) {
            dark += pixel(image, x, y).lightness() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 40);
}

// Product texts carry emoji ("Incorrect Passcode ❌"): none of our fonts has them, so they come from the desktop's
// colour emoji font in their own colours, whatever the text's colour, rather than as an empty box in the ink.
TEST(RendererTest, EmojiAreDrawnInTheirOwnColours) {
    HeadlessHost host(
        [] {
            return pinnedToCorner(
                Text(QStringLiteral("Done \u2705")).font(Font::system(28)).foregroundStyle(Color::black()).padding(10));
        },
        QSizeF(160, 60));
    const QImage image = host.snapshot(1.0);
    const QRectF text = host.findText(QStringLiteral("Done \u2705")).frame();
    int green = 0;
    for (int y = int(text.top()); y < int(text.bottom()); ++y) {
        for (int x = int(text.left()); x < int(text.right()); ++x) {
            const QColor c = pixel(image, x, y);
            green += c.green() > 120 && c.green() > c.red() + 40 && c.green() > c.blue() + 40 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 80) << "the check mark is not drawn in colour: is a colour emoji font installed "
                            "(fonts-noto-color-emoji, tools/install-deps)?";
}

// An underlined font draws its line under the words: a link in plain text.
TEST(RendererTest, UnderlinedTextDrawsALineUnderItsWords) {
    const auto inkUnderTheWords = [](Font font) {
        HeadlessHost host(
            [font] {
                return pinnedToCorner(Text(QStringLiteral("xxxx"))
                                          .font(font)
                                          .foregroundColor(Color::black())
                                          .padding(10)
                                          .background(Color::white()));
            },
            QSizeF(120, 60));
        const QImage image = host.snapshot(1.0);
        const QRectF text = host.findText(QStringLiteral("xxxx")).frame();
        // Below the x-height: only an underline puts ink across the word's width there.
        int dark = 0;
        for (int y = int(text.center().y()) + 5; y < int(text.bottom()) + 2; ++y) {
            for (int x = int(text.left()) + 1; x < int(text.right()) - 1; ++x) {
                dark += pixel(image, x, y).lightness() < 128 ? 1 : 0;
            }
        }
        return dark;
    };
    const Font plain = Font::system(13);
    EXPECT_EQ(inkUnderTheWords(plain), 0);
    EXPECT_GT(inkUnderTheWords(plain.underline()), 15);
}

// A plain field inside a rounded shape the screen draws, as the application's field style makes it.
TEST(RendererTest, APlainFieldsFocusRingAndDisabledVeilFollowTheShapeAroundIt) {
    struct Case {
        const char* name;
        bool disabled;
    };
    for (const Case c : {Case{"focused", false}, Case{"disabled", true}}) {
        SCOPED_TRACE(c.name);
        HeadlessHost host(
            [c] {
                return pinnedToCorner(TextField(QStringLiteral("Name"), Binding<QString>::constant(QString()))
                                          .textFieldStyle(TextFieldStyle::Plain)
                                          .padding(EdgeInsets{0, 12, 0, 12})
                                          .frame({.width = 160, .height = 40})
                                          .background(RoundedRectangle(10).fill(Color::white()))
                                          .disabled(c.disabled)
                                          .padding(20)
                                          .environment<FocusRingColorKey>(Color::hex(0xFF00FF)));
            },
            QSizeF(200, 80));
        const Node field = host.find(
            Query::predicate(QStringLiteral("the field"), [](const Element& e) { return e.kind() == NodeKind::TextInput; }));
        ASSERT_TRUE(field);
        const QRectF inner = field.frame();
        if (!c.disabled) {
            ASSERT_TRUE(field.focus());
        }
        const QImage image = host.snapshot(1.0);
        const QColor background = Color::windowBackground().qcolor();
        // Left of the shape's edge (the shape starts at x = 20), halfway down.
        const QColor outside = pixel(image, 19, 40);
        // Inside the field's own frame, left of its placeholder, and in the shape's padding beside it.
        const QColor inField = pixel(image, int(inner.left()) + 1, int(inner.top()) + 1);
        const QColor inPadding = pixel(image, 26, int(inner.top()) + 1);
        if (c.disabled) {
            EXPECT_TRUE(near(inField, inPadding)) << "no square patch inside the rounded shape";
            EXPECT_FALSE(near(inPadding, Qt::white)) << "the whole shape is dimmed";
            EXPECT_TRUE(near(outside, background));
        } else {
            EXPECT_FALSE(near(outside, background)) << "the ring goes round the shape the screen draws";
            // In the colour the application chose, not the platform's blue.
            EXPECT_GT(outside.red(), outside.green() + 40);
            EXPECT_GT(outside.blue(), outside.green() + 40);
            EXPECT_TRUE(near(inField, Qt::white));
        }
    }
}

// A 16:9 picture in four colours, one per quarter, so that a snapshot shows which part of it is drawn where.
class ImageDrawingTest : public ::testing::Test {
protected:
    static constexpr QRgb kTopLeft = 0xFFFF0000, kTopRight = 0xFF00FF00, kBottomLeft = 0xFF0000FF, kBottomRight = 0xFFFFFF00;

    void SetUp() override {
        ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("pictures")));
        QFile svg(home_.path() + QStringLiteral("/pictures/quarters.svg"));
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="18" viewBox="0 0 32 18">)"
            R"(<rect width="16" height="9" fill="#f00"/><rect x="16" width="16" height="9" fill="#0f0"/>)"
            R"(<rect y="9" width="16" height="9" fill="#00f"/><rect x="16" y="9" width="16" height="9" fill="#ff0"/></svg>)");
        svg.close();
        catalog().clear();
        catalog().addSearchDirectory(home_.path() + QStringLiteral("/pictures"));
    }
    void TearDown() override {
        catalog().clear();
        catalog().setRenderingBudgetForTesting(ImageCatalog::kRenderingBudget);
    }
    static ImageCatalog& catalog() { return ImageCatalog::shared(); }
    static Image quarters() { return Image(QStringLiteral("quarters")); }

    plumloft::testing::TemporaryHome home_;
};

// A vector picture is rendered once, at the device pixels it covers, however large its natural size or frame,
// and shown as its view lays it out: fitted whole, filling and clipped, at its own size, or stretched.
TEST_F(ImageDrawingTest, VectorPicturesAreRenderedAtTheSizeTheyAreDrawn) {
    struct Probe {
        QPointF at;
        std::optional<QRgb> colour;  // none: the window's background
    };
    struct Case {
        const char* name;
        std::function<View()> view;
        QSize drawnPoints;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases{
        {"fitted into a wide frame",
         [] { return quarters().resizable().scaledToFit().frame(300, 90); },
         {160, 90},
         {{{110, 22}, kTopLeft},
          {{190, 22}, kTopRight},
          {{110, 67}, kBottomLeft},
          {{190, 67}, kBottomRight},
          {{35, 45}, {}},
          {{265, 45}, {}}}},
        {"filling a square, clipped",
         [] { return quarters().resizable().scaledToFill().frame(90, 90).clipped(); },
         {160, 90},
         {{{20, 20}, kTopLeft}, {{70, 20}, kTopRight}, {{20, 70}, kBottomLeft}, {{70, 70}, kBottomRight}, {{150, 45}, {}}}},
        {"at its own size", [] { return View(quarters()); }, {32, 18}, {{{8, 4}, kTopLeft}, {{24, 13}, kBottomRight}}},
        {"stretched",
         [] { return quarters().resizable().frame(200, 40); },
         {200, 40},
         {{{50, 10}, kTopLeft}, {{150, 10}, kTopRight}, {{150, 30}, kBottomRight}}},
    };
    for (const Case& c : cases) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << scale << "x");
            catalog().setRenderingBudgetForTesting(1 << 30);
            catalog().clear();
            catalog().addSearchDirectory(home_.path() + QStringLiteral("/pictures"));
            HeadlessHost host([&c] { return pinnedToCorner(c.view()); }, QSizeF(320, 120));
            const QImage image = host.snapshot(scale);
            EXPECT_EQ(catalog().renderingsMade(), 1u);
            EXPECT_EQ(catalog().renderingBytes(),
                      qsizetype(c.drawnPoints.width() * scale) * qsizetype(c.drawnPoints.height() * scale) * 4);
            for (const Probe& probe : c.probes) {
                const QColor expected = probe.colour ? QColor::fromRgba(*probe.colour) : Color::windowBackground().qcolor();
                const QColor actual = image.pixelColor((probe.at * scale).toPoint());
                EXPECT_TRUE(near(actual, expected)) << probe.at.x() << "," << probe.at.y() << ": " << actual.name().toStdString();
            }
        }
    }
}

// Repaints draw the kept rendering; a new size renders once more, and the least recently drawn renderings go
// once the catalog's budget is spent.
TEST_F(ImageDrawingTest, RenderingsAreKeptBetweenPaintsWithinABudget) {
    HeadlessHost host([] { return View(quarters().resizable()); }, QSizeF(64, 36));
    host.snapshot(1.0);
    host.snapshot(1.0);
    EXPECT_EQ(catalog().renderingsMade(), 1u);
    EXPECT_EQ(catalog().renderingBytes(), 64 * 36 * 4);

    host.setWindowSize(QSizeF(128, 72));
    host.snapshot(1.0);
    EXPECT_EQ(catalog().renderingsMade(), 2u);
    EXPECT_EQ(catalog().renderingBytes(), (64 * 36 + 128 * 72) * 4) << "both sizes kept within the budget";

    catalog().setRenderingBudgetForTesting(128 * 72 * 4);
    EXPECT_EQ(catalog().renderingBytes(), 128 * 72 * 4) << "the older one goes";
    host.setWindowSize(QSizeF(256, 144));
    host.snapshot(1.0);
    EXPECT_EQ(catalog().renderingBytes(), 256 * 144 * 4) << "the one drawn stays, even over the budget";
}

// A frame far larger than any screen costs a bounded picture, scaled up where it is drawn.
TEST_F(ImageDrawingTest, AHugeFrameRendersABoundedPicture) {
    HeadlessHost host([] { return pinnedToCorner(quarters().resizable().frame(32000, 18000)); }, QSizeF(100, 60));
    const QImage image = host.snapshot(2.0);
    EXPECT_GT(catalog().renderingBytes(), 0);
    EXPECT_LE(catalog().renderingBytes(), qsizetype(4096) * 4096 * 4);
    EXPECT_TRUE(near(image.pixelColor(50, 50), QColor::fromRgba(kTopLeft)));
}

// A template is tinted, and a bitmap far larger than it is drawn scaled down, once: repaints draw what was
// made, until the size changes.
TEST_F(ImageDrawingTest, BitmapsAreScaledAndTintedOncePerSize) {
    QImage glyph(8, 8, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::black);
    QImage photo(400, 400, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(0x20, 0x80, 0x40));
    struct Case {
        const char* name;
        std::function<View()> view;
        QColor expected;
    };
    const std::vector<Case> cases{
        {"template",
         [glyph] {
             return View(Image(glyph).resizable().renderingMode(Image::RenderingMode::Template))
                 .foregroundStyle(Color::hex(0xFF9500));
         },
         QColor(0xFF, 0x95, 0x00)},
        {"large bitmap", [photo] { return View(Image(photo).resizable()); }, QColor(0x20, 0x80, 0x40)},
        {"template symbol picture",
         [] { return View(Image::system(QStringLiteral("quarters.symbol")).resizable()).foregroundStyle(Color::hex(0xFF9500)); },
         QColor(0xFF, 0x95, 0x00)},
    };
    catalog().registerAlias(ImageCatalog::symbolImageName(QStringLiteral("quarters.symbol")), QStringLiteral("quarters"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host([&c] { return c.view().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}); }, QSizeF(40, 40));
        const Renderer renderer;
        const QImage first = renderer.snapshot(host.graph(), 1.0);
        EXPECT_TRUE(near(first.pixelColor(20, 20), c.expected)) << first.pixelColor(20, 20).name().toStdString();
        renderer.snapshot(host.graph(), 1.0);
        EXPECT_EQ(renderer.stats().imagesPrepared, 1u);
        host.setWindowSize(QSizeF(30, 30));
        renderer.snapshot(host.graph(), 1.0);
        EXPECT_EQ(renderer.stats().imagesPrepared, 2u);
    }
}

// A view with no picture of its own yet (a row of a page built afresh) takes the one made for another view of the
// same picture, size, scale and tint; a change of any of them makes another.
TEST_F(ImageDrawingTest, ViewsOfOnePictureSizeAndTintShareItsPreparation) {
    QImage glyph(8, 8, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::black);
    QImage otherGlyph = glyph.copy();
    QImage photo(400, 400, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(0x20, 0x80, 0x40));
    const auto tintedGlyph = [](const QImage& image, uint32_t color, double side) {
        return View(Image(image).resizable().renderingMode(Image::RenderingMode::Template))
            .foregroundStyle(Color::hex(color))
            .frame(side, side);
    };
    const View first = tintedGlyph(glyph, 0xFF9500, 20);
    struct Case {
        const char* name;
        View second;
        double scale;
        uint64_t prepared;
        QColor secondColor;
    };
    const Case cases[] = {
        {"the same", tintedGlyph(glyph, 0xFF9500, 20), 1, 1, QColor(0xFF, 0x95, 0x00)},
        {"another tint", tintedGlyph(glyph, 0x34C759, 20), 1, 2, QColor(0x34, 0xC7, 0x59)},
        {"another size", tintedGlyph(glyph, 0xFF9500, 24), 1, 2, QColor(0xFF, 0x95, 0x00)},
        {"another picture", tintedGlyph(otherGlyph, 0xFF9500, 20), 1, 2, QColor(0xFF, 0x95, 0x00)},
        {"the same at twice the scale", tintedGlyph(glyph, 0xFF9500, 20), 2, 1, QColor(0xFF, 0x95, 0x00)},
        {"a large bitmap", View(Image(photo).resizable()).frame(20, 20), 1, 2, QColor(0x20, 0x80, 0x40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host([&] { return HStack(0, {first, c.second}).frame(60, 30, Alignment::topLeading()); }, QSizeF(60, 30));
        const Renderer renderer;
        const QImage image = renderer.snapshot(host.graph(), c.scale);
        EXPECT_EQ(renderer.stats().imagesPrepared, c.prepared);
        EXPECT_TRUE(near(image.pixelColor(int(10 * c.scale), int(10 * c.scale)), QColor(0xFF, 0x95, 0x00)));
        EXPECT_TRUE(near(image.pixelColor(int(30 * c.scale), int(10 * c.scale)), c.secondColor))
            << image.pixelColor(int(30 * c.scale), int(10 * c.scale)).name().toStdString();
    }
}

// Views, parts of large rectangles and cards, the window's background and what a sheet's content covers that opaque
// rectangles and cards drawn later hide are left undrawn, which must change no pixel. Each case is drawn with the
// skipping on and off, at 1x and 2x; `hides` says whether anything is skipped, so that the cases where covering views do
// not count as opaque (faded, turned, clipped to a curve, shadowed) show that the comparison would catch a wrong skip.
TEST(RendererTest, ViewsHiddenByOpaqueRectanglesAreSkippedWithoutChangingAPixel) {
    const auto beneath = [] {
        return VStack(4, {Text(QStringLiteral("Beneath")).font(Font::system(13)),
                          HStack(4, {Circle().fill(Color::green()).frame(14, 14),
                                     RoundedRectangle(4).strokeBorder(Color::orange(), 2).frame(30, 14)})})
            .frame(60, 40);
    };
    struct Case {
        const char* name;
        std::function<View()> view;
        bool hides;
    };
    const Case cases[] = {
        {"a page of two bands over the window's background",
         [] {
             return VStack(0, {Color::hex(0x223344).frame({.height = 20.25}), Color::hex(0x445566)})
                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
         },
         false},
        {"a large background mostly under a page",
         [] {
             return ZStack({Color::hex(0x334455).frame(200, 160),
                            VStack(0, {Color::clear().frame({.height = 17.3}), Color::hex(0x556677).frame(190.5, 120)})})
                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
         },
         true},
        {"views under an opaque overlay",
         [=] {
             return ZStack({beneath(), Color::orange().frame(80, 56)});
         },
         true},
        {"an overlay off whole pixels",
         [=] {
             return ZStack({beneath(), Color::orange().frame(84.3, 62.7).offset(0.25, 0.4)});
         },
         true},
        {"an overlay too small by its antialiased edge",
         [=] {
             return ZStack({beneath(), Color::orange().frame(67, 47).offset(0.5, 0.5)});
         },
         false},
        {"rows under a bar pinned over a scroll view",
         [] {
             Views rows;
             for (int i = 0; i < 12; ++i) {
                 rows.push_back(Text(QStringLiteral("Row %1").arg(i)).frame({.height = 14, .maxWidth = kInfinity}));
             }
             return ScrollView(VStack(0, rows))
                 .overlay(Color::hex(0x303030).frame({.height = 36.5}), Alignment::top())
                 .frame(100, 80);
         },
         true},
        {"an overlay clipped to a rectangle",
         [=] {
             return ZStack({beneath(), Color::orange().frame(120, 90).frame(76, 54).clipped()});
         },
         true},
        {"a faded overlay",
         [=] {
             return ZStack({beneath(), Color::orange().frame(80, 56).opacity(0.98)});
         },
         false},
        {"a translucent overlay",
         [=] {
             return ZStack({beneath(), View(Color(QColor(255, 149, 0, 250))).frame(80, 56)});
         },
         false},
        {"a turned overlay",
         [=] {
             return ZStack({beneath(), Color::orange().frame(80, 56).rotationEffect(Angle::degrees(4))});
         },
         false},
        {"an overlay clipped to a curve",
         [=] {
             return ZStack({beneath(), Color::orange().frame(80, 56).clipShape(RoundedRectangle(20))});
         },
         false},
        {"a shadowed overlay",
         [=] {
             return ZStack({beneath(), Color::orange().frame(80, 56).shadow(Color::black().opacity(0.3), 4)});
         },
         false},
        {"views under a card with rounded corners",
         [=] {
             return ZStack({beneath(), RoundedRectangle(14).fill(Color::orange()).frame(150, 140)});
         },
         true},
        {"a card partly under an opaque bar",
         [] {
             return ZStack(Alignment::top(), {RoundedRectangle(20).fill(Color::hex(0x334455)).frame(180, 170),
                                              Color::hex(0x556677).frame(200, 60.5)})
                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
         },
         true},
        {"views under a card with rounded corners, faded",
         [=] {
             return ZStack({beneath(), RoundedRectangle(14).fill(Color::orange()).frame(150, 140).opacity(0.9)});
         },
         false},
        {"the window under a sheet",
         [=] {
             return beneath().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).sheet(Binding<bool>::constant(true), [] {
                 return Color::hex(0x203040).frame(160, 150);
             });
         },
         true},
        {"a gradient overlay",
         [=] {
             return ZStack({beneath(), Rectangle()
                                           .fill(LinearGradient{Gradient::of({Color::orange(), Color::red()}), UnitPoint::top(),
                                                                UnitPoint::bottom()})
                                           .frame(80, 56)});
         },
         false},
    };
    for (const Case& c : cases) {
        HeadlessHost host(c.view, QSizeF(220, 180));
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << scale << "x");
            Renderer::Options skipping;
            Renderer::Options drawingAll;
            drawingAll.skipHidden = false;
            const Renderer skipper(skipping);
            const QImage skipped = skipper.snapshot(host.graph(), scale);
            EXPECT_EQ(skipped, Renderer(drawingAll).snapshot(host.graph(), scale));
            EXPECT_EQ(skipper.stats().viewsHidden + skipper.stats().fillsTrimmed > 0, c.hides);
        }
    }
}

// A window in one colour whose sheet, in another, is presented while `shown` is set.
class SheetOverWindow : public ObservableObject {
public:
    Published<bool> shown{this, false};
};

class SheetOverWindowView : public Component {
public:
    static inline const QColor kWindow = QColor(0x40, 0x80, 0xC0);
    static inline const QColor kSheet = QColor(0x20, 0x30, 0x40);
    explicit SheetOverWindowView(std::shared_ptr<SheetOverWindow> model) : model_(this, std::move(model)) {}
    View body() override {
        auto m = model_.get();
        return Color(kWindow)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .sheet(Binding<bool>([m] { return m->shown.get(); }, [m](bool v) { m->shown.set(v); }),
                   [] { return Color(kSheet).frame(100, 60); });
    }

private:
    ObservedObject<SheetOverWindow> model_;
};

// What a sheet is presented over is dimmed behind it, in the window's whole picture and in the window's own
// surface (a host that shows the sheet in a window of its own); the sheet itself and a window without one are not.
TEST(RendererTest, ASheetDimsWhatItIsPresentedOver) {
    auto model = std::make_shared<SheetOverWindow>();
    HeadlessHost host([model] { return Make<SheetOverWindowView>(model); }, QSizeF(240, 200));
    const Renderer renderer;
    // A corner far from the sheet, in the whole picture and in the window layer's own surface.
    const auto corner = [&] {
        const QImage whole = renderer.snapshot(host.graph(), 1.0);
        QImage surface(240, 200, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::transparent);
        QPainter p(&surface);
        renderer.drawLayer(p, host.graph(), host.graph().windowLayer(), false);
        p.end();
        return std::vector<QColor>{whole.pixelColor(5, 195), surface.pixelColor(5, 195)};
    };
    for (const QColor& c : corner()) {
        EXPECT_EQ(c, SheetOverWindowView::kWindow) << "no sheet, nothing dimmed";
    }
    model->shown.set(true);
    host.update();
    ASSERT_EQ(host.graph().layers().size(), 2u);
    for (const QColor& c : corner()) {
        EXPECT_LT(c.lightness(), SheetOverWindowView::kWindow.lightness() * 0.7) << c.name().toStdString();
        EXPECT_GT(c.lightness(), 0) << "dimmed, not hidden";
    }
    const Layer& top = *host.graph().topLayer();
    EXPECT_EQ(renderer.snapshot(host.graph(), 1.0).pixelColor(top.frame.center().toPoint()), SheetOverWindowView::kSheet)
        << "the sheet is drawn over its backdrop, not under it";
    EXPECT_FALSE(host.graph().isUnderSheet(top));
}

TEST(RendererTest, GalleryRendersEveryPrimitiveInBothSchemes) {
    testing::registerGalleryImages();
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        const char* name = scheme == ColorScheme::Light ? "gallery_light" : "gallery_dark";
        EnvironmentValues environment;
        environment.colorScheme = scheme;
        HeadlessHost host([] { return testing::GalleryView(); }, testing::gallerySize(), environment);
        const QImage image = host.snapshot(1.0);
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                colours.insert(image.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 500u) << name;
        const QString dump = host.dump();
        for (const char* expected : {"Checkbox", "Shrinks to fit its frame", "Chart", "Reading", "Detail of work"}) {
            EXPECT_TRUE(dump.contains(QString::fromLatin1(expected))) << expected;
        }
        // Nothing in the gallery is squeezed out of sight.
        host.graph().forEachElement([](Element& e, const Layer&) {
            if (e.kind() == NodeKind::Text && !as<TextNode>(*e.node).text.isEmpty()) {
                EXPECT_GT(e.frame.width(), 0) << as<TextNode>(*e.node).text.toStdString();
            }
        });
        const auto golden = testing::compareWithGolden(image, testing::goldenPath(__FILE__, QString::fromLatin1(name)));
        EXPECT_TRUE(golden.matches) << golden.message.toStdString();
    }
}

}  // namespace
}  // namespace plumloft::viewkit
