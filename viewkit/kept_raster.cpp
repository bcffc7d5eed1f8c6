#include "viewkit/kept_raster.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "viewkit/view_node.h"

namespace plumloft::viewkit {

namespace {

uint64_t bitsOf(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Positions to a 1024th of a point: the same outline drawn elsewhere has the same key although its points,
// taken relative to another origin, differ in their last bits.
uint64_t quantized(double v) {
    return uint64_t(std::llround(v * 1024));
}

// Device rows copied or blended at a time: the raster engine hands larger copies and blends to a pool of threads,
// and waking them costs more than doing a band of this size on the painting thread.
constexpr int kBand = 64;

// The smallest rectangle of `image` (premultiplied) outside which every pixel is clear.
QRect paintedPart(const QImage& image) {
    const int w = image.width(), h = image.height();
    const auto clearRow = [&](int y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        return std::all_of(line, line + w, [](QRgb px) { return px == 0; });
    };
    int top = 0, bottom = h;
    while (top < bottom && clearRow(top)) {
        ++top;
    }
    while (bottom > top && clearRow(bottom - 1)) {
        --bottom;
    }
    if (top == bottom) {
        return {};
    }
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int l = 0;
        while (l < left && line[l] == 0) {
            ++l;
        }
        int r = w;
        while (r > right && line[r - 1] == 0) {
            --r;
        }
        left = std::min(left, l);
        right = std::max(right, r);
    }
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

bool fillOnWholePixels(QPainter& p, const QRectF& rect, const QColor& color) {
    const QTransform device = p.deviceTransform();
    if (device.type() > QTransform::TxScale || rect.isEmpty()) {
        return false;
    }
    const QRectF mapped = device.mapRect(rect);
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (!whole(mapped.left()) || !whole(mapped.top()) || !whole(mapped.right()) || !whole(mapped.bottom())) {
        return false;
    }
    const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (color.alpha() == 255 && p.opacity() >= 1) {
        p.fillRect(rect, color);
    } else {
        const QTransform toLogical = device.inverted();
        const int top = qRound(mapped.top()), bottom = qRound(mapped.bottom());
        for (int y = top; y < bottom; y += kBand) {
            p.fillRect(toLogical.mapRect(QRectF(mapped.left(), y, mapped.width(), std::min(kBand, bottom - y))), color);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    return true;
}

void fillRectangle(QPainter& p, const QRectF& rect, const QColor& color) {
    if (fillOnWholePixels(p, rect, color)) {
        return;
    }
    QPainterPath outline;
    outline.addRect(rect);
    const QTransform device = p.deviceTransform();
    const QRectF mapped = device.mapRect(rect);
    const auto edge = [](double v, bool up) { return int(up ? std::ceil(v - 1e-6) : std::floor(v + 1e-6)); };
    const QRect inner(QPoint(edge(mapped.left(), true), edge(mapped.top(), true)),
                      QPoint(edge(mapped.right(), false) - 1, edge(mapped.bottom(), false) - 1));
    const QRect outer(QPoint(edge(mapped.left(), false), edge(mapped.top(), false)),
                      QPoint(edge(mapped.right(), true) - 1, edge(mapped.bottom(), true) - 1));
    // Columns cut by a side are left to the outline only when they are short: each is a row of blends per pixel.
    const bool wholeSides = inner.left() == outer.left() && inner.right() == outer.right();
    if (device.type() > QTransform::TxScale || inner.isEmpty() || (!wholeSides && inner.height() > kBand)) {
        p.fillPath(outline, color);
        return;
    }
    // The pixels the rectangle covers whole are filled by rows; those its sides cut are filled by its outline,
    // clipped to them, which gives them the coverage the whole outline would.
    const QTransform toLogical = device.inverted();
    const auto logical = [&](const QRect& pixels) { return toLogical.mapRect(QRectF(pixels)); };
    fillOnWholePixels(p, logical(inner), color);
    const QRect cut[] = {QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), inner.top() - 1)),
                         QRect(QPoint(outer.left(), inner.bottom() + 1), QPoint(outer.right(), outer.bottom())),
                         QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
                         QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom()))};
    for (const QRect& pixels : cut) {
        if (pixels.isEmpty()) {
            continue;
        }
        // Within the strip the outline is only the sides that cut it: the rectangle cut down to the strip and a pixel
        // around it covers each of its pixels as the whole rectangle does, and the rasteriser walks the strip's rows
        // rather than every row of the rectangle.
        QPainterPath near;
        near.addRect(rect & logical(pixels.adjusted(-1, -1, 1, 1)));
        p.save();
        p.setClipRect(logical(pixels), Qt::IntersectClip);
        p.fillPath(near, color);
        p.restore();
    }
}

