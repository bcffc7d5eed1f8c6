#include "viewkit/outline_fill.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "viewkit/kept_raster.h"

namespace plumloft::viewkit {

namespace {

// Outlines fewer device rows tall are filled at once: their pieces would cost about what tracing them does.
constexpr int kLeastRows = 128;
// Rows next to a curve or a line other than a vertical one that are filled with it: every cut then crosses vertical
// lines only, a row away from anything else.
constexpr int kRowsAround = 2;
// Whole pixels left showing in more pieces than this are filled at once.
constexpr int kMostShowingPieces = 16;

struct Segment {
    bool cubic = false;
    QPointF from, c1, c2, to;
};
using Contour = std::vector<Segment>;

// The outline's closed contours of lines and cubics (closing each one), or none for anything else.
std::optional<std::vector<Contour>> contoursOf(const QPainterPath& path) {
    std::vector<Contour> contours;
    Contour current;
    QPointF start, at;
    bool open = false;
    const auto close = [&] {
        if (open && at != start) {
            current.push_back({false, at, {}, {}, start});
        }
        if (!current.empty()) {
            contours.push_back(std::move(current));
        }
        current.clear();
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close();
            start = at = QPointF(e.x, e.y);
            open = true;
            break;
        case QPainterPath::LineToElement:
            if (!open) {
                return std::nullopt;
            }
            current.push_back({false, at, {}, {}, QPointF(e.x, e.y)});
            at = QPointF(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            if (!open || i + 2 >= path.elementCount()) {
                return std::nullopt;
            }
            const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
            if (c2.type != QPainterPath::CurveToDataElement || to.type != QPainterPath::CurveToDataElement) {
                return std::nullopt;
            }
            current.push_back({true, at, QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(to.x, to.y)});
            at = QPointF(to.x, to.y);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    close();
    return contours;
}

// One side of a line along an axis: x (`vertical`) or y at least, or at most, `value`.
struct HalfPlane {
    bool vertical;
    double value;
    bool atLeast;
    bool contains(const QPointF& p) const {
        const double v = vertical ? p.x() : p.y();
        return atLeast ? v >= value : v <= value;
    }
};

// The contour cut to one side of a line (Sutherland and Hodgman's clipping, curves kept whole). Only lines across the
// boundary are cut, at right angles, so every point kept or made is exact; false when a curve or a slanted line
// crosses it.
bool cutContour(const Contour& in, const HalfPlane& side, Contour& out) {
    out.clear();
    struct Step {
        QPointF to;
        bool cubic = false;
        QPointF c1, c2;
    };
    std::vector<Step> steps;
    const auto crossing = [&](const QPointF& a, const QPointF& b) -> std::optional<QPointF> {
        if (side.vertical) {
            return a.y() == b.y() ? std::optional(QPointF(side.value, a.y())) : std::nullopt;
        }
        return a.x() == b.x() ? std::optional(QPointF(a.x(), side.value)) : std::nullopt;
    };
    for (const Segment& s : in) {
        const bool from = side.contains(s.from), to = side.contains(s.to);
        if (s.cubic) {
            const bool c1 = side.contains(s.c1), c2 = side.contains(s.c2);
            if (from && to && c1 && c2) {
                steps.push_back({s.to, true, s.c1, s.c2});
            } else if (from || to || c1 || c2) {
                return false;
            }
            continue;
        }
        if (from != to) {
            const std::optional<QPointF> at = crossing(s.from, s.to);
            if (!at) {
                return false;
            }
            steps.push_back({*at, false, {}, {}});
        }
        if (to) {
            steps.push_back({s.to, false, {}, {}});
        }
    }
    if (steps.size() < 2) {
        return true;
    }
    QPointF at = steps.back().to;
    for (const Step& s : steps) {
        if (s.cubic) {
            out.push_back({true, at, s.c1, s.c2, s.to});
        } else if (s.to != at) {
            out.push_back({false, at, {}, {}, s.to});
        }
        at = s.to;
    }
    return true;
}

// The outline cut down to `area` (painter coordinates), or none when it cannot be cut exactly.
std::optional<QPainterPath> cutDown(const std::vector<Contour>& contours, Qt::FillRule rule, const QRectF& area) {
    const HalfPlane sides[] = {
        {false, area.top(), true}, {false, area.bottom(), false}, {true, area.left(), true}, {true, area.right(), false}};
    QPainterPath cut;
    cut.setFillRule(rule);
    Contour kept, next;
    for (const Contour& c : contours) {
        kept = c;
        for (const HalfPlane& side : sides) {
            if (!cutContour(kept, side, next)) {
                return std::nullopt;
            }
            std::swap(kept, next);
        }
        if (kept.empty()) {
            continue;
        }
        cut.moveTo(kept.front().from);
        for (const Segment& s : kept) {
            if (s.cubic) {
                cut.cubicTo(s.c1, s.c2, s.to);
            } else {
                cut.lineTo(s.to);
            }
        }
        cut.closeSubpath();
    }
    return cut;
}

// Device pixels of the outline: rows that curves or lines other than vertical ones pass, whole pixels inside between
// vertical sides, and the columns those sides cut.
struct Piece {
    QRect pixels;
    bool whole = false;
};

struct Pieces {
    std::vector<Contour> contours;
    std::vector<Piece> pieces;
    int rows = 0;
};

// The outline's pieces that reach the device rows `within` spans; none when its rows cannot be told apart.
std::optional<Pieces> piecesOf(const QPainterPath& path, const QTransform& device, const QRect& within) {
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        return std::nullopt;
    }
    std::optional<std::vector<Contour>> contours = contoursOf(path);
    if (!contours || contours->empty()) {
        return std::nullopt;
    }
    const QRectF bounds = device.mapRect(path.controlPointRect());
    const int left = int(std::floor(bounds.left())), right = int(std::ceil(bounds.right()));
    const int top = int(std::floor(bounds.top())), bottom = int(std::ceil(bounds.bottom()));
    Pieces result;
    result.rows = bottom - top;
    // The rows curves and lines other than vertical ones pass, with rows around them; the vertical sides.
    std::vector<std::pair<int, int>> curved;
    const auto mark = [&](double y0, double y1) {
        curved.emplace_back(std::max(top, int(std::floor(y0)) - kRowsAround), std::min(bottom, int(std::ceil(y1)) + kRowsAround));
    };
    struct Side {
        double x, top, bottom;
        int winding;
    };
    std::vector<Side> sides;
    for (const Contour& c : *contours) {
        for (const Segment& s : c) {
            const QPointF from = device.map(s.from), to = device.map(s.to);
            if (s.cubic) {
                const QPointF c1 = device.map(s.c1), c2 = device.map(s.c2);
                mark(std::min({from.y(), to.y(), c1.y(), c2.y()}), std::max({from.y(), to.y(), c1.y(), c2.y()}));
            } else if (s.from.x() == s.to.x() && from.y() != to.y()) {
                sides.push_back({from.x(), std::min(from.y(), to.y()), std::max(from.y(), to.y()), to.y() > from.y() ? 1 : -1});
            } else {
                mark(std::min(from.y(), to.y()), std::max(from.y(), to.y()));
            }
        }
    }
    std::sort(curved.begin(), curved.end());
    const bool windingFill = path.fillRule() == Qt::WindingFill;
    const auto inside = [windingFill](int winding) { return windingFill ? winding != 0 : (winding & 1) != 0; };
    const int firstRow = std::max(top, within.top()), lastRow = std::min(bottom, within.bottom() + 1);
    std::vector<std::pair<double, int>> crossing;
    // Rows where only vertical sides pass, each through every one of them: the whole pixels between the sides and the
    // columns they cut.
    const auto straight = [&](int from, int to) {
        from = std::max(from, firstRow);
        to = std::min(to, lastRow);
        if (from >= to) {
            return true;
        }
        crossing.clear();
        for (const Side& side : sides) {
            if (side.top <= from && side.bottom >= to) {
                crossing.emplace_back(side.x, side.winding);
            } else if (side.top < to && side.bottom > from) {
                return false;
            }
        }
        std::sort(crossing.begin(), crossing.end());
        const auto cutEnd = [](double x) { return x == std::floor(x) ? int(x) : int(std::floor(x)) + 1; };
        int winding = 0;
        int column = left;
        for (size_t i = 0; i < crossing.size();) {
            // The columns the sides from here on cut, as long as each next one cuts into them.
            const int first = int(std::floor(crossing[i].first));
            if (inside(winding) && first > column) {
                result.pieces.push_back({QRect(QPoint(column, from), QPoint(first - 1, to - 1)), true});
            }
            int last = cutEnd(crossing[i].first);
            winding += crossing[i].second;
            size_t j = i + 1;
            for (; j < crossing.size() && crossing[j].first < last; ++j) {
                winding += crossing[j].second;
                last = std::max(last, cutEnd(crossing[j].first));
            }
            if (last > first) {
                result.pieces.push_back({QRect(QPoint(first, from), QPoint(last - 1, to - 1))});
            }
            column = std::max(column, last);
            i = j;
        }
        return !inside(winding);
    };
    int row = top;
    for (size_t i = 0; i < curved.size();) {
        // Curved rows that touch or overlap are one piece.
        const int from = std::max(row, curved[i].first);
        int to = curved[i].second;
        for (++i; i < curved.size() && curved[i].first <= to; ++i) {
            to = std::max(to, curved[i].second);
        }
        if (!straight(row, from)) {
            return std::nullopt;
        }
        if (to > from && from < lastRow && to > firstRow) {
            result.pieces.push_back({QRect(QPoint(left, from), QPoint(right - 1, to - 1))});
        }
        row = std::max(row, to);
    }
    if (!straight(row, bottom)) {
        return std::nullopt;
    }
    result.contours = std::move(*contours);
    return result;
}

}  // namespace

bool fillOutlineInPieces(QPainter& painter, const QPainterPath& path, const QColor& color, const QRegion* hidden) {
    const QTransform device = painter.deviceTransform();
    const QRect drawn = painter.hasClipping() ? device.mapRect(painter.clipBoundingRect()).toAlignedRect()
                                              : device.mapRect(path.controlPointRect()).toAlignedRect();
    const std::optional<Pieces> found = piecesOf(path, device, drawn);
    if (!found || found->rows < kLeastRows) {
        return false;
    }
    const QTransform toLogical = device.inverted();
    const auto logical = [&](const QRect& pixels) { return toLogical.mapRect(QRectF(pixels)); };
    // Every cut is made before anything is drawn: an outline that cannot be cut is filled at once instead.
    struct Cut {
        QRect pixels;
        QPainterPath outline;
    };
    std::vector<Cut> cuts;
    std::vector<QRect> wholes;
    for (const Piece& piece : found->pieces) {
        if (!piece.pixels.intersects(drawn) || (hidden && QRegion(piece.pixels).subtracted(*hidden).isEmpty())) {
            continue;
        }
        if (piece.whole) {
            wholes.push_back(piece.pixels);
            continue;
        }
        std::optional<QPainterPath> outline =
            cutDown(found->contours, path.fillRule(), logical(piece.pixels.adjusted(-1, -1, 1, 1)));
        if (!outline) {
            return false;
        }
        cuts.push_back({piece.pixels, std::move(*outline)});
    }
    for (const QRect& whole : wholes) {
        const QRegion showing = hidden ? QRegion(whole).subtracted(*hidden) : QRegion(whole);
        if (showing.rectCount() > kMostShowingPieces) {
            fillOnWholePixels(painter, logical(whole), color);
            continue;
        }
        for (const QRect& part : showing) {
            fillOnWholePixels(painter, logical(part), color);
        }
    }
    for (const Cut& cut : cuts) {
        painter.save();
        painter.setClipRect(logical(cut.pixels), Qt::IntersectClip);
        painter.fillPath(cut.outline, color);
        painter.restore();
    }
    return true;
}

QRegion outlineWholePixels(const QPainterPath& path, const QTransform& device) {
    const std::optional<Pieces> found = piecesOf(path, device, device.mapRect(path.controlPointRect()).toAlignedRect());
    QRegion whole;
    if (found) {
        for (const Piece& piece : found->pieces) {
            if (piece.whole) {
                whole += piece.pixels;
            }
        }
    }
    return whole;
}

QPainterPath painterRoundedRect(const QRectF& rect, double radius) {
    // As the paint engine builds it: each quarter circle one cubic, bent by the usual constant.
    constexpr double kKappa = 0.5522847498;
    const double x1 = rect.left(), x2 = rect.right(), y1 = rect.top(), y2 = rect.bottom();
    const double rx = std::min(radius, rect.width() / 2), ry = std::min(radius, rect.height() / 2);
    QPainterPath p;
    p.moveTo(x1 + rx, y1);
    p.lineTo(x2 - rx, y1);
    p.cubicTo(x2 - (1 - kKappa) * rx, y1, x2, y1 + (1 - kKappa) * ry, x2, y1 + ry);
    p.lineTo(x2, y2 - ry);
    p.cubicTo(x2, y2 - (1 - kKappa) * ry, x2 - (1 - kKappa) * rx, y2, x2 - rx, y2);
    p.lineTo(x1 + rx, y2);
    p.cubicTo(x1 + (1 - kKappa) * rx, y2, x1, y2 - (1 - kKappa) * ry, x1, y2 - ry);
    p.lineTo(x1, y1 + ry);
    p.cubicTo(x1, y1 + (1 - kKappa) * ry, x1 + (1 - kKappa) * rx, y1, x1 + rx, y1);
    p.closeSubpath();
    return p;
}

}  // namespace plumloft::viewkit
