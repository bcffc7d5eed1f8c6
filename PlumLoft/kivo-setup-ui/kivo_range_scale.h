#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "PlumLoft/model/kivo.h"

namespace plumloft {

// The fine-tune slider's scale: piecewise linear between the range presets, so each preset radius sits under the
// middle of its place on the track whatever the bounds. Values are metres, fractions run 0 to 1 along the usable
// track (its width less the thumb).
struct KivoRangeScale {
    double lower = 0.5;
    double upper = 30;
    double step = 0.1;
    std::vector<RangePreset> presets{kAllRangePresets.begin(), kAllRangePresets.end()};
    double thumbSize = 20;
    double buttonSpacing = 12;

    // The lower bound, each preset's radius, and the upper bound when the last preset lies below it.
    std::vector<double> stopValues() const;
    // One fraction per stop; evenly spread places until the track has been measured.
    std::vector<double> stopFractions(double trackWidth) const;
    double fractionFor(double value, double trackWidth) const;
    double valueFor(double fraction, double trackWidth) const;
    // The nearest multiple of `step` (halves away from zero), within the bounds.
    double rounded(double value) const;
    // The value under a pointer `x` points from the track's leading edge.
    double valueAt(double x, double trackWidth) const;
    // The value one key press or accessibility step away (delta is ±step).
    double stepped(double value, double delta) const { return rounded(value + delta); }
};

// Whether writing `next` over `current` moves the radius at all; an edit starts only with a move.
inline bool kivoRangeEditMoves(double current, double next) {
    return std::abs(next - current) > 0.0001;
}

// The range picture zooms in while this computer is very close: in at 2 m or less, out again at 2.75 m or more.
bool kivoRangeZoom(bool zoomed, std::optional<double> distance);

}  // namespace plumloft
