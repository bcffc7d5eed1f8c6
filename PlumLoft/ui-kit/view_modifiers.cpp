#include "PlumLoft/ui-kit/view_modifiers.h"

#include <cmath>

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/component.h"
#include "viewkit/layout.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct FocusRingStyle {
    double outset = 3;
    double lineWidth = 2;
    double strokeOpacity = 0.85;
    double glowOpacity = 0.7;
    double glowRadius = 4;
};

const FocusRingStyle& focusRingStyle() {
    static const FocusRingStyle s;
    return s;
}

class BrandedFocusRing final : public Component {
public:
    BrandedFocusRing(View content, double cornerRadius, double intensity)
        : content_(std::move(content)), cornerRadius_(cornerRadius), intensity_(intensity) {}

    View body() override {
        const auto& s = focusRingStyle();
        const Color brand = *themeOf(environment()).mainThemeForegroundColor;
        const View ring = RoundedRectangle(cornerRadius_ + s.outset)
                              .stroke(brand.opacity(intensity_ * s.strokeOpacity), StrokeStyle{s.lineWidth})
                              .shadow(brand.opacity(intensity_ * s.glowOpacity), s.glowRadius)
                              .padding(-s.outset)
                              .opacity(bool(focused_) ? 1 : 0)
                              .allowsHitTesting(false);
        return content_.focusable().focused(focused_).overlay(ring);
    }

private:
    View content_;
    double cornerRadius_;
    double intensity_;
    FocusState<bool> focused_{this};
};

// One child at its ideal size, centred in the bounding box of its turn.
class RotatedLayout final : public Layout {
public:
    explicit RotatedLayout(double radians) : radians_(radians) {}
    QSizeF sizeThatFits(ProposedSize, const LayoutSubviews& subviews) const override {
        return subviews.empty() ? QSizeF() : rotatedBoundingSize(subviews.front().sizeThatFits({}), radians_);
    }
    void placeSubviews(const QRectF& bounds, ProposedSize, const LayoutSubviews& subviews) const override {
        for (const auto& subview : subviews) {
            subview.place(bounds.center(), UnitPoint::center(), ProposedSize::of(subview.sizeThatFits({})));
        }
    }

private:
    double radians_;
};

}  // namespace

View handCursor(View content) {
    return content.cursor(CursorShape::PointingHand);
}

View brandedFocusRing(View content, double cornerRadius, double intensity) {
    return Make<BrandedFocusRing>(std::move(content), cornerRadius, intensity);
}

QSizeF rotatedBoundingSize(QSizeF size, double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const double x : {-size.width() / 2, size.width() / 2}) {
        for (const double y : {-size.height() / 2, size.height() / 2}) {
            const double rx = x * c - y * s;
            const double ry = x * s + y * c;
            minX = first ? rx : std::min(minX, rx);
            maxX = first ? rx : std::max(maxX, rx);
            minY = first ? ry : std::min(minY, ry);
            maxY = first ? ry : std::max(maxY, ry);
            first = false;
        }
    }
    // Outwards to whole points; the tiny epsilon keeps exact sizes (a quarter turn) from growing by rounding noise.
    constexpr double kEpsilon = 1e-9;
    return {std::ceil(maxX - kEpsilon) - std::floor(minX + kEpsilon), std::ceil(maxY - kEpsilon) - std::floor(minY + kEpsilon)};
}

View Rotated(View content, Angle angle) {
    return CustomLayout(std::make_shared<RotatedLayout>(angle.radians), {content.fixedSize().rotationEffect(angle)});
}

}  // namespace plumloft
