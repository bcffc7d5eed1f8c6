#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <vector>

namespace plumloft::testing {

// A square PNG of `side` pixels filled with `color`.
inline QByteArray solidPng(int side, QColor color, int height = 0) {
    QImage image(side, height > 0 ? height : side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A black disc on a transparent ground: dark and largely clear.
inline QImage blackGlyph(int side = 64) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    return image;
}

inline QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An .ico file holding one square picture per side, each filled with `color`.
inline QByteArray iconFile(const std::vector<int>& sides, QColor color) {
    // Each picture as a one-image .ico of Qt's own writer; then one directory over all of them.
    std::vector<QByteArray> payloads;
    std::vector<QByteArray> entries;
    for (const int side : sides) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray single;
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "ICO");
        const quint32 offset = qFromLittleEndian<quint32>(single.constData() + 6 + 12);
        entries.push_back(single.mid(6, 16));
        payloads.push_back(single.mid(offset));
    }
    QByteArray file(6, '\0');
    qToLittleEndian<quint16>(1, file.data() + 2);
    qToLittleEndian<quint16>(quint16(sides.size()), file.data() + 4);
    quint32 offset = quint32(6 + 16 * sides.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        QByteArray entry = entries[i];
        qToLittleEndian<quint32>(quint32(payloads[i].size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        file += entry;
        offset += quint32(payloads[i].size());
    }
    for (const QByteArray& payload : payloads) {
        file += payload;
    }
    return file;
}

}  // namespace plumloft::testing
