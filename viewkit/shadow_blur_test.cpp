#include "viewkit/shadow_blur.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <functional>

namespace plumloft::viewkit {
namespace {

QImage painted(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

QImage roundedCard(QSize size, const QRectF& card, double radius) {
    return painted(size, [&](QPainter& p) {
        QPainterPath path;
        path.addRoundedRect(card, radius, radius);
        p.fillPath(path, QColor(40, 40, 40));
    });
}

// Blurring runs of alike rows and columns shortened gives exactly the pixels of blurring every pixel: shapes with long
// straight sides (the common case), runs touching the edges, runs barely longer than the blur reaches, and images with
// no runs at all.
TEST(ShadowBlurTest, ShorteningRunsOfAlikePixelsChangesNoPixel) {
    struct Case {
        const char* name;
        QImage image;
    };
    QImage noise(37, 29, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            const int a = int(random.bounded(256));
            noise.setPixel(x, y, qRgba(0, 0, 0, a));
        }
    }
    const Case cases[] = {
        {"a card at whole pixels", roundedCard(QSize(220, 160), QRectF(9, 9, 202, 142), 12)},
        {"a card off whole pixels", roundedCard(QSize(221, 163), QRectF(9.5, 8.25, 201.3, 141.6), 12)},
        {"a button, short and wide", roundedCard(QSize(90, 27), QRectF(3.5, 3.5, 83, 20), 5)},
        {"a capsule", painted(QSize(120, 40),
                              [](QPainter& p) {
                                  QPainterPath path;
                                  path.addRoundedRect(QRectF(4, 4, 112, 32), 16, 16);
                                  p.fillPath(path, Qt::black);
                              })},
        {"a square reaching every edge", painted(QSize(64, 64), [](QPainter& p) { p.fillRect(QRect(0, 0, 64, 64), Qt::black); })},
        {"a band touching the top and bottom",
         painted(QSize(80, 50), [](QPainter& p) { p.fillRect(QRectF(20.5, 0, 30, 50), QColor(0, 0, 0, 200)); })},
        {"nothing at all", painted(QSize(50, 40), [](QPainter&) {})},
        {"two cards with a gap", painted(QSize(200, 90),
                                         [](QPainter& p) {
                                             p.fillRect(QRectF(6, 6, 80, 70), Qt::black);
                                             p.fillRect(QRectF(100, 20, 94, 50), QColor(0, 0, 0, 120));
                                         })},
        {"a circle", painted(QSize(40, 40),
                             [](QPainter& p) {
                                 p.setBrush(Qt::black);
                                 p.drawEllipse(QRectF(5, 5, 30, 30));
                             })},
        {"noise", noise},
        {"one row", painted(QSize(60, 1), [](QPainter& p) { p.fillRect(QRect(10, 0, 40, 1), Qt::black); })},
    };
    for (const Case& c : cases) {
        for (const double radius : {1.0, 3.0, 6.0, 13.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at radius " << radius);
            EXPECT_EQ(blurredAlpha(c.image, radius), blurredAlphaWholeForTesting(c.image, radius));
        }
    }
}

TEST(ShadowBlurTest, KeepsTheSourcesPixelRatio) {
    QImage image = roundedCard(QSize(120, 80), QRectF(10, 10, 100, 60), 8);
    image.setDevicePixelRatio(2);
    EXPECT_EQ(blurredAlpha(image, 4).devicePixelRatio(), 2);
}

}  // namespace
}  // namespace plumloft::viewkit
