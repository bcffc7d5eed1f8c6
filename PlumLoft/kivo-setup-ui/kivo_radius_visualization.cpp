#include "PlumLoft/kivo-setup-ui/kivo_radius_visualization.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/clock.h"
#include "viewkit/animation.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kBoundaryMeters = 25;
constexpr double kFigureInset = 21;

struct KivoRadiusContainerWidth {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

}  // namespace

double kivoPresetRingPoints(RangePreset preset) {
    switch (preset) {
    case RangePreset::table:
        return 28;
    case RangePreset::room:
        return 55;
    case RangePreset::roomLarge:
        return 82;
    case RangePreset::building:
        return 110;
    }
    return 0;
}

double kivoRingPoints(double x) {
    const auto s = kivoPresetRingPoints;
    if (x <= 1) {
        return x * s(RangePreset::table);
    }
    if (x <= 2.4) {
        return s(RangePreset::table) + (x - 1) / 1.4 * (s(RangePreset::room) - s(RangePreset::table));
    }
    if (x <= 4) {
        return s(RangePreset::room) + (x - 2.4) / 1.6 * (s(RangePreset::roomLarge) - s(RangePreset::room));
    }
    if (x <= 25) {
        return s(RangePreset::roomLarge) + (x - 4) / 21 * (s(RangePreset::building) - s(RangePreset::roomLarge));
    }
    return s(RangePreset::building) + (x - 25) / 25 * s(RangePreset::building) * 0.5;
}

Shape kivoTopHalfCircle(double radius, bool filled) {
    return Path([radius, filled](const QRectF& rect) {
        QPainterPath path;
        const QPointF centre = rect.center();
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        if (filled) {
            path.moveTo(centre);
        } else {
            path.moveTo(centre.x() + radius, centre.y());
        }
        path.arcTo(box, 0, 180);
        if (filled) {
            path.closeSubpath();
        }
        return path;
    });
}

bool KivoRadiusGeometry::isSmall() const {
    return !containerWidth || *containerWidth - 32 < 300;
}

double KivoRadiusGeometry::side() const {
    return containerWidth ? std::clamp(*containerWidth - 32, 300.0, 400.0) : 300.0;
}

double KivoRadiusGeometry::visibleHeight() const {
    return isSmall() ? 162 : std::min(*containerWidth - 32, 400.0) * 0.5 + 12;
}

double KivoRadiusGeometry::availableRadius() const {
    return isSmall() ? 142 : std::min(*containerWidth - 32, 400.0) * 0.5 - 8;
}

double KivoRadiusGeometry::scaleFactor() const {
    const double reference = kivoPresetRingPoints(zoomed() ? RangePreset::room : RangePreset::building);
    const double f = inputs.blockMode == KivoMacMode::outside ? 0.95 : 1.0;
    return std::max(1.0, std::max(availableRadius(), reference) / reference) * f;
}

std::vector<double> KivoRadiusGeometry::gridRingRadii() const {
    const std::vector<double> base = zoomed() ? std::vector<double>{35, 52} : std::vector<double>{35, 70, 105};
    std::vector<double> rings;
    for (const double radius : base) {
        rings.push_back(radius * scaleFactor());
    }
    return rings;
}

double KivoRadiusGeometry::pointsForMeters(double x) const {
    return kivoRingPoints(x) * scaleFactor();
}

QString KivoRadiusGeometry::dotImageName() const {
    const bool nearbyScope = inputs.awayScope == KivoMacAwayScope::nearby;
    const bool spared =
        inputs.blockMode == KivoMacMode::outside ? (inputs.inRange || (nearbyScope && !inputs.withinBoundary)) : !inputs.inRange;
    if (spared) {
        return QStringLiteral("person_inactive");
    }
    return inputs.scheduleActive ? QStringLiteral("person_active") : QStringLiteral("person_purple");
}

double KivoRadiusGeometry::dotBaseOffset() const {
    if (!inputs.userDistance) {
        return -(scaleFactor() * kivoPresetRingPoints(RangePreset::building) + 30);
    }
    const double a = figurePointsForMeters(*inputs.userDistance);
    if (inputs.blockMode != KivoMacMode::outside || inputs.awayScope != KivoMacAwayScope::nearby) {
        return -a;
    }
    const double ring = pointsForMeters(kBoundaryMeters);
    if (inputs.withinBoundary) {
        return -std::min(ring - kFigureInset, a);
    }
    const double limit = isSmall() ? 129 : std::min(*containerWidth - 32, 400.0) * 0.5 - kFigureInset;
    return -std::min(std::max(ring + kFigureInset, a), limit);
}

