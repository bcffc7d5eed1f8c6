#include "shared-core/kivo_calibration_fallback.h"

namespace plumloft::KivoCalibrationFallback {
namespace {

// A forward Kivo never gets a range under one meter from a reading.
constexpr double kForwardFloorMeters = 1.0;

}  // namespace

QString rawValue(Source source) {
    return source == Source::freshDistance ? QStringLiteral("freshDistance") : QStringLiteral("typeDefault");
}

std::optional<Source> sourceFromRawValue(const QString& text) {
    if (text == QLatin1String("freshDistance")) {
        return Source::freshDistance;
    }
    if (text == QLatin1String("typeDefault")) {
        return Source::typeDefault;
    }
    return std::nullopt;
}

Result resolve(const Inputs& inputs) {
    // Comparisons with values that are not numbers are false: an unknown age or distance is not fresh.
    const bool fresh = inputs.liveDistanceMeters && inputs.signalAgeSeconds < maxSignalAgeSeconds &&
                       *inputs.liveDistanceMeters >= inputs.minimumDistanceMeters;
    if (!fresh) {
        return {inputs.isReversed ? inputs.typeFloorMeters : inputs.forwardDefaultMeters, Source::typeDefault};
    }
    if (inputs.isReversed) {
        const double product = *inputs.liveDistanceMeters * inputs.scalar;
        return {product <= inputs.typeFloorMeters ? inputs.typeFloorMeters : product, Source::freshDistance};
    }
    const double product = *inputs.liveDistanceMeters * inputs.forwardBuffer;
    return {kForwardFloorMeters > product ? kForwardFloorMeters : product, Source::freshDistance};
}

}  // namespace plumloft::KivoCalibrationFallback
