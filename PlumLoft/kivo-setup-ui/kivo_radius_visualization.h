#pragma once

#include <optional>
#include <utility>

#include "PlumLoft/model/kivo.h"
#include "viewkit/component.h"
#include "viewkit/shape.h"

namespace plumloft {

// The range pictures' distance scale before any stretching: linear between the preset rings (1 m at 28 points,
// 2.4 m at 55, 4 m at 82, 25 m at 110) and, beyond the last ring, half as steep per 25 m.
double kivoPresetRingPoints(RangePreset preset);
double kivoRingPoints(double meters);

// The upper half of a circle of `radius` around the centre of the frame it is drawn in, whatever the frame's size:
// a filled half-disc closed through the centre, or the arc alone.
viewkit::Shape kivoTopHalfCircle(double radius, bool filled);

// What the range picture draws.
struct KivoRadiusInputs {
    double radius = 2.4;
    KivoMacMode blockMode = KivoMacMode::inside;
    KivoMacAwayScope awayScope = KivoMacAwayScope::everywhere;
    bool withinBoundary = false;
    // When the Kivo was last heard, and how long a silence may last before it counts as lost.
    std::optional<std::pair<Date, double>> boundarySilence;
    std::optional<double> userDistance;
    bool inRange = false;
    bool scheduleActive = true;
    bool isZoomedIn = false;
};

// The geometry of the range picture: the drawing square, the scale through the preset rings and where this
// computer's figure stands.
struct KivoRadiusGeometry {
    KivoRadiusInputs inputs;
    // The picture box's width; none until measured.
    std::optional<double> containerWidth;

    bool isSmall() const;
    double side() const;
    double visibleHeight() const;
    double availableRadius() const;
    bool zoomed() const { return inputs.blockMode == KivoMacMode::inside && inputs.isZoomedIn; }
    double scaleFactor() const;
    std::vector<double> gridRingRadii() const;
    // Metres to points through the preset rings, and the figure's (at least 22 points out).
    double pointsForMeters(double meters) const;
    double figurePointsForMeters(double meters) const { return std::max(pointsForMeters(meters), 22.0); }
    // "person_inactive" where the Kivo would not block, else "person_active" (in schedule) or "person_purple".
    QString dotImageName() const;
    // The figure's vertical offset from the Kivo (negative is up), and at `now` while the Kivo stays silent.
    double dotBaseOffset() const;
    double dotOffset(Date now) const;
};

// One Kivo's range seen from above as the upper half of a disc: grid rings, a glow where it blocks, the boundary
// ring of a near-home Kivo and a figure for this computer.
class KivoRadiusVisualization : public viewkit::Component {
public:
    explicit KivoRadiusVisualization(KivoRadiusInputs inputs);
    viewkit::View body() override;

    const KivoRadiusInputs& inputsForTesting() const { return inputs_; }

private:
    KivoRadiusInputs inputs_;
    viewkit::State<std::optional<double>> measuredWidth_{this};
};

}  // namespace plumloft
