#include "viewkit/shape.h"

#include <QHashFunctions>
#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

namespace {
// One corner as three cubic segments in units of the radius, from the point on the vertical edge to the one
// on the horizontal edge, for a corner at the origin whose edges run along +x and +y.
using CornerCurve = std::array<QPointF, 10>;

// The desktop's continuous corner: it starts 1.528665 radii before the corner and bends with smoothly rising
// curvature, unlike a quarter circle.
constexpr double kContinuousExtent = 1.52866483;
constexpr CornerCurve kContinuous{{{0, 1.52866483},
                                   {0, 1.08849296},
                                   {0.02151031, 0.86840694},
                                   {0.07491100, 0.63149399},
                                   {0.16906013, 0.37282392},
                                   {0.37282392, 0.16906013},
                                   {0.63149399, 0.07491100},
                                   {0.86840694, 0.02151031},
                                   {1.08849296, 0},
                                   {1.52866483, 0}}};

// A quarter circle of radius 1 split the same way, in three arcs of 30 degrees.
CornerCurve circularCorner() {
    CornerCurve c;
    const double k = 4.0 / 3.0 * std::tan(M_PI / 24);  // control length of a 30-degree arc
    auto at = [](double phi) { return QPointF(1 - std::cos(phi), 1 - std::sin(phi)); };
    auto tangent = [](double phi) { return QPointF(std::sin(phi), -std::cos(phi)); };
    for (int i = 0; i < 3; ++i) {
        const double a0 = i * M_PI / 6, a1 = (i + 1) * M_PI / 6;
        c[size_t(i * 3)] = at(a0);
        c[size_t(i * 3 + 1)] = at(a0) + k * tangent(a0);
        c[size_t(i * 3 + 2)] = at(a1) - k * tangent(a1);
    }
    c[9] = at(M_PI / 2);
    return c;
}
}  // namespace

namespace {

// The curved outlines made last, by their exact rectangle and radius: a window draws its cards and buttons again at
// every paint where they were, and making the twelve curves of an outline costs far more than sharing a kept one.
// Only an outline of the same rectangle (to the bit) and radius is taken, so it is the one making it would give; an
// outline of another place or size takes the slot.
class KeptOutlines {
public:
    const QPainterPath* find(const QRectF& rect, double radius) const {
        const Entry& e = slots_[slotOf(rect, radius)];
        return e.filled && same(e, rect, radius) ? &e.path : nullptr;
    }
    void insert(const QRectF& rect, double radius, const QPainterPath& path) {
        slots_[slotOf(rect, radius)] = Entry{rect.x(), rect.y(), rect.width(), rect.height(), radius, path, true};
    }

private:
    struct Entry {
        double x = 0, y = 0, w = 0, h = 0, radius = 0;
        QPainterPath path;
        bool filled = false;
    };
    static constexpr size_t kSlots = 256;
    static bool same(const Entry& e, const QRectF& r, double radius) {
        return e.x == r.x() && e.y == r.y() && e.w == r.width() && e.h == r.height() && e.radius == radius;
    }
    static size_t slotOf(const QRectF& r, double radius) {
        return qHashMulti(0, r.x(), r.y(), r.width(), r.height(), radius) % kSlots;
    }
    std::array<Entry, kSlots> slots_;
};

// The outline with its corner curves, for a radius below half the shorter side.
QPainterPath curvedRoundedRect(const QRectF& rect, double radius) {
    QPainterPath p;
    const double w = rect.width(), h = rect.height();
    const double limit = std::min(w, h) / 2.0;
    static const CornerCurve circular = circularCorner();
    const double blend = std::clamp((limit / radius - 1) / (kContinuousExtent - 1), 0.0, 1.0);
    CornerCurve corner;
    for (size_t i = 0; i < corner.size(); ++i) {
        corner[i] = (circular[i] + (kContinuous[i] - circular[i]) * blend) * radius;
    }
    const double x = rect.left(), y = rect.top();
    // Each corner is the canonical one turned into place: `toX`/`toY` give the directions of its two edges.
    auto addCorner = [&](QPointF origin, QPointF toX, QPointF toY, bool reversed) {
        auto map = [&](QPointF c) { return origin + toX * c.x() + toY * c.y(); };
        if (!reversed) {
            p.lineTo(map(corner[0]));
            for (size_t i = 1; i < corner.size(); i += 3) {
                p.cubicTo(map(corner[i]), map(corner[i + 1]), map(corner[i + 2]));
            }
        } else {
            p.lineTo(map(corner[9]));
            for (size_t i = 8; i >= 2 && i < corner.size(); i -= 3) {
                p.cubicTo(map(corner[i]), map(corner[i - 1]), map(corner[i - 2]));
            }
        }
    };
    const double run = corner[9].x();
    p.moveTo(x + run, y);
    // Clockwise: top-right, bottom-right, bottom-left, top-left.
    addCorner(QPointF(x + w, y), QPointF(-1, 0), QPointF(0, 1), true);
    addCorner(QPointF(x + w, y + h), QPointF(-1, 0), QPointF(0, -1), false);
    addCorner(QPointF(x, y + h), QPointF(1, 0), QPointF(0, -1), true);
    addCorner(QPointF(x, y), QPointF(1, 0), QPointF(0, 1), false);
    p.closeSubpath();
    return p;
}

}  // namespace

