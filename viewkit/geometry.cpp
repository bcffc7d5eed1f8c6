#include "viewkit/geometry.h"

#include <atomic>

namespace plumloft::viewkit {

AlignmentGuide AlignmentGuide::custom(Axis axis, DefaultValue defaultValue) {
    static std::atomic<int> next{kFirstCustom};
    AlignmentGuide guide(next++, axis);
    guide.default_ = std::make_shared<const DefaultValue>(std::move(defaultValue));
    return guide;
}

double AlignmentGuide::defaultValue(const ViewDimensions& d) const {
    const double length = axis_ == Axis::Horizontal ? d.width : d.height;
    if (auto f = fraction()) {
        return *f * length;
    }
    if (default_ && *default_) {
        return (*default_)(d);
    }
    // A baseline of a view without text is its bottom edge.
    return length;
}

double ViewDimensions::operator[](const AlignmentGuide& guide) const {
    if (lookup_) {
        if (auto v = lookup_(guide)) {
            return *v;
        }
    }
    return guide.defaultValue(ViewDimensions(QSizeF(width, height)));
}

}  // namespace plumloft::viewkit
