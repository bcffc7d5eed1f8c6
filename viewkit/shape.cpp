#include "viewkit/shape.h"

#include <algorithm>

namespace plumloft::viewkit {

Shape Rectangle() {
    return Shape();
}

Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style) {
    Shape s;
    s.kind_ = Shape::Kind::RoundedRectangle;
    s.radius_ = cornerRadius;
    s.cornerStyle_ = style;
    return s;
}

Shape Capsule(RoundedCornerStyle style) {
    Shape s;
    s.kind_ = Shape::Kind::Capsule;
    s.cornerStyle_ = style;
    return s;
}

Shape Circle() {
    Shape s;
    s.kind_ = Shape::Kind::Circle;
    return s;
}

Shape Ellipse() {
    Shape s;
    s.kind_ = Shape::Kind::Ellipse;
    return s;
}

Shape Path(std::function<QPainterPath(const QRectF&)> path) {
    Shape s;
    s.kind_ = Shape::Kind::Path;
    s.custom_ = std::make_shared<const std::function<QPainterPath(const QRectF&)>>(std::move(path));
    return s;
}

Shape Shape::fill(ShapeStyle style) const {
    Shape s = *this;
    s.fill_ = std::move(style);
    return s;
}

Shape Shape::stroke(ShapeStyle style, StrokeStyle stroke) const {
    Shape s = *this;
    s.strokeStyle_ = std::move(style);
    s.stroke_ = std::move(stroke);
    s.strokeBorder_ = false;
    return s;
}

Shape Shape::strokeBorder(ShapeStyle style, StrokeStyle stroke) const {
    Shape s = this->stroke(std::move(style), std::move(stroke));
    s.strokeBorder_ = true;
    return s;
}

Shape Shape::trim(double from, double to) const {
    Shape s = *this;
    s.trimFrom_ = std::clamp(from, 0.0, 1.0);
    s.trimTo_ = std::clamp(to, 0.0, 1.0);
    return s;
}

Shape Shape::inset(double amount) const {
    Shape s = *this;
    s.inset_ += amount;
    return s;
}

// The corner curve of the desktop's continuous rounded rectangles: it starts 1.528665 radii before the corner
// and bends with smoothly rising curvature, unlike a quarter circle.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath p;
    const double w = rect.width(), h = rect.height();
    const double limit = std::min(w, h) / 2.0;
    const double maxRadius = limit / 1.52866483;
    // Very round shapes would overlap their own curves: fall back to the largest radius that fits, then
    // to a circular corner when even that is too tight.
    if (radius > maxRadius) {
        if (radius >= limit) {
            p.addRoundedRect(rect, limit, limit);
            return p;
        }
        radius = maxRadius;
    }
    const double r = radius;
    const double x = rect.left(), y = rect.top();
    auto pt = [&](double dx, double dy) { return QPointF(x + dx, y + dy); };
    p.moveTo(pt(1.52866483 * r, 0));
    // Top edge to top-right corner.
    p.lineTo(pt(w - 1.52866483 * r, 0));
    p.cubicTo(pt(w - 1.08849296 * r, 0), pt(w - 0.86840694 * r, 0.02151031 * r), pt(w - 0.63149399 * r, 0.07491100 * r));
    p.cubicTo(pt(w - 0.37282392 * r, 0.16906013 * r), pt(w - 0.16906013 * r, 0.37282392 * r),
              pt(w - 0.07491100 * r, 0.63149399 * r));
    p.cubicTo(pt(w - 0.02151031 * r, 0.86840694 * r), pt(w, 1.08849296 * r), pt(w, 1.52866483 * r));
    // Right edge to bottom-right corner.
    p.lineTo(pt(w, h - 1.52866483 * r));
    p.cubicTo(pt(w, h - 1.08849296 * r), pt(w - 0.02151031 * r, h - 0.86840694 * r), pt(w - 0.07491100 * r, h - 0.63149399 * r));
    p.cubicTo(pt(w - 0.16906013 * r, h - 0.37282392 * r), pt(w - 0.37282392 * r, h - 0.16906013 * r),
              pt(w - 0.63149399 * r, h - 0.07491100 * r));
    p.cubicTo(pt(w - 0.86840694 * r, h - 0.02151031 * r), pt(w - 1.08849296 * r, h), pt(w - 1.52866483 * r, h));
    // Bottom edge to bottom-left corner.
    p.lineTo(pt(1.52866483 * r, h));
    p.cubicTo(pt(1.08849296 * r, h), pt(0.86840694 * r, h - 0.02151031 * r), pt(0.63149399 * r, h - 0.07491100 * r));
    p.cubicTo(pt(0.37282392 * r, h - 0.16906013 * r), pt(0.16906013 * r, h - 0.37282392 * r),
              pt(0.07491100 * r, h - 0.63149399 * r));
    p.cubicTo(pt(0.02151031 * r, h - 0.86840694 * r), pt(0, h - 1.08849296 * r), pt(0, h - 1.52866483 * r));
    // Left edge to top-left corner.
    p.lineTo(pt(0, 1.52866483 * r));
    p.cubicTo(pt(0, 1.08849296 * r), pt(0.02151031 * r, 0.86840694 * r), pt(0.07491100 * r, 0.63149399 * r));
    p.cubicTo(pt(0.16906013 * r, 0.37282392 * r), pt(0.37282392 * r, 0.16906013 * r), pt(0.63149399 * r, 0.07491100 * r));
    p.cubicTo(pt(0.86840694 * r, 0.02151031 * r), pt(1.08849296 * r, 0), pt(1.52866483 * r, 0));
    p.closeSubpath();
    return p;
}

QPainterPath Shape::outline(const QRectF& frame) const {
    const QRectF rect = frame.adjusted(inset_, inset_, -inset_, -inset_);
    QPainterPath p;
    if (rect.width() <= 0 || rect.height() <= 0) {
        return p;
    }
    switch (kind_) {
    case Kind::Rectangle:
        p.addRect(rect);
        break;
    case Kind::RoundedRectangle:
        if (cornerStyle_ == RoundedCornerStyle::Continuous) {
            return continuousRoundedRect(rect, radius_);
        }
        p.addRoundedRect(rect, std::min(radius_, rect.width() / 2), std::min(radius_, rect.height() / 2));
        break;
    case Kind::Capsule: {
        const double r = std::min(rect.width(), rect.height()) / 2;
        p.addRoundedRect(rect, r, r);
        break;
    }
    case Kind::Circle: {
        const double d = std::min(rect.width(), rect.height());
        p.addEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
        break;
    }
    case Kind::Ellipse:
        p.addEllipse(rect);
        break;
    case Kind::Path:
        p = (*custom_)(rect);
        break;
    }
    return p;
}

QPainterPath Shape::path(const QRectF& rect) const {
    QPainterPath full = outline(rect);
    if (trimFrom_ <= 0 && trimTo_ >= 1) {
        return full;
    }
    QPainterPath trimmed;
    if (trimTo_ <= trimFrom_) {
        return trimmed;
    }
    // Walk the outline by length, keeping the part between the two fractions.
    const int steps = 256;
    bool started = false;
    for (int i = 0; i <= steps; ++i) {
        const double t = trimFrom_ + (trimTo_ - trimFrom_) * double(i) / steps;
        const QPointF point = full.pointAtPercent(std::clamp(t, 0.0, 1.0));
        if (!started) {
            trimmed.moveTo(point);
            started = true;
        } else {
            trimmed.lineTo(point);
        }
    }
    return trimmed;
}

}  // namespace plumloft::viewkit
