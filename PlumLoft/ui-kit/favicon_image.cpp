#include "PlumLoft/ui-kit/favicon_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace plumloft::favicon {
namespace {

// Megabytes one decoded picture may take: a 4096 × 4096 picture at four bytes a pixel, and a little more.
constexpr int kAllocationLimitMegabytes = 65;

bool withinLimit(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxImageSide && size.height() <= kMaxImageSide;
}

// The picture to draw at the icon's pixel size: the smallest that is at least that wide, else the widest.
const QImage& pictureForIcon(const std::vector<QImage>& pictures) {
    const int wanted = static_cast<int>(kIconPoints * kIconScale);
    const QImage* smallestLargeEnough = nullptr;
    const QImage* widest = &pictures.front();
    for (const QImage& picture : pictures) {
        if (picture.width() >= wanted && (!smallestLargeEnough || picture.width() < smallestLargeEnough->width())) {
            smallestLargeEnough = &picture;
        }
        if (picture.width() > widest->width()) {
            widest = &picture;
        }
    }
    return smallestLargeEnough ? *smallestLargeEnough : *widest;
}

}  // namespace

std::vector<QImage> decodeRepresentations(const QByteArray& bytes) {
    std::vector<QImage> pictures;
    if (bytes.isEmpty()) {
        return pictures;
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    if (!reader.canRead()) {
        return pictures;
    }
    const int count = std::max(1, reader.imageCount());
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index)) {
            break;
        }
        const QSize announced = reader.size();
        if (announced.isValid() && !withinLimit(announced)) {
            continue;
        }
        QImage picture = reader.read();
        if (!picture.isNull() && withinLimit(picture.size())) {
            pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

std::optional<int> imageWidth(const QByteArray& bytes) {
    const std::vector<QImage> pictures = decodeRepresentations(bytes);
    if (pictures.empty()) {
        return std::nullopt;
    }
    int widest = 0;
    for (const QImage& picture : pictures) {
        widest = std::max(widest, picture.width());
    }
    return widest;
}

bool isDarkAndTransparent(const QImage& image) {
    constexpr int kSide = 32;
    QImage bitmap(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull() || image.isNull()) {
        return false;
    }
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, kSide, kSide), image);
    }
    const QImage pixels = bitmap.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    double weightedLuminance = 0;
    double alphaTotal = 0;
    for (int y = 0; y < kSide; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const QRgb pixel = row[x];
            const double alpha = qAlpha(pixel) / 255.0;
            if (alpha < 0.1) {
                ++clear;
                continue;
            }
            const double luminance =
                std::min(1.0, 0.2126 * qRed(pixel) / 255.0 + 0.7152 * qGreen(pixel) / 255.0 + 0.0722 * qBlue(pixel) / 255.0);
            weightedLuminance += luminance * alpha;
            alphaTotal += alpha;
        }
    }
    return alphaTotal > 0 && clear / double(kSide * kSide) > 0.2 && weightedLuminance / alphaTotal < 0.12;
}

std::optional<QImage> renderIcon(const QByteArray& bytes) {
    const std::vector<QImage> pictures = decodeRepresentations(bytes);
    if (pictures.empty()) {
        return std::nullopt;
    }
    const QImage& picture = pictureForIcon(pictures);
    const bool dark = isDarkAndTransparent(picture);
    const int side = static_cast<int>(kIconPoints * kIconScale);
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.setDevicePixelRatio(kIconScale);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, kIconPoints, kIconPoints);
    if (dark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(square, 14.08, 14.08);
        painter.drawImage(square.adjusted(8.96, 8.96, -8.96, -8.96), picture);
    } else {
        painter.drawImage(square, picture);
    }
    painter.end();
    return icon;
}

std::optional<QByteArray> pngData(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return png;
}

std::optional<QImage> iconFromPng(const QByteArray& png) {
    QImage image;
    if (!image.loadFromData(png, "PNG") || image.width() <= 0) {
        return std::nullopt;
    }
    image.setDevicePixelRatio(image.width() / kIconPoints);
    return image;
}

}  // namespace plumloft::favicon
