#include "viewkit/outline_fill.h"

#include <gtest/gtest.h>

#include <QPainterPathStroker>

#include "viewkit/shape.h"

namespace plumloft::viewkit {
namespace {

const QSizeF kCanvas(220, 260);

QImage blankCanvas(double scale) {
    QImage canvas((kCanvas * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(QColor(40, 60, 80));
    return canvas;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(points));
    p.closeSubpath();
    return p;
}

// Each outline filled in pieces and at once, over the same canvas: opaque and translucent colours, faded, clipped to a
// rectangle off whole pixels, with a band of it hidden by an opaque fill drawn after it, at three scales. The pixels
// must be the same to the bit: a cut that moved a curve or a side by a fraction would show along it.
TEST(OutlineFillTest, OutlinesFilledInPiecesLookAsFilledAtOnce) {
    QPainterPathStroker ring;
    ring.setWidth(3.5);
    struct Case {
        const char* name;
        QPainterPath outline;
    };
    const Case cases[] = {
        {"a card", continuousRoundedRect(QRectF(7.3, 5.6, 180.5, 230.25), 16)},
        {"a capsule, its ends curved all across", continuousRoundedRect(QRectF(20.5, 4.25, 60.75, 240), 40)},
        {"a scroll indicator", painterRoundedRect(QRectF(150.5, 10.25, 5, 220.5), 2.5)},
        {"a ring round a card", ring.createStroke(continuousRoundedRect(QRectF(12.2, 9.7, 160, 200.6), 12))},
        {"a rectangle off whole pixels",
         [] {
             QPainterPath p;
             p.addRect(QRectF(3.3, 2.6, 150.2, 201.7));
             return p;
         }()},
        {"a lozenge, slanted all along", polygon({{100, 3.5}, {190.25, 130}, {100, 250.75}, {9.5, 130}})},
        {"two cards, one in the other",
         continuousRoundedRect(QRectF(10, 10, 190, 240), 20) + continuousRoundedRect(QRectF(40.5, 60.25, 80, 150), 8)},
    };
    const QColor colors[] = {QColor(0x1B, 0x1B, 0x1F), QColor(255, 59, 48, 90)};
    const QRectF clip(30.25, 20.5, 120, 200.3);
    const QRect hiddenPixels(0, 150, 1000, 60);  // device pixels, covered after the fill
    for (const Case& c : cases) {
        for (const double scale : {1.0, 1.5, 2.0}) {
            for (const QColor& color : colors) {
                for (const double opacity : {1.0, 0.45}) {
                    for (const bool clipped : {false, true}) {
                        for (const bool hiding : {false, true}) {
                            SCOPED_TRACE(::testing::Message()
                                         << c.name << " at " << scale << "x in " << color.name(QColor::HexArgb).toStdString()
                                         << ", opacity " << opacity << (clipped ? ", clipped" : "")
                                         << (hiding ? ", hidden" : ""));
                            const auto canvas = [&](bool inPieces) {
                                QImage image = blankCanvas(scale);
                                QPainter p(&image);
                                p.setRenderHint(QPainter::Antialiasing);
                                p.setOpacity(opacity);
                                if (clipped) {
                                    p.setClipRect(clip);
                                }
                                const QRegion hidden(hiddenPixels);
                                const bool filled =
                                    inPieces && fillOutlineInPieces(p, c.outline, color, hiding ? &hidden : nullptr);
                                if (!inPieces) {
                                    p.fillPath(c.outline, color);
                                }
                                EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing))
                                    << "the painter's hints are left as they were";
                                if (hiding) {
                                    p.resetTransform();
                                    p.setClipping(false);
                                    p.setOpacity(1);
                                    p.fillRect(
                                        QRectF(QPointF(hiddenPixels.topLeft()) / scale, QSizeF(hiddenPixels.size()) / scale),
                                        QColor(0x0F, 0x0F, 0x11));
                                }
                                return std::pair(image, filled);
                            };
                            const auto [inPieces, filled] = canvas(true);
                            EXPECT_TRUE(filled);
                            EXPECT_EQ(inPieces, canvas(false).first);
                        }
                    }
                }
            }
        }
    }
}

// Pieces are cut along whole device pixels: a painter that turns what it draws is left to fill the outline itself, as is
// an outline too short to be worth cutting.
TEST(OutlineFillTest, OutlinesThatCannotBeCutAlongPixelsAreLeftUndrawn) {
    const QPainterPath card = continuousRoundedRect(QRectF(20, 20, 150, 200), 16);
    QImage image = blankCanvas(1);
    const QImage blank = image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.rotate(3);
    EXPECT_FALSE(fillOutlineInPieces(p, card, Qt::red));
    p.resetTransform();
    EXPECT_FALSE(fillOutlineInPieces(p, continuousRoundedRect(QRectF(20, 20, 150, 60), 16), Qt::red));
    p.end();
    EXPECT_EQ(image, blank);
}

// The scroll indicator is filled from this outline in place of `drawRoundedRect`: they must give the same pixels.
TEST(OutlineFillTest, PainterRoundedRectIsTheOutlineDrawRoundedRectFills) {
    const QRectF rects[] = {QRectF(10.5, 4.25, 5, 180.5), QRectF(3.3, 7.7, 120.4, 90.2), QRectF(40, 40, 12, 6)};
    for (const QRectF& rect : rects) {
        for (const double radius : {2.5, 9.3, 30.0}) {
            for (const double scale : {1.0, 1.5, 2.0}) {
                SCOPED_TRACE(::testing::Message()
                             << rect.width() << "x" << rect.height() << ", radius " << radius << " at " << scale << "x");
                const QColor color(255, 255, 255, 102);
                QImage drawn = blankCanvas(scale);
                QImage filled = drawn;
                {
                    QPainter p(&drawn);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(Qt::NoPen);
                    p.setBrush(color);
                    p.drawRoundedRect(rect, radius, radius);
                }
                {
                    QPainter p(&filled);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.fillPath(painterRoundedRect(rect, radius), color);
                }
                EXPECT_EQ(filled, drawn);
            }
        }
    }
}

}  // namespace
}  // namespace plumloft::viewkit
