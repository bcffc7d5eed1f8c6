#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSettingsEngine;

// What a Kivo's zone does, in one sentence, by its mode and, away from the range, how far its blocking reaches.
QString kivoZoneExplanation(const Kivo& kivo);
// A preset shows as chosen while the radius lies within 5 cm of it (strictly), so a radius set with the slider
// near a preset does not count as that preset.
bool isRangePresetSelected(double radiusMeters, RangePreset preset);
// The radius slider's spoken value: "2.4 meters".
QString kivoRadiusAccessibilityValue(double radiusMeters);

// The "Zone" card: the radar with this computer's position, whether the Kivo blocks inside its range ("Block
// zone") or away from it ("Scroll zone", everywhere or only near home), what that means, the range presets and a
// radius slider (0.5 to 30 m). Each control writes its one field of the whole record through `kivo`; whether the
// write is kept is the binding owner's decision. The host supplies the live distance and state; the engine is read
// for the position line alone.
class KivoZoneRadarCard : public viewkit::Component {
public:
    KivoZoneRadarCard(std::shared_ptr<KivoSettingsEngine> engine, viewkit::Binding<Kivo> kivo, std::optional<double> distance,
                      bool isBlocking, bool inRange);
    viewkit::View body() override;

private:
    viewkit::View positionLine(const Kivo& kivo) const;
    viewkit::View presetRow(const Kivo& kivo) const;

    viewkit::ObservedObject<KivoSettingsEngine> engine_;
    viewkit::Binding<Kivo> kivo_;
    std::optional<double> distance_;
    bool isBlocking_ = false;
    bool inRange_ = false;
};

}  // namespace plumloft
