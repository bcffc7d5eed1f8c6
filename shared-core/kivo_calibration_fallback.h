#pragma once

#include <QString>
#include <optional>

namespace plumloft::KivoCalibrationFallback {

// The radius a Kivo's range gets after a calibration attempt: one derived from a fresh, plausible live
// distance, else the default of the accessory's type.

inline constexpr double maxSignalAgeSeconds = 15.0;

enum class Source { freshDistance, typeDefault };
QString rawValue(Source source);
std::optional<Source> sourceFromRawValue(const QString& text);

struct Result {
    double radiusMeters;
    Source source;
    friend bool operator==(const Result&, const Result&) = default;
};

struct Inputs {
    bool isReversed;
    double typeFloorMeters;  // default radius of a reversed Kivo and the least it gets from a reading
    std::optional<double> liveDistanceMeters;
    double signalAgeSeconds;
    double minimumDistanceMeters;
    double scalar;         // applied to a reversed Kivo's live distance
    double forwardBuffer;  // applied to a forward Kivo's live distance
    double forwardDefaultMeters;
};

Result resolve(const Inputs& inputs);

}  // namespace plumloft::KivoCalibrationFallback
