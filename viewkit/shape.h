#pragma once

// Shapes fill the space they are offered and draw an outline in it. A shape that is neither filled nor
// stroked is filled with the foreground style.

#include <QPainterPath>
#include <functional>
#include <memory>
#include <optional>

#include "viewkit/style.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {

enum class RoundedCornerStyle : uint8_t { Circular, Continuous };

class Shape {
public:
    enum class Kind : uint8_t { Rectangle, RoundedRectangle, Capsule, Circle, Ellipse, Path };

    Shape fill(ShapeStyle style = ShapeStyle::foreground()) const;
    Shape stroke(ShapeStyle style, StrokeStyle stroke = {}) const;
    Shape stroke(ShapeStyle style, double lineWidth) const { return stroke(std::move(style), StrokeStyle{lineWidth}); }
    // A stroke drawn inside the shape's frame.
    Shape strokeBorder(ShapeStyle style, StrokeStyle stroke = {}) const;
    Shape strokeBorder(ShapeStyle style, double lineWidth) const {
        return strokeBorder(std::move(style), StrokeStyle{lineWidth});
    }
    Shape trim(double from, double to) const;
    Shape inset(double amount) const;

    // View modifiers, for shapes placed directly.
    View frame(double width, double height, Alignment alignment = {}) const {
        return View(*this).frame(width, height, alignment);
    }
    View frame(const FrameOptions& options) const { return View(*this).frame(options); }
    View padding(double length = 16) const { return View(*this).padding(length); }
    View padding(EdgeInsets insets) const { return View(*this).padding(insets); }
    View shadow(Color color, double radius, double x = 0, double y = 0) const { return View(*this).shadow(color, radius, x, y); }
    View opacity(double value) const { return View(*this).opacity(value); }
    View offset(double x, double y) const { return View(*this).offset(x, y); }
    View overlay(View content, Alignment alignment = {}) const { return View(*this).overlay(std::move(content), alignment); }
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const {
        return View(*this).rotationEffect(angle, anchor);
    }
    View foregroundStyle(ShapeStyle style) const { return View(*this).foregroundStyle(std::move(style)); }
    View ignoresSafeArea(EdgeSet set = edges::all) const { return View(*this).ignoresSafeArea(set); }

    // The outline within `rect`, trimmed.
    QPainterPath path(const QRectF& rect) const;

    Kind kind() const { return kind_; }
    const std::optional<ShapeStyle>& fillStyle() const { return fill_; }
    const std::optional<ShapeStyle>& strokeShapeStyle() const { return strokeStyle_; }
    const StrokeStyle& strokeOptions() const { return stroke_; }
    bool strokesBorder() const { return strokeBorder_; }
    double cornerRadius() const { return radius_; }
    // Equal shapes draw the same outline; custom paths are equal when they are the same closure.
    bool operator==(const Shape&) const = default;

private:
    friend Shape Rectangle();
    friend Shape RoundedRectangle(double, RoundedCornerStyle);
    friend Shape Capsule(RoundedCornerStyle);
    friend Shape Circle();
    friend Shape Ellipse();
    friend Shape Path(std::function<QPainterPath(const QRectF&)>);

    QPainterPath outline(const QRectF& rect) const;

    Kind kind_ = Kind::Rectangle;
    double radius_ = 0;
    RoundedCornerStyle cornerStyle_ = RoundedCornerStyle::Continuous;
    std::shared_ptr<const std::function<QPainterPath(const QRectF&)>> custom_;
    double trimFrom_ = 0, trimTo_ = 1;
    double inset_ = 0;
    std::optional<ShapeStyle> fill_;
    std::optional<ShapeStyle> strokeStyle_;
    StrokeStyle stroke_;
    bool strokeBorder_ = false;
};

Shape Rectangle();
Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::Continuous);
Shape Capsule(RoundedCornerStyle style = RoundedCornerStyle::Continuous);
Shape Circle();
Shape Ellipse();
// A shape drawn by `path` in the rectangle it is given.
Shape Path(std::function<QPainterPath(const QRectF&)> path);

// The rectangle `path` outlines, when it is one as `QPainterPath::addRect` makes it.
std::optional<QRectF> plainRectangle(const QPainterPath& path);

// A rounded rectangle whose corners blend into the sides with continuous curvature.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

}  // namespace plumloft::viewkit