// Where the continuous curve would not fit (a side shorter than twice its 1.53-radius run), the corner keeps
// its radius and becomes rounder: it blends towards the quarter circle of the same radius just enough to fit,
// so a card never gets a smaller corner than it asked for. A radius beyond half the shorter side gives a
// capsule.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    const double w = rect.width(), h = rect.height();
    const double limit = std::min(w, h) / 2.0;
    if (radius <= 0 || radius >= limit) {
        QPainterPath p;
        if (radius <= 0) {
            p.addRect(rect);
        } else {
            p.addRoundedRect(rect, limit, limit);
        }
        return p;
    }
    thread_local KeptOutlines kept;
    if (const QPainterPath* known = kept.find(rect, radius)) {
        return *known;
    }
    QPainterPath p = curvedRoundedRect(rect, radius);
    kept.insert(rect, radius, p);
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

namespace {

// Trimmed outlines already walked, the most recent first. A walk measures curves at 257 points, which costs more
// than drawing the outline: a ring or a chart line is drawn again at every paint with the same outline.
class TrimmedPaths {
public:
    static constexpr size_t kCapacity = 64;

    const QPainterPath* find(const QPainterPath& outline, double from, double to) {
        const size_t key = keyOf(outline, from, to);
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.key == key && e.from == from && e.to == to && sameElements(e.outline, outline)) {
                std::rotate(entries_.begin(), entries_.begin() + std::ptrdiff_t(i), entries_.begin() + std::ptrdiff_t(i) + 1);
                return &entries_.front().trimmed;
            }
        }
        return nullptr;
    }
    void insert(const QPainterPath& outline, double from, double to, const QPainterPath& trimmed) {
        if (entries_.size() == kCapacity) {
            entries_.pop_back();
        }
        entries_.insert(entries_.begin(), Entry{keyOf(outline, from, to), outline, from, to, trimmed});
    }

private:
    struct Entry {
        size_t key;
        QPainterPath outline;
        double from, to;
        QPainterPath trimmed;
    };
    static size_t keyOf(const QPainterPath& outline, double from, double to) {
        size_t h = qHashMulti(0, from, to, int(outline.fillRule()), outline.elementCount());
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            h = qHashMulti(h, e.x, e.y, int(e.type));
        }
        return h;
    }
    // Exactly the same points, unlike QPainterPath's own comparison, which allows a little.
    static bool sameElements(const QPainterPath& a, const QPainterPath& b) {
        if (a.fillRule() != b.fillRule() || a.elementCount() != b.elementCount()) {
            return false;
        }
        for (int i = 0; i < a.elementCount(); ++i) {
            const QPainterPath::Element x = a.elementAt(i);
            const QPainterPath::Element y = b.elementAt(i);
            if (x.type != y.type || x.x != y.x || x.y != y.y) {
                return false;
            }
        }
        return true;
    }
    std::vector<Entry> entries_;
};

