#include "PlumLoft/kivo-settings-ui/kivo_radar_view.h"

#include <algorithm>

#include "PlumLoft/kivo-setup-ui/kivo_radius_visualization.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/animation.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct RadarStyle {
    // The outermost distance the radar must show, and how far inside the half-width it ends.
    double farthestMeters = 30;
    double edgeInset = 8;
    double outsideScale = 0.66;
    double boundaryMeters = 25;
    double maxFillStart = 0.98;
    double insideFillCentre = 0.45;
    double insideFillEdge = 0.12;
    double outsideFillStart = 0.3;
    double outsideFillEdge = 0.12;
    double gridOpacity = 0.5;
    double gridLine = 0.85;
    double rangeOpacity = 0.9;
    double rangeLine = 1.5;
    double boundaryOpacity = 0.7;
    double boundaryLine = 1.5;
    std::vector<double> boundaryDash{5, 4};
    double kivoDot = 20;
    double markerBackdrop = 32.3;
    double markerBackdropOpacity = 0.85;
    double markerImage = 34;
    // A marker without a distance waits this far beyond the 25 m ring, invisible.
    double hiddenMarkerGap = 30;
    double moveSeconds = 0.8;
    double fadeSeconds = 0.2;
};

const RadarStyle& radarStyle() {
    static const RadarStyle shared;
    return shared;
}

struct WidthKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

}  // namespace

KivoRadarGeometry KivoRadarGeometry::of(const Kivo& kivo, std::optional<double> distance, bool isBlocking, bool inRange,
                                        double width) {
    const bool outside = kivo.isOutsideMode();
    return {width,      outside, outside && kivo.awayScopeRaw == QLatin1String("nearby"), kivo.radiusMeters, distance,
            isBlocking, inRange};
}

double KivoRadarGeometry::scale() const {
    const double farthest = kivoRingPoints(radarStyle().farthestMeters);
    const double fit = std::max(width / 2 - radarStyle().edgeInset, farthest) / farthest;
    return fit * (blocksOutside ? radarStyle().outsideScale : 1.0);
}

std::vector<double> KivoRadarGeometry::gridRadii() const {
    std::vector<double> radii;
    for (const RangePreset preset : kAllRangePresets) {
        radii.push_back(kivoPresetRingPoints(preset) * scale());
    }
    return radii;
}

double KivoRadarGeometry::rangeRadius() const {
    return kivoRingPoints(radiusMeters) * scale();
}

double KivoRadarGeometry::boundaryRadius() const {
    return kivoRingPoints(radarStyle().boundaryMeters) * scale();
}

double KivoRadarGeometry::outerRadius() const {
    return hasHomeBoundary ? boundaryRadius() : width / 2;
}

double KivoRadarGeometry::outsideFillStart() const {
    const double outer = outerRadius();
    const double start = outer > 1 ? rangeRadius() / outer : rangeRadius();
    return std::clamp(start, 0.0, radarStyle().maxFillStart);
}

double KivoRadarGeometry::markerOffset() const {
    const double top = width / 2 - kMarkerInset;
    if (!distance) {
        return std::min(top, boundaryRadius() + radarStyle().hiddenMarkerGap);
    }
    const double p = kivoRingPoints(*distance) * scale();
    if (hasHomeBoundary && !inRange) {
        return isBlocking ? std::min(p, boundaryRadius() - kMarkerInset)
                          : std::min(top, std::max(p, boundaryRadius() + kMarkerInset));
    }
    return std::min(p, top);
}

QString KivoRadarGeometry::markerImage() const {
    if (isBlocking) {
        return QStringLiteral("kivo/person_active");
    }
    return inRange ? QStringLiteral("kivo/person_purple") : QStringLiteral("kivo/person_inactive");
}

Shape TopSemicircle(double radius) {
    return kivoTopHalfCircle(radius, true);
}

KivoRadarView::KivoRadarView(Kivo kivo, std::optional<double> distance, bool isBlocking, bool inRange)
    : kivo_(std::move(kivo)), distance_(distance), isBlocking_(isBlocking), inRange_(inRange) {}

