#include "viewkit/qt/window_placement.h"

#include <algorithm>

namespace plumloft::viewkit::qt {

WindowPlacement placeCentred(QSize size, QSize minimum, const QRect& available) {
    if (available.isEmpty()) {
        // No screen to fit: the window keeps its own size and place.
        return {QRect(QPoint(0, 0), size), minimum};
    }
    const QSize fitted = size.boundedTo(available.size());
    QRect frame(QPoint(0, 0), fitted);
    frame.moveCenter(available.center());
    // Centring an odd size may round one pixel past the area's edge.
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    return {frame, minimum.boundedTo(fitted)};
}

}  // namespace plumloft::viewkit::qt
