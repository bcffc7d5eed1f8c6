#include "viewkit/opaque_cover.h"

#include <cmath>

#include "viewkit/animator.h"
#include "viewkit/element.h"
#include "viewkit/outline_fill.h"
#include "viewkit/shape.h"

namespace plumloft::viewkit {

namespace {

// Device coordinates this close to a whole pixel are on it: the rasteriser works in fractions far coarser.
constexpr double kSnap = 1e-6;

// The pixels `rect` (device coordinates) covers whole.
QRect innerPixels(const QRectF& rect) {
    const int left = int(std::ceil(rect.left() - kSnap));
    const int top = int(std::ceil(rect.top() - kSnap));
    const int right = int(std::floor(rect.right() + kSnap));
    const int bottom = int(std::floor(rect.bottom() + kSnap));
    return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

// The pixels `rect` (device coordinates) touches.
QRect outerPixels(const QRectF& rect) {
    const int left = int(std::floor(rect.left() + kSnap));
    const int top = int(std::floor(rect.top() + kSnap));
    const int right = int(std::ceil(rect.right() - kSnap));
    const int bottom = int(std::ceil(rect.bottom() - kSnap));
    return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

// The rectangle an element fills with one colour, as the renderer draws it, and whether the colour is opaque.
std::optional<std::pair<QRectF, bool>> plainFill(const Element& e) {
    if (e.kind() != NodeKind::Shape) {
        return std::nullopt;
    }
    const Shape& shape = as<ShapeNode>(*e.node).shape;
    if (shape.kind() != Shape::Kind::Rectangle || (!shape.fillStyle() && shape.strokeShapeStyle())) {
        return std::nullopt;
    }
    const ShapeStyle style = shape.fillStyle() ? shape.fillStyle()->resolved(e.env->foregroundStyle) : e.env->foregroundStyle;
    const Color* color = style.color();
    const std::optional<QRectF> rect = color ? plainRectangle(shape.path(e.frame)) : std::nullopt;
    if (!rect) {
        return std::nullopt;
    }
    return std::pair(*rect, color->resolved(e.env->colorScheme).alpha() == 255);
}

// The outline of a shape that is not a rectangle, filled with one colour, and whether the colour is opaque.
std::optional<std::pair<QPainterPath, bool>> outlineFill(const Element& e) {
    if (e.kind() != NodeKind::Shape) {
        return std::nullopt;
    }
    const Shape& shape = as<ShapeNode>(*e.node).shape;
    if (shape.kind() == Shape::Kind::Rectangle || (!shape.fillStyle() && shape.strokeShapeStyle())) {
        return std::nullopt;
    }
    const ShapeStyle style = shape.fillStyle() ? shape.fillStyle()->resolved(e.env->foregroundStyle) : e.env->foregroundStyle;
    const Color* color = style.color();
    if (!color) {
        return std::nullopt;
    }
    return std::pair(shape.path(e.frame), color->resolved(e.env->colorScheme).alpha() == 255);
}

// Fills at least this many device pixels are drawn only where they show; smaller ones cost less than finding where.
constexpr int kPartlyHiddenPixels = 128 * 128;
// Nor when what shows is in more pieces than this.
constexpr int kShowingPieces = 8;

// Room for what an element draws just outside its bounds: the focus ring around a container.
constexpr double kBoundsMargin = 4;

}  // namespace

struct OpaqueCover::Context {
    // What the element may draw into, in window coordinates.
    QRectF clip;
    // A fill here reaches the device as drawn: nothing around moves, turns, fades, masks or curves it.
    bool opaqueAllowed = true;
    // The element draws onto the device within its paint bounds, not into a picture of an ancestor.
    bool hideAllowed = true;
    // Its fill reaches the device where its frame is, faded or not.
    bool inPlace = true;
};

OpaqueCover::OpaqueCover(const std::vector<const Element*>& roots, const QTransform& device, const QRectF& visible,
                         const Animator* animator)
    : device_(device), animator_(animator), coveredFrom_(roots.size()) {
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        return;
    }
    // The last tree is drawn last: what it covers hides what the trees before it draw there.
    for (size_t i = roots.size(); i-- > 0;) {
        visit(*roots[i], Context{visible});
        coveredFrom_[i] = opaque_;
    }
}

QRegion OpaqueCover::uncovered(const QRectF& area) const {
    const QRegion touched(outerPixels(device_.mapRect(area)));
    return opaque_.isEmpty() ? touched : touched.subtracted(opaque_);
}

void OpaqueCover::visit(const Element& e, Context context) {
    if (e.isHidden) {
        return;
    }
    const std::optional<Presentation> presented = e.presenting && animator_ ? animator_->presentation(e) : std::nullopt;
    const double opacity = presented ? presented->values.opacity * presented->transitionOpacity : e.opacity;
    if (opacity <= 0) {
        return;
    }
    // What animates is drawn where its layout did not put it, and what holds something animating may hold views
    // on their way out: neither is known to stay within its bounds.
    bool hideSelf = context.hideAllowed && !e.presenting;
    if (presented) {
        context.opaqueAllowed = false;
        context.hideAllowed = false;
        context.inPlace = false;
    }
    if (opacity < 1) {
        context.opaqueAllowed = false;
    }
    for (const auto& a : e.attrs) {
        const auto& attr = static_cast<const AttrNode&>(*a);
        switch (attr.attr) {
        case AttrKind::GeometryEffect:
            hideSelf = false;
            [[fallthrough]];
        case AttrKind::Rotation:
        case AttrKind::Scale:
        case AttrKind::Shadow:
        case AttrKind::Mask:
            // Its descendants are drawn turned, or into a picture made of them.
            context.opaqueAllowed = false;
            context.hideAllowed = false;
            context.inPlace = false;
            break;
        case AttrKind::Clip: {
            const auto& shape = static_cast<const ShapeAttr&>(attr).shape;
            const std::optional<QRectF> rect = shape ? plainRectangle(shape->path(e.frame)) : e.frame;
            if (rect) {
                context.clip &= *rect;
            } else {
                context.opaqueAllowed = false;
                context.inPlace = false;
                context.clip &= e.frame;
            }
            break;
        }
        default:
            break;
        }
    }
    // Everything drawn after this element and its descendants.
    const QRegion after = opaque_;
    Context inner = context;
    if (e.kind() == NodeKind::ScrollView) {
        inner.clip &= e.frame;
    }
    for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) {
        const Element& c = **it;
        if (c.presenting || inner.clip.intersects(c.paintBounds)) {
            visit(c, inner);
        }
    }
    if (hideSelf && !after.isEmpty()) {
        const QRectF reach = e.paintBounds.adjusted(-kBoundsMargin, -kBoundsMargin, kBoundsMargin, kBoundsMargin) & context.clip;
        const QRect pixels = outerPixels(device_.mapRect(reach));
        if (!pixels.isEmpty() && after.boundingRect().contains(pixels) && QRegion(pixels).subtracted(after).isEmpty()) {
            hidden_.insert(&e);
        }
    }
    const std::optional<std::pair<QRectF, bool>> fill = plainFill(e);
    // The element's own fill is drawn before its descendants: they count as drawn after it.
    if (fill && context.inPlace && !opaque_.isEmpty()) {
        const QRect touched = outerPixels(device_.mapRect(fill->first & context.clip));
        if (touched.width() * touched.height() >= kPartlyHiddenPixels && opaque_.intersects(touched)) {
            const QRegion showing = QRegion(touched).subtracted(opaque_);
            if (showing.rectCount() <= kShowingPieces) {
                partlyHidden_.emplace(&e, showing);
            }
        }
    }
    if (fill && fill->second && context.opaqueAllowed) {
        const QRect pixels = innerPixels(device_.mapRect(fill->first & context.clip));
        if (!pixels.isEmpty()) {
            opaque_ += pixels;
        }
    }
    // A large rounded fill is drawn in pieces, which leave out what is drawn over them; what its straight sides hold
    // covers what is drawn before it as a rectangle does.
    const QRect reach = outerPixels(device_.mapRect(e.frame & context.clip));
    if (fill || reach.width() * reach.height() < kPartlyHiddenPixels) {
        return;
    }
    const std::optional<std::pair<QPainterPath, bool>> outline = outlineFill(e);
    if (!outline) {
        return;
    }
    if (context.inPlace && !opaque_.isEmpty() && opaque_.intersects(reach)) {
        hiddenParts_.emplace(&e, opaque_.intersected(reach));
    }
    if (outline->second && context.opaqueAllowed) {
        const QRegion whole = outlineWholePixels(outline->first, device_).intersected(innerPixels(device_.mapRect(context.clip)));
        if (!whole.isEmpty()) {
            opaque_ += whole;
        }
    }
}

}  // namespace plumloft::viewkit
