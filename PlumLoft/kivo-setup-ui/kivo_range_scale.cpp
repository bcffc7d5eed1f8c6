#include "PlumLoft/kivo-setup-ui/kivo_range_scale.h"

#include <algorithm>
#include <cmath>

namespace plumloft {

std::vector<double> KivoRangeScale::stopValues() const {
    std::vector<double> stops{lower};
    for (RangePreset preset : presets) {
        stops.push_back(meters(preset));
    }
    if (stops.back() < upper - 0.0001) {
        stops.push_back(upper);
    }
    return stops;
}

std::vector<double> KivoRangeScale::stopFractions(double trackWidth) const {
    const double n = static_cast<double>(presets.size());
    std::vector<double> fractions{0};
    if (trackWidth > 0 && !presets.empty()) {
        const double half = thumbSize / 2;
        const double usable = std::max(1.0, trackWidth - thumbSize);
        const double place = (trackWidth - (n - 1) * buttonSpacing) / n;
        const double pitch = place + buttonSpacing;
        for (size_t i = 0; i < presets.size(); ++i) {
            fractions.push_back(std::clamp((static_cast<double>(i) * pitch + place / 2 - half) / usable, 0.0, 1.0));
        }
    } else {
        for (size_t i = 0; i < presets.size(); ++i) {
            fractions.push_back(std::clamp((static_cast<double>(i) + 0.5) / std::max(1.0, n), 0.0, 1.0));
        }
    }
    if (fractions.size() < stopValues().size()) {
        fractions.push_back(1.0);
    }
    return fractions;
}

double KivoRangeScale::fractionFor(double value, double trackWidth) const {
    const double clamped = std::clamp(value, lower, upper);
    const auto stops = stopValues();
    const auto fractions = stopFractions(trackWidth);
    if (stops.size() != fractions.size() || stops.size() <= 1) {
        return lower < upper ? (clamped - lower) / (upper - lower) : 0;
    }
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const bool last = i + 2 == stops.size();
        if (stops[i] < stops[i + 1] && (stops[i + 1] >= clamped || last)) {
            const double t = std::clamp((clamped - stops[i]) / (stops[i + 1] - stops[i]), 0.0, 1.0);
            return fractions[i] + (fractions[i + 1] - fractions[i]) * t;
        }
    }
    return 1;
}

double KivoRangeScale::valueFor(double fraction, double trackWidth) const {
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    const auto stops = stopValues();
    const auto fractions = stopFractions(trackWidth);
    if (stops.size() != fractions.size() || stops.size() <= 1) {
        return lower + clamped * (upper - lower);
    }
    for (size_t i = 0; i + 1 < fractions.size(); ++i) {
        const bool last = i + 2 == fractions.size();
        if (fractions[i] < fractions[i + 1] && (fractions[i + 1] >= clamped || last)) {
            const double t = std::clamp((clamped - fractions[i]) / (fractions[i + 1] - fractions[i]), 0.0, 1.0);
            return stops[i] + (stops[i + 1] - stops[i]) * t;
        }
    }
    return upper;
}

double KivoRangeScale::rounded(double value) const {
    const double onGrid = step > 0 ? std::round(value / step) * step : value;
    return std::clamp(onGrid, lower, upper);
}

double KivoRangeScale::valueAt(double x, double trackWidth) const {
    const double usable = std::max(0.0, trackWidth - thumbSize);
    return rounded(valueFor((x - thumbSize / 2) / std::max(1.0, usable), trackWidth));
}

bool kivoRangeZoom(bool zoomed, std::optional<double> distance) {
    if (!distance || *distance <= 0) {
        return false;
    }
    if (zoomed) {
        return *distance < 2.75;
    }
    return *distance <= 2.0;
}

}  // namespace plumloft