double KivoRadiusGeometry::dotOffset(Date now) const {
    const double base = dotBaseOffset();
    if (inputs.blockMode != KivoMacMode::outside || inputs.awayScope != KivoMacAwayScope::nearby || !inputs.withinBoundary ||
        !inputs.boundarySilence) {
        return base;
    }
    const double silent = now - inputs.boundarySilence->first;
    if (silent <= 2) {
        return base;
    }
    const double timeout = inputs.boundarySilence->second;
    const double g = std::clamp(timeout - 2 > 1 ? (silent - 2) / (timeout - 2) : silent - 2, 0.0, 1.0);
    // While the Kivo stays silent the figure drifts to the ring's inner edge.
    return base + (-(pointsForMeters(kBoundaryMeters) - kFigureInset) - base) * g;
}

KivoRadiusVisualization::KivoRadiusVisualization(KivoRadiusInputs inputs) : inputs_(std::move(inputs)) {}

View KivoRadiusVisualization::body() {
    const KivoRadiusGeometry geometry{inputs_, measuredWidth_.get()};
    const double s = geometry.side();
    const double height = geometry.visibleHeight();
    const Color& accent = DSColor::bgAccent();

    View glow;
    if (inputs_.blockMode == KivoMacMode::inside) {
        const double r = 1.02 * geometry.pointsForMeters(inputs_.radius);
        glow = View(kivoTopHalfCircle(r, true))
                   .foregroundStyle(RadialGradient{
                       Gradient{{{accent, 0}, {accent.opacity(0.5), 0.45}, {accent.opacity(0.15), 0.85}, {accent.opacity(0), 1}}},
                       UnitPoint::center(), 0, r});
    } else {
        const double outer =
            inputs_.awayScope == KivoMacAwayScope::nearby ? geometry.pointsForMeters(kBoundaryMeters) : 1.3 * s / 2;
        const double end = std::max(1.0, outer);
        const double inner = std::min(0.96, geometry.pointsForMeters(inputs_.radius) / end);
        glow = View(kivoTopHalfCircle(outer, true))
                   .foregroundStyle(RadialGradient{Gradient{{{accent.opacity(0), 0},
                                                             {accent.opacity(0), inner},
                                                             {accent.opacity(0.5), std::min(1.0, inner + 0.04)},
                                                             {accent.opacity(0.25), 1}}},
                                                   UnitPoint::center(), 0, end});
    }

    Views content;
    for (const double ring : geometry.gridRingRadii()) {
        content.push_back(View(kivoTopHalfCircle(ring, false).stroke(DSColor::fgTertiary().opacity(0.4), 0.85)).frame(s, s));
    }
    if (inputs_.blockMode == KivoMacMode::outside && inputs_.awayScope == KivoMacAwayScope::nearby) {
        StrokeStyle dashed{1.5};
        dashed.dash = {5, 4};
        dashed.miterLimit = 10;
        content.push_back(
            View(kivoTopHalfCircle(geometry.pointsForMeters(kBoundaryMeters), false).stroke(accent.opacity(0.7), dashed))
                .frame(s, s));
    }
    const KivoRadiusInputs inputs = inputs_;
    const std::optional<double> width = measuredWidth_.get();
    content.push_back(TimelineView(TimelineSchedule::periodic(Clock::current().now(), 1), [inputs, width](Date now) {
        const KivoRadiusGeometry at{inputs, width};
        return ZStack({View(Circle()).foregroundColor(DSColor::bgTertiary()).frame(32.3, 32.3),
                       Image(QStringLiteral("kivo/") + at.dotImageName()).resizable().scaledToFit().frame(34, 34)})
            .offset(0, at.dotOffset(now))
            .opacity(inputs.userDistance ? 1.0 : 0.0)
            .animation(Animation::easeInOut(0.8), at.dotOffset(now));
    }));
    if (geometry.zoomed()) {
        content.push_back(Text(QStringLiteral("2x"))
                              .font(Font::system(11, Font::Weight::Semibold))
                              .foregroundColor(DSColor::fgTertiary())
                              .padding(EdgeInsets{2, 6, 2, 6})
                              .background(View(Capsule()).foregroundColor(DSColor::bgSecondary()))
                              .padding(4)
                              .frame({.width = s, .height = s, .alignment = Alignment::topTrailing()}));
    }
    // Only the rings and the figure are cut to the visible box: an away-mode glow reaches past the square.
    const View picture =
        ZStack(Alignment::top(), {glow.frame(s, s), ZStack(std::move(content))
                                                        .frame(s, s)
                                                        .frame({.width = s, .height = height, .alignment = Alignment::top()})
                                                        .clipped()})
            .frame({.width = s, .height = height, .alignment = Alignment::top()});
    auto store = measuredWidth_.binding();
    return picture.frame({.maxWidth = kInfinity, .maxHeight = height})
        .background(GeometryReader([](const GeometryProxy& proxy) {
            return View(Color::clear()).preference<KivoRadiusContainerWidth>(proxy.size.width());
        }))
        .onPreferenceChange<KivoRadiusContainerWidth>([store](const double& value) {
            // A collapsed report says nothing: keep the last good size.
            if (value > 0) {
                store.set(value);
            }
        })
        .accessibilityHidden(true);
}

}  // namespace plumloft
