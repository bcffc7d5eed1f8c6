#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "viewkit/component.h"
#include "viewkit/shape.h"

namespace plumloft {

// The radar picture's geometry for one drawing width: how far each ring, the range and this computer's marker lie
// from the Kivo, in points. The scale keeps the 30 m ring 8 points inside the half-width on wide radars and
// shrinks everything to two thirds for a Kivo that blocks outside its range, so the zone beyond it shows.
struct KivoRadarGeometry {
    static constexpr double kInitialWidth = 320;
    static constexpr double kMaxWidth = 480;
    // Points between the Kivo and the bottom edge.
    static constexpr double kBottomInset = 12;
    // The marker keeps this far from the top edge and from the dashed home boundary.
    static constexpr double kMarkerInset = 21;

    double width = kInitialWidth;
    bool blocksOutside = false;
    // An outside Kivo that blocks only near home: the 25 m ring is the home boundary.
    bool hasHomeBoundary = false;
    double radiusMeters = 0;
    std::optional<double> distance;
    bool isBlocking = false;
    bool inRange = false;

    static KivoRadarGeometry of(const Kivo& kivo, std::optional<double> distance, bool isBlocking, bool inRange,
                                double width = kInitialWidth);
    // The width drawn in for an offered width.
    static double drawingWidth(double offered) { return std::min(kMaxWidth, offered); }

    double height() const { return width / 2 + kBottomInset; }
    double scale() const;
    // The four preset rings, nearest first.
    std::vector<double> gridRadii() const;
    double rangeRadius() const;
    double boundaryRadius() const;
    // Where an outside Kivo's tinted zone ends: the home boundary, else the half-width.
    double outerRadius() const;
    // Where the tint of an outside Kivo starts, as a share of the outer radius.
    double outsideFillStart() const;
    // How far above the Kivo the marker stands. Beside a home boundary it stays on the side the blocking state
    // says, whatever the raw distance.
    double markerOffset() const;
    // "kivo/person_active" while blocking, "kivo/person_purple" in range, else "kivo/person_inactive".
    QString markerImage() const;
};

// A filled half-disc of `radius` above the centre of its frame, closed through the centre.
viewkit::Shape TopSemicircle(double radius);

// A Kivo's range as a half-disc radar: the Kivo at the middle of the flat edge, the preset rings, the range ring,
// the zone that blocks tinted, the dashed home boundary of a near-home Kivo and a marker for this computer, hidden
// while no distance is known. Draws only; takes the full width offered (up to 480 points are used).
class KivoRadarView : public viewkit::Component {
public:
    KivoRadarView(Kivo kivo, std::optional<double> distance, bool isBlocking, bool inRange);
    viewkit::View body() override;

private:
    Kivo kivo_;
    std::optional<double> distance_;
    bool isBlocking_ = false;
    bool inRange_ = false;
    viewkit::State<double> measuredWidth_{this, KivoRadarGeometry::kInitialWidth};
};

}  // namespace plumloft
