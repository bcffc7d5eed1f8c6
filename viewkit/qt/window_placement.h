#pragma once

#include <QRect>
#include <QSize>

namespace plumloft::viewkit::qt {

// Where a window of `size` (with at least `minimum`) opens on a screen whose free area is `available`, in the
// same device-independent pixels: no larger than that area, so a window designed for a large screen still fits
// a small one or one at a high scale, and centred in it, so its title and buttons are never off screen.
struct WindowPlacement {
    QRect frame;
    QSize minimum;

    bool operator==(const WindowPlacement&) const = default;
};

WindowPlacement placeCentred(QSize size, QSize minimum, const QRect& available);

}  // namespace plumloft::viewkit::qt
