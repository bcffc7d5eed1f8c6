#pragma once

// Large outlines filled in pieces. The raster engine walks every row of an outline it fills, however little of it
// the clip lets through, and costs several times what filling its pixels does: a card redrawn for a change inside it,
// or a sheet's box beneath its content, is traced whole each time. An outline whose sides are straight lines along the
// axes between its curves (a rounded rectangle, a capsule, a ring round one) is filled here as the rows its curves,
// slanted and horizontal lines pass through, each by the outline cut down to those rows, and the rows between them,
// where only vertical sides pass: the pixels they cover whole by rows, the columns the sides cut by the outline cut down
// to those columns. A cut outline covers each pixel of its piece as the whole outline does, so the pixels are those
// filling the outline at once gives; pieces outside the clip, or hidden, are not drawn at all.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace plumloft::viewkit {

// Fills `path` with `color` as `painter.fillPath` would, leaving out the device pixels in `hidden` (which opaque views
// drawn later cover whole), and returns true; returns false, drawing nothing, for an outline it cannot cut exactly or
// that would not be filled faster in pieces. The painter must scale and move only, compose source over, and clip to
// no outline set with `setClipPath`.
bool fillOutlineInPieces(QPainter& painter, const QPainterPath& path, const QColor& color, const QRegion* hidden = nullptr);

// The device pixels `path` covers whole where only vertical sides pass, under `device` (window coordinates to device
// pixels, scaling and moving only): filled with an opaque colour, nothing drawn before shows there. Empty for an
// outline `fillOutlineInPieces` does not take.
QRegion outlineWholePixels(const QPainterPath& path, const QTransform& device);

// The outline `QPainter::drawRoundedRect` fills for `rect` with corners of `radius` points.
QPainterPath painterRoundedRect(const QRectF& rect, double radius);

}  // namespace plumloft::viewkit
