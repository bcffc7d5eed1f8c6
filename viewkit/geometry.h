#pragma once

// Geometry of the view framework: proposals, insets, edges, alignments and angles. Coordinates are points,
// origin top-left, y growing downwards; "leading" is left (the framework lays out left-to-right only).

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace plumloft::viewkit {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Axis : uint8_t { Horizontal, Vertical };

// What a parent offers a child. An absent dimension asks for the child's ideal size, 0 for its minimum and
// infinity for its maximum.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize infinity() { return {kInfinity, kInfinity}; }
    static ProposedSize of(QSizeF size) { return {size.width(), size.height()}; }

    std::optional<double> along(Axis axis) const { return axis == Axis::Horizontal ? width : height; }
    std::optional<double>& along(Axis axis) { return axis == Axis::Horizontal ? width : height; }
    // Absent dimensions become `fallback`'s.
    QSizeF replacingUnspecified(QSizeF fallback = QSizeF(10, 10)) const {
        return {width.value_or(fallback.width()), height.value_or(fallback.height())};
    }
    bool operator==(const ProposedSize&) const = default;
};

enum class Edge : uint8_t { Top = 1, Leading = 2, Bottom = 4, Trailing = 8 };
using EdgeSet = uint8_t;
namespace edges {
inline constexpr EdgeSet top = 1, leading = 2, bottom = 4, trailing = 8;
inline constexpr EdgeSet horizontal = leading | trailing, vertical = top | bottom;
inline constexpr EdgeSet all = horizontal | vertical;
}  // namespace edges

struct EdgeInsets {
    double top = 0, leading = 0, bottom = 0, trailing = 0;

    static EdgeInsets all(double v) { return {v, v, v, v}; }
    static EdgeInsets on(EdgeSet set, double v) {
        return {set & edges::top ? v : 0, set & edges::leading ? v : 0, set & edges::bottom ? v : 0,
                set & edges::trailing ? v : 0};
    }
    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
    bool operator==(const EdgeInsets&) const = default;
};

// A point in a view's unit square: (0,0) is its top-leading corner, (1,1) its bottom-trailing one.
struct UnitPoint {
    double x = 0.5, y = 0.5;
    static UnitPoint center() { return {0.5, 0.5}; }
    static UnitPoint top() { return {0.5, 0}; }
    static UnitPoint bottom() { return {0.5, 1}; }
    static UnitPoint leading() { return {0, 0.5}; }
    static UnitPoint trailing() { return {1, 0.5}; }
    static UnitPoint topLeading() { return {0, 0}; }
    static UnitPoint topTrailing() { return {1, 0}; }
    static UnitPoint bottomLeading() { return {0, 1}; }
    static UnitPoint bottomTrailing() { return {1, 1}; }
    QPointF in(const QRectF& r) const { return {r.left() + x * r.width(), r.top() + y * r.height()}; }
    bool operator==(const UnitPoint&) const = default;
};

struct Angle {
    double radians = 0;
    static Angle degrees(double d) { return {d * M_PI / 180.0}; }
    static Angle fromRadians(double r) { return {r}; }
    double inDegrees() const { return radians * 180.0 / M_PI; }
    bool operator==(const Angle&) const = default;
};

class ViewDimensions;

// An alignment guide along one axis. The built-in guides are fixed fractions of a view's size or its text
// baselines; custom guides carry a default computed from the view's dimensions and are usually set explicitly
// on some descendants with `alignmentGuide`.
class AlignmentGuide {
public:
    using DefaultValue = std::function<double(const ViewDimensions&)>;

    static AlignmentGuide custom(Axis axis, DefaultValue defaultValue);