void drawRaster(QPainter& p, const QRectF& area, const QImage& image) {
    const QTransform device = p.deviceTransform();
    const double ratio = image.devicePixelRatio();
    if (device.type() > QTransform::TxScale || std::abs(device.m11() - ratio) > 1e-6 || std::abs(device.m22() - ratio) > 1e-6) {
        p.drawImage(area, image);
        return;
    }
    const QPointF corner = device.map(area.topLeft());
    const QPointF snapped(std::round(corner.x()), std::round(corner.y()));
    const QPointF at = device.inverted().map(snapped);
    // Copied in bands of a few dozen rows.
    for (int top = 0; top < image.height(); top += kBand) {
        const QRect band(0, top, image.width(), std::min(kBand, image.height() - top));
        p.drawImage(at + QPointF(0, top / ratio), image, band);
    }
}

QRect solidInterior(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull()) {
        return {};
    }
    const int w = image.width(), h = image.height();
    const int cx = w / 2, cy = h / 2;
    const auto at = [&](int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; };
    const QRgb color = at(cx, cy);
    if (qAlpha(color) != 255) {
        return {};
    }
    int top = cy, bottom = cy + 1;
    while (top > 0 && at(cx, top - 1) == color) {
        --top;
    }
    while (bottom < h && at(cx, bottom) == color) {
        ++bottom;
    }
    // Each row's run of the colour around the centre column; rounded corners make the runs at the ends shorter.
    std::vector<std::pair<int, int>> runs;
    runs.reserve(size_t(bottom - top));
    for (int y = top; y < bottom; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int left = cx, right = cx + 1;
        while (left > 0 && line[left - 1] == color) {
            --left;
        }
        while (right < w && line[right] == color) {
            ++right;
        }
        runs.emplace_back(left, right);
    }
    QRect best;
    for (int inset = 0; inset < (bottom - top + 1) / 2; inset = inset ? inset * 2 : 1) {
        int left = 0, right = w;
        for (size_t i = size_t(inset); i < runs.size() - size_t(inset); ++i) {
            left = std::max(left, runs[i].first);
            right = std::min(right, runs[i].second);
        }
        const QRect candidate(left, top + inset, right - left, bottom - top - 2 * inset);
        if (candidate.width() * candidate.height() > best.width() * best.height()) {
            best = candidate;
        }
    }
    return qint64(best.width()) * best.height() * 4 >= qint64(w) * h ? best : QRect();
}

void drawRasterAround(QPainter& p, const QRectF& area, const QImage& image, const QRect& solid, QRgb color) {
    const QTransform device = p.deviceTransform();
    const double ratio = image.devicePixelRatio();
    if (solid.isEmpty() || p.opacity() < 1 || device.type() > QTransform::TxScale || std::abs(device.m11() - ratio) > 1e-6 ||
        std::abs(device.m22() - ratio) > 1e-6) {
        drawRaster(p, area, image);
        return;
    }
    const QPointF corner = device.map(area.topLeft());
    const QPointF at = device.inverted().map(QPointF(std::round(corner.x()), std::round(corner.y())));
    const auto logical = [&](const QRect& pixels) {
        return QRectF(at + QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio);
    };
    if (!fillOnWholePixels(p, logical(solid), QColor::fromRgba(color))) {
        p.fillRect(logical(solid), QColor::fromRgba(color));
    }
    // The parts around it overlap it by a pixel: copied over the fill, those pixels are the colour again, and an
    // edge the fill left a shade short of whole is covered.
    const QRect inner = solid.adjusted(1, 1, -1, -1);
    const QRect parts[] = {QRect(0, 0, image.width(), inner.top()),
                           QRect(0, inner.bottom() + 1, image.width(), image.height() - inner.bottom() - 1),
                           QRect(0, inner.top(), inner.left(), inner.height()),
                           QRect(inner.right() + 1, inner.top(), image.width() - inner.right() - 1, inner.height())};
    for (const QRect& part : parts) {
        for (int top = part.top(); top <= part.bottom(); top += kBand) {
            const QRect band(part.left(), top, part.width(), std::min(kBand, part.bottom() + 1 - top));
            if (!band.isEmpty()) {
                p.drawImage(at + QPointF(band.topLeft()) / ratio, image, band);
            }
        }
    }
}