// Points along an outline at fractions of its length, as QPainterPath::pointAtPercent gives them, with the
// length of each segment measured once instead of the whole outline at every point.
class OutlineWalk final {
public:
    explicit OutlineWalk(const QPainterPath& path) : path_(path) {
        const int n = path.elementCount();
        lengths_.assign(size_t(n), 0);
        for (int i = 1; i < n; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::LineToElement) {
                lengths_[size_t(i)] = QLineF(path.elementAt(i - 1), e).length();
                total_ += lengths_[size_t(i)];
            } else if (e.type == QPainterPath::CurveToElement) {
                QPainterPath curve(path.elementAt(i - 1));
                curve.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                lengths_[size_t(i)] = curve.length();
                total_ += lengths_[size_t(i)];
                i += 2;
            }
        }
    }
    QPointF at(double t) const {
        const int n = path_.elementCount();
        if (n == 0) {
            return {};
        }
        if (n == 1) {
            return path_.elementAt(0);
        }
        // The segment where the fraction falls, and the length before it.
        double before = 0, length = 0, reached = 0;
        QPointF p[4];
        bool found = false;
        for (int i = 0; i < n && !found; ++i) {
            const QPainterPath::Element e = path_.elementAt(i);
            if (e.type == QPainterPath::LineToElement) {
                reached += lengths_[size_t(i)];
                if (i == n - 1 || reached / total_ >= t) {
                    length = lengths_[size_t(i)];
                    const QPointF a = path_.elementAt(i - 1);
                    const QPointF delta = QPointF(e) - a;
                    p[0] = a, p[1] = a + delta / 3, p[2] = a + 2 * delta / 3, p[3] = e;
                    found = true;
                    break;
                }
            } else if (e.type == QPainterPath::CurveToElement) {
                reached += lengths_[size_t(i)];
                if (i + 2 == n - 1 || reached / total_ >= t) {
                    length = lengths_[size_t(i)];
                    p[0] = path_.elementAt(i - 1), p[1] = e, p[2] = path_.elementAt(i + 1), p[3] = path_.elementAt(i + 2);
                    found = true;
                    break;
                }
                i += 2;
            }
            before = reached;
        }
        if (!found) {
            return {};
        }
        const double s = std::clamp((total_ * t - before) / length, 0.0, 1.0);
        const double m = 1 - s;
        const auto mix = [&](double a1, double a2, double a3, double a4) {
            double a = a1 * m + a2 * s;
            double b = a2 * m + a3 * s;
            const double c = a3 * m + a4 * s;
            a = a * m + b * s;
            b = b * m + c * s;
            return a * m + b * s;
        };
        return QPointF(mix(p[0].x(), p[1].x(), p[2].x(), p[3].x()), mix(p[0].y(), p[1].y(), p[2].y(), p[3].y()));
    }

private:
    QPainterPath path_;
    std::vector<double> lengths_;
    double total_ = 0;
};

}  // namespace

std::optional<QRectF> plainRectangle(const QPainterPath& path) {
    if (path.elementCount() != 5) {
        return std::nullopt;
    }
    // Four axis-parallel sides through the corners of its bounds, closed where it started.
    const QRectF bounds = path.boundingRect();
    for (int i = 0; i < 5; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const bool corner = (e.x == bounds.left() || e.x == bounds.right()) && (e.y == bounds.top() || e.y == bounds.bottom());
        const bool kind = i == 0 ? e.isMoveTo() : e.isLineTo();
        const QPainterPath::Element before = path.elementAt(i == 0 ? 4 : i - 1);
        if (!corner || !kind || (e.x != before.x && e.y != before.y)) {
            return std::nullopt;
        }
    }
    const auto at = [&path](int i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    if (at(0) == at(2) || at(1) == at(3)) {
        return std::nullopt;
    }
    return bounds;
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
    thread_local TrimmedPaths walked;
    if (const QPainterPath* known = walked.find(full, trimFrom_, trimTo_)) {
        return *known;
    }
    // Walk the outline by length, keeping the part between the two fractions.
    const OutlineWalk walk(full);
    const int steps = 256;
    bool started = false;
    for (int i = 0; i <= steps; ++i) {
        const double t = trimFrom_ + (trimTo_ - trimFrom_) * double(i) / steps;
        const QPointF point = walk.at(std::clamp(t, 0.0, 1.0));
        if (!started) {
            trimmed.moveTo(point);
            started = true;
        } else {
            trimmed.lineTo(point);
        }
    }
    walked.insert(full, trimFrom_, trimTo_, trimmed);
    return trimmed;
}

}  // namespace plumloft::viewkit
