#pragma once

// Pictures of drawn outlines kept between paints. Stroking an outline and finding the coverage of its curves
// costs far more than copying the pixels they gave, and a window draws the same shapes paint after paint: a
// picture is kept per content key, device scale and the sub-pixel position it was drawn at, so that copying
// it gives the pixels drawing would have given. The least recently used go past a budget of bytes.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "viewkit/raster_lru.h"

namespace plumloft::viewkit {

class KeptRasters {
public:
    explicit KeptRasters(qsizetype budget = 32 * 1024 * 1024) : kept_(budget) {}
    KeptRasters(const KeptRasters&) = delete;
    KeptRasters& operator=(const KeptRasters&) = delete;

    // Whether a kept picture draws what the painter would: no rotation or shear, no mirror, plain source-over.
    static bool applies(const QPainter& painter);

    // Draws what `paint` draws from the picture kept under `key`, made now if there is none (`bounds` then
    // gives where `paint` draws, in painter coordinates). `key` must name everything `paint` draws relative to
    // `origin`, where the drawing is anchored; the device scale and where `origin` falls within a device pixel
    // are added here. The painter's clip and opacity apply to the copy as they would to the drawing.
    void draw(QPainter& painter, const QPointF& origin, uint64_t key, const std::function<QRectF()>& bounds,
              const std::function<void(QPainter&)>& paint);

    uint64_t made() const { return made_; }
    qsizetype bytes() const { return kept_.bytes(); }
    void clear() { kept_.clear(); }

private:
    RasterLru<uint64_t> kept_;
    uint64_t made_ = 0;
};

// What names where `origin` falls within a device pixel at the painter's scale: a picture made for one such place
// is copied only to the same place within another pixel.
uint64_t subpixelKey(const QPainter& painter, const QPointF& origin);
// A picture of what `paint` draws within `area` (painter coordinates), made at the painter's device scale with
// `origin` where it falls within a device pixel, cut down to the part that has paint; null when `area` covers no
// pixel.
QImage makePicture(const QPainter& painter, const QPointF& origin, const QRectF& area,
                   const std::function<void(QPainter&)>& paint);
// Copies a picture `makePicture` made for `origin` onto whole device pixels, where drawing would have drawn it.
void drawPicture(QPainter& painter, const QPointF& origin, const QImage& picture);

// Draws a raster made for `area` at the painter's resolution. Placed on whole device pixels it is copied rather
// than resampled, which is many times faster; a raster moved by less than a pixel shows no difference.
void drawRaster(QPainter& painter, const QRectF& area, const QImage& image);

// Fills `rect` with `color` when its edges lie on whole device pixels, giving the pixels an antialiased fill of it
// gives: filled row by row rather than traced as an outline, a translucent colour in bands of rows. False, drawing
// nothing, when they do not or the painter turns the rectangle. The painter must clip to no outline set with
// `setClipPath`, whose antialiased edges would cut the rows differently.
bool fillOnWholePixels(QPainter& painter, const QRectF& rect, const QColor& color);

// Fills `rect` with `color`, giving the pixels an antialiased fill of its outline gives: the pixels it covers whole
// by rows, as `fillOnWholePixels` does, and those its sides cut, where that is cheaper, by its outline clipped to
// them. The painter must clip to no outline.
void fillRectangle(QPainter& painter, const QRectF& rect, const QColor& color);

// A rectangle of `image` whose pixels are all the opaque colour at its centre, found around the centre, when it
// holds at least a quarter of the image; else an empty one.
QRect solidInterior(const QImage& image);
// `drawRaster` for an image whose pixels in `solid` are all `color`: that part is filled, which writes the pixels
// once instead of reading and blending them, and the rest copied around it. As `fillOnWholePixels`, the painter
// must clip to no outline.
void drawRasterAround(QPainter& painter, const QRectF& area, const QImage& image, const QRect& solid, QRgb color);

// Hashes for content keys: a path's elements and a point relative to `origin`, a pen and a brush (solid ones only: see
// `keyableBrush`).
uint64_t hashPath(uint64_t h, const QPainterPath& path, const QPointF& origin);
uint64_t hashPoint(uint64_t h, const QPointF& point, const QPointF& origin);
uint64_t hashPen(uint64_t h, const QPen& pen);
uint64_t hashBrush(uint64_t h, const QBrush& brush);
// A brush a key can name without the place it is drawn at: a plain colour.
bool keyableBrush(const QBrush& brush);

}  // namespace plumloft::viewkit
