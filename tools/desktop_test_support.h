#pragma once

// What the desktop tests of the real application share: waiting on the desktop, where a window lies on the
// screen, and the centre of a button found by its colour.

#include <xcb/xcb.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/testing/xvfb_session.h"
#include "platform/x11/x11_connection.h"

namespace plumloft::testing {

// Waits on a condition of the desktop, looking every 10 ms (a look may run xdotool or take a screenshot). CI runs
// these tests beside others, so the ceiling is generous: it only matters when the test fails.
inline bool eventually(const std::function<bool()>& condition, int milliseconds = 30000) {
    return waitFor(condition, milliseconds, 10);
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

inline std::optional<Geometry> geometryOnRoot(XvfbSession& session, uint32_t window) {
    xcb_connection_t* c = session.inspector().raw();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, session.inspector().root(), 0, 0), nullptr);
    std::optional<Geometry> result;
    if (geometry && origin) {
        result = Geometry{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }
    free(geometry);
    free(origin);
    return result;
}

// The centre of the pixels of `color` in `image`; absent when there are too few to be a button.
inline std::optional<QPoint> centreOf(const QImage& image, QRgb color) {
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count > 200 ? std::optional<QPoint>(found.center()) : std::nullopt;
}

}  // namespace plumloft::testing
