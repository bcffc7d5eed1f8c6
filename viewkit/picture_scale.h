#pragma once

#include <QRectF>
#include <QSizeF>
#include <algorithm>

namespace plumloft::viewkit {

// The scale at which a vector picture of `natural` size is rendered to fill `frame` on a device of `deviceScale`
// pixels per point: the frame's pixels, never a multiple of them (an illustration rendered at many times its
// frame takes seconds and hundreds of megabytes a paint).
inline double pictureRenderScale(const QSizeF& natural, const QRectF& frame, double deviceScale) {
    return deviceScale * frame.width() / std::max(1.0, natural.width());
}

}  // namespace plumloft::viewkit
