#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

// The ranging core of the presence engine: a Kivo's signal strength (RSSI, dB) becomes a sliding window of
// calibrated values, a distance in metres, an in-range verdict with hysteresis against the Kivo's radius, a
// wider boundary verdict, and an updating-position flag. Pure functions and one value type; the engine owns
// the states, the clock and the logging.

// Raw readings strictly between -127 and 0 dBm are accepted; any other advertisement is ignored entirely.
bool isAcceptedRssi(double raw);
// A sample or sighting is fresh while it is at most 12 s old.
inline constexpr TimeInterval kKivoFreshSeconds = 12;
bool isFresh(Date timestamp, Date now);
// The window size when no calibration stored one.
inline constexpr int kDefaultKivoWindowSize = 8;
// Calibration picks a window from 4 to 8 values.
inline constexpr int kSmallestKivoWindowSize = 4;
inline constexpr int kLargestKivoWindowSize = 8;
// A window size brought into the calibrated range. A window that holds fewer values than it needs to count as
// filled never yields a verdict, so the Kivo would never engage; a negative one cannot be trimmed to at all.
int boundedWindowSize(qint64 windowSize);

// 0.00355519 × 0.906169^rssi metres (1 m at about -57.2 dB, 20 m at about -87.6 dB); +infinity for exactly 0.
double distanceForRssi(double rssi);
// How many values a window of `windowSize` needs before it counts as filled: 2 when windowSize + 1 is at most 3,
// else (windowSize + 1) / 2. So 8 and 7 need 4, 6 and 5 need 3, 4 needs 2.
int minimumFill(int windowSize);

// The median of a non-empty window (the mean of the two middle values for an even count).
double windowMedian(const std::vector<double>& window);
// The previous distance moved toward the distance of the strongest of the last three values: by 0.3 of the
// difference when that is closer, by 0.05 when it is farther or equal. An infinite target keeps `previous`; an
// infinite `previous` takes the target.
double smoothedPeakDistance(const std::vector<double>& window, double previous);
// The median's distance for the first estimate, then the smoothed peak.
double estimateDistanceMeters(std::optional<double> previous, const std::vector<double>& window);
// The mean of one or two values, else of the three consecutive sorted values from index (n - 3) / 2: the middle
// three for an odd count, one place toward the weaker end for an even one. None for an empty window.
std::optional<double> windowCentre(const std::vector<double>& window);

// In range: enter at 0.8 × radius, stay while within 1.2 × radius. NaN is never in range.
bool inRangeWithHysteresis(double distance, double radiusMeters, bool wasInRange);
// Within the boundary: enter at 20 m, stay while within 30 m.
bool withinBoundaryWithHysteresis(double distance, bool wasWithinBoundary);

// One paired Kivo's ranging state. A fresh state has an empty window, no sample, no distance and neither verdict.
struct KivoRuntimeState {
    // The last at most windowSize calibrated values, oldest first.
    std::vector<double> window;
    std::optional<Date> lastSample;
    // None until the window first filled, after a restart and after a power-source change.
    std::optional<double> distance;
    bool inRange = false;
    bool withinBoundary = false;

    bool operator==(const KivoRuntimeState&) const = default;
};

// Re-estimates the distance and both verdicts once the window is filled; leaves a short window alone.
void updateRange(KivoRuntimeState& state, double radiusMeters, int windowSize);

// Whether the estimate is still settling after the sample `adjusted` entered the window: the window is short,
// the sample jumps from the window's centre (more than 8 dB, or 5 dB while already updating), or the instant
// distance of the last three values would flip a verdict.
bool isUpdatingPosition(const KivoRuntimeState& state, double adjusted, double radiusMeters, int windowSize,
                        bool alreadyUpdating);

// What one accepted sample of a paired Kivo did to its state.
struct KivoSampleOutcome {
    // The previous sample lay more than 12 s back, so ranging started over; `gap` says how far.
    bool restarted = false;
    TimeInterval gap = 0;
    bool updatingPosition = false;
    // The in-range verdict changed and the window is filled: the focus engine hears of it.
    bool rangeChanged = false;
};

// Takes one calibrated sample of a paired Kivo into its state: starts over after a gap of more than 12 s, keeps
// the last `windowSize` values, re-estimates the range and decides the updating-position flag.
KivoSampleOutcome applySample(KivoRuntimeState& state, double adjusted, Date timestamp, double radiusMeters, int windowSize,
                              bool alreadyUpdating);

// The last advertisement heard of any Kivo, paired or not.
struct KivoSighting {
    // Calibrated.
    double rssi = 0;
    Date lastSeen;
    Date firstSeen;

    bool operator==(const KivoSighting&) const = default;
};

// "Nearby" above -70 dB, "In range" above -99 dB, for a fresh sighting; else none.
std::optional<QString> proximityLabel(const std::optional<KivoSighting>& sighting, Date now);

}  // namespace plumloft