    int id() const { return id_; }
    Axis axis() const { return axis_; }
    bool isBaseline() const { return id_ == kFirstBaseline || id_ == kLastBaseline; }
    bool isFirstBaseline() const { return id_ == kFirstBaseline; }
    // The fraction of the size for built-in guides; absent for baselines and custom guides.
    std::optional<double> fraction() const {
        if (id_ <= kEnd) {
            return 0.5 * id_;
        }
        return std::nullopt;
    }
    double defaultValue(const ViewDimensions& d) const;
    bool operator==(const AlignmentGuide& o) const { return id_ == o.id_ && axis_ == o.axis_; }

protected:
    enum : int { kStart = 0, kCenter = 1, kEnd = 2, kFirstBaseline = 3, kLastBaseline = 4, kFirstCustom = 16 };
    AlignmentGuide(int id, Axis axis) : id_(id), axis_(axis) {}
    int id_;
    Axis axis_;
    std::shared_ptr<const DefaultValue> default_;
    friend class HorizontalAlignment;
    friend class VerticalAlignment;
};

class HorizontalAlignment : public AlignmentGuide {
public:
    HorizontalAlignment(const AlignmentGuide& g) : AlignmentGuide(g) {}
    static HorizontalAlignment leading() { return AlignmentGuide(kStart, Axis::Horizontal); }
    static HorizontalAlignment center() { return AlignmentGuide(kCenter, Axis::Horizontal); }
    static HorizontalAlignment trailing() { return AlignmentGuide(kEnd, Axis::Horizontal); }
    static HorizontalAlignment custom(DefaultValue d) { return AlignmentGuide::custom(Axis::Horizontal, std::move(d)); }
};

class VerticalAlignment : public AlignmentGuide {
public:
    VerticalAlignment(const AlignmentGuide& g) : AlignmentGuide(g) {}
    static VerticalAlignment top() { return AlignmentGuide(kStart, Axis::Vertical); }
    static VerticalAlignment center() { return AlignmentGuide(kCenter, Axis::Vertical); }
    static VerticalAlignment bottom() { return AlignmentGuide(kEnd, Axis::Vertical); }
    static VerticalAlignment firstTextBaseline() { return AlignmentGuide(kFirstBaseline, Axis::Vertical); }
    static VerticalAlignment lastTextBaseline() { return AlignmentGuide(kLastBaseline, Axis::Vertical); }
    static VerticalAlignment custom(DefaultValue d) { return AlignmentGuide::custom(Axis::Vertical, std::move(d)); }
};

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center();
    VerticalAlignment vertical = VerticalAlignment::center();

    static Alignment center() { return {}; }
    static Alignment leading() { return {HorizontalAlignment::leading(), VerticalAlignment::center()}; }
    static Alignment trailing() { return {HorizontalAlignment::trailing(), VerticalAlignment::center()}; }
    static Alignment top() { return {HorizontalAlignment::center(), VerticalAlignment::top()}; }
    static Alignment bottom() { return {HorizontalAlignment::center(), VerticalAlignment::bottom()}; }
    static Alignment topLeading() { return {HorizontalAlignment::leading(), VerticalAlignment::top()}; }
    static Alignment topTrailing() { return {HorizontalAlignment::trailing(), VerticalAlignment::top()}; }
    static Alignment bottomLeading() { return {HorizontalAlignment::leading(), VerticalAlignment::bottom()}; }
    static Alignment bottomTrailing() { return {HorizontalAlignment::trailing(), VerticalAlignment::bottom()}; }
    bool operator==(const Alignment& o) const { return horizontal == o.horizontal && vertical == o.vertical; }
};

// A view's size and alignment guides, as seen by `alignmentGuide` closures and custom guide defaults.
class ViewDimensions {
public:
    using Lookup = std::function<std::optional<double>(const AlignmentGuide&)>;
    ViewDimensions(QSizeF size, Lookup explicitGuide = {})
        : width(size.width()), height(size.height()), lookup_(std::move(explicitGuide)) {}
    double width;
    double height;
    // The guide's explicit value where the view or its content sets one, its default otherwise.
    double operator[](const AlignmentGuide& guide) const;

private:
    Lookup lookup_;
};

}  // namespace plumloft::viewkit