bool KeptRasters::applies(const QPainter& painter) {
    const QTransform device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() > 0 && std::abs(device.m11() - device.m22()) < 1e-9 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

uint64_t subpixelKey(const QPainter& painter, const QPointF& origin) {
    const QTransform device = painter.deviceTransform();
    const QPointF at = device.map(origin);
    const QPointF fraction = at - QPointF(std::floor(at.x()), std::floor(at.y()));
    // A 64th of a device pixel is below what antialiasing shows.
    return hashMix(bitsOf(device.m11()),
                   uint64_t(std::llround(fraction.x() * 64)) << 8 | uint64_t(std::llround(fraction.y() * 64)));
}

QImage makePicture(const QPainter& painter, const QPointF& origin, const QRectF& area,
                   const std::function<void(QPainter&)>& paint) {
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    const QPointF at = device.map(origin);
    const QPointF fraction = at - QPointF(std::floor(at.x()), std::floor(at.y()));
    const QRect pixels = QRectF((area.topLeft() - origin) * scale + fraction, area.size() * scale).toAlignedRect();
    if (pixels.isEmpty()) {
        return {};
    }
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Text resolves its size against the device's resolution: the picture's is the painter's.
    if (const QPaintDevice* target = painter.device()) {
        picture.setDotsPerMeterX(qRound(target->logicalDpiX() / 0.0254));
        picture.setDotsPerMeterY(qRound(target->logicalDpiY() / 0.0254));
    }
    {
        QPainter q(&picture);
        q.setRenderHints(painter.renderHints());
        q.translate(fraction - QPointF(pixels.topLeft()));
        q.scale(scale, scale);
        q.translate(-origin);
        paint(q);
    }
    // Rows and columns left clear (the room kept above and below a line's letters, around an outline for its
    // antialiased edge) would only be read to change nothing: the picture keeps the part that has paint.
    // One clear pixel stands for nothing painted, so that it is kept like any other picture.
    QRect painted = paintedPart(picture);
    if (painted.isEmpty()) {
        painted = QRect(0, 0, 1, 1);
    }
    if (painted != picture.rect()) {
        picture = picture.copy(painted);
    }
    picture.setOffset(pixels.topLeft() + painted.topLeft());
    picture.setDevicePixelRatio(scale);
    return picture;
}

void drawPicture(QPainter& painter, const QPointF& origin, const QImage& picture) {
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    const QPointF at = device.map(origin);
    const QPointF corner = QPointF(std::floor(at.x()), std::floor(at.y())) + QPointF(picture.offset());
    drawRaster(painter, QRectF(device.inverted().map(corner), QSizeF(picture.size()) / scale), picture);
}

void KeptRasters::draw(QPainter& painter, const QPointF& origin, uint64_t key, const std::function<QRectF()>& bounds,
                       const std::function<void(QPainter&)>& paint) {
    key = hashMix(key, subpixelKey(painter, origin));
    QImage picture = kept_.find(key);
    if (picture.isNull()) {
        picture = makePicture(painter, origin, bounds(), paint);
        if (picture.isNull()) {
            return;
        }
        ++made_;
        kept_.insert(key, picture);
    }
    drawPicture(painter, origin, picture);
}

uint64_t hashPath(uint64_t h, const QPainterPath& path, const QPointF& origin) {
    h = hashMix(h, uint64_t(path.fillRule()) << 32 | uint64_t(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        h = hashMix(h, quantized(e.x - origin.x()) << 2 ^ uint64_t(e.type));
        h = hashMix(h, quantized(e.y - origin.y()));
    }
    return h;
}

uint64_t hashPoint(uint64_t h, const QPointF& point, const QPointF& origin) {
    return hashMix(hashMix(h, quantized(point.x() - origin.x())), quantized(point.y() - origin.y()));
}

uint64_t hashPen(uint64_t h, const QPen& pen) {
    h = hashMix(h, bitsOf(pen.widthF()));
    h = hashMix(h, uint64_t(pen.style()) | uint64_t(pen.capStyle()) << 8 | uint64_t(pen.joinStyle()) << 16 |
                       uint64_t(pen.isCosmetic()) << 24);
    h = hashMix(h, bitsOf(pen.miterLimit()));
    h = hashMix(h, bitsOf(pen.dashOffset()));
    for (const double d : pen.dashPattern()) {
        h = hashMix(h, bitsOf(d));
    }
    return hashBrush(h, pen.brush());
}

uint64_t hashBrush(uint64_t h, const QBrush& brush) {
    return hashMix(hashMix(h, uint64_t(brush.style())), brush.color().rgba64());
}

bool keyableBrush(const QBrush& brush) {
    return brush.style() == Qt::SolidPattern || brush.style() == Qt::NoBrush;
}

}  // namespace plumloft::viewkit
