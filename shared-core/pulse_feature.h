#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace plumloft {

// The tiers at which a daily-pulse feature is tracked; the raw value is one letter.
enum class PulseTier { configured, working, engaged, exited };
// The features the daily pulse reports; raw values are snake_case.
enum class PulseFeature {
    blockingPause,
    blockingStrict,
    hardStop,
    quickDisable,
    seal,
    trimly,
    practice,
    kivo,
    stGoal,
    stWidget,
    unplugEvent,
    adHoc,
    social,
};

QString rawValue(PulseTier tier);
std::optional<PulseTier> pulseTierFromRawValue(const QString& text);
const std::vector<PulseTier>& allPulseTiers();

QString rawValue(PulseFeature feature);
std::optional<PulseFeature> pulseFeatureFromRawValue(const QString& text);
const std::vector<PulseFeature>& allPulseFeatures();

}  // namespace plumloft