View KivoRadarView::body() {
    const AppConfig& theme = themeOf(environment());
    const KivoRadarGeometry geometry = KivoRadarGeometry::of(kivo_, distance_, isBlocking_, inRange_, *measuredWidth_);
    const double w = geometry.width;
    const double h = geometry.height();
    const Color tint = *theme.mainThemeForegroundColor;
    // Each layer is drawn in a w × w square around the Kivo whose upper half is the radar.
    const auto radarBox = [w, h](View layer) {
        return layer.frame(w, w).frame({.width = w, .height = h, .alignment = Alignment::top()});
    };

    View fill;
    if (!geometry.blocksOutside) {
        const double r = geometry.rangeRadius();
        fill =
            View(TopSemicircle(r))
                .foregroundStyle(RadialGradient{
                    Gradient{{{tint.opacity(radarStyle().insideFillCentre), 0}, {tint.opacity(radarStyle().insideFillEdge), 1}}},
                    UnitPoint::center(), 0, std::max(1.0, r)});
    } else {
        const double outer = geometry.outerRadius();
        const double start = geometry.outsideFillStart();
        fill = View(TopSemicircle(outer))
                   .foregroundStyle(RadialGradient{Gradient{{{Color::clear(), 0},
                                                             {Color::clear(), start},
                                                             {tint.opacity(radarStyle().outsideFillStart), start},
                                                             {tint.opacity(radarStyle().outsideFillEdge), 1}}},
                                                   UnitPoint::center(), 0, std::max(1.0, outer)});
    }

    Views marks;
    for (const double radius : geometry.gridRadii()) {
        marks.push_back(View(kivoTopHalfCircle(radius, false)
                                 .stroke(theme.darkGrayColor->opacity(radarStyle().gridOpacity), radarStyle().gridLine)));
    }
    marks.push_back(View(kivoTopHalfCircle(geometry.rangeRadius(), false)
                             .stroke(tint.opacity(radarStyle().rangeOpacity), radarStyle().rangeLine)));
    if (geometry.hasHomeBoundary) {
        StrokeStyle dashed{radarStyle().boundaryLine};
        dashed.dash = radarStyle().boundaryDash;
        marks.push_back(View(kivoTopHalfCircle(geometry.boundaryRadius(), false)
                                 .stroke(theme.mainThemeHighlightColor->opacity(radarStyle().boundaryOpacity), dashed)));
    }
    marks.push_back(View(Circle()).foregroundColor(Color::white()).frame(radarStyle().kivoDot, radarStyle().kivoDot));
    const double offset = geometry.markerOffset();
    const bool hasDistance = distance_.has_value();
    marks.push_back(
        ZStack(
            {View(Circle())
                 .foregroundColor(theme.mainThemeBackgroundColor->opacity(radarStyle().markerBackdropOpacity))
                 .frame(radarStyle().markerBackdrop, radarStyle().markerBackdrop),
             Image(geometry.markerImage()).resizable().scaledToFit().frame(radarStyle().markerImage, radarStyle().markerImage)})
            .offset(0, -offset)
            .animation(Animation::easeInOut(radarStyle().moveSeconds), QVariant(offset))
            .opacity(hasDistance ? 1.0 : 0.0)
            .animation(Animation::easeInOut(radarStyle().fadeSeconds), QVariant(hasDistance)));

    auto measured = measuredWidth_.binding();
    return ZStack({radarBox(std::move(fill)), radarBox(ZStack(std::move(marks))).clipped()})
        .frame({.height = h, .maxWidth = kInfinity})
        .background(GeometryReader(
            [](const GeometryProxy& proxy) { return View(Color::clear()).preference<WidthKey>(proxy.size.width()); }))
        .onPreferenceChange<WidthKey>([measured](const double& offered) {
            // A collapsed report says nothing about the room the radar has.
            if (offered > 0) {
                measured.set(KivoRadarGeometry::drawingWidth(offered));
            }
        })
        .accessibilityHidden(true);
}

}  // namespace plumloft
