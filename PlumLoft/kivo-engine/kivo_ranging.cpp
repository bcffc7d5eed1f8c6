#include "PlumLoft/kivo-engine/kivo_ranging.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plumloft {
namespace {

constexpr double kInRangeEnter = 0.8;
constexpr double kInRangeStay = 1.2;
constexpr double kBoundaryEnterMeters = 20;
constexpr double kBoundaryStayMeters = 30;
constexpr double kCloserFactor = 0.3;
constexpr double kFartherFactor = 0.05;
constexpr double kJumpDb = 8;
constexpr double kJumpWhileUpdatingDb = 5;

double peakOfLastThree(const std::vector<double>& window) {
    const auto first = window.size() > 3 ? window.end() - 3 : window.begin();
    double peak = -std::numeric_limits<double>::infinity();
    for (auto it = first; it != window.end(); ++it) {
        peak = std::max(peak, *it);
    }
    return peak;
}

std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

bool isAcceptedRssi(double raw) {
    return raw > -127 && raw < 0;
}

bool isFresh(Date timestamp, Date now) {
    return now - timestamp <= kKivoFreshSeconds;
}

double distanceForRssi(double rssi) {
    if (rssi == 0) {
        return std::numeric_limits<double>::infinity();
    }
    return 0.00355519 * std::pow(0.906169, rssi);
}

int boundedWindowSize(qint64 windowSize) {
    return static_cast<int>(std::clamp<qint64>(windowSize, kSmallestKivoWindowSize, kLargestKivoWindowSize));
}

int minimumFill(int windowSize) {
    return windowSize + 1 <= 3 ? 2 : (windowSize + 1) / 2;
}

double windowMedian(const std::vector<double>& window) {
    const std::vector<double> values = sorted(window);
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double smoothedPeakDistance(const std::vector<double>& window, double previous) {
    const double target = distanceForRssi(peakOfLastThree(window));
    if (!std::isfinite(target)) {
        return previous;
    }
    if (!std::isfinite(previous)) {
        return target;
    }
    const double factor = previous > target ? kCloserFactor : kFartherFactor;
    return previous + (target - previous) * factor;
}

double estimateDistanceMeters(std::optional<double> previous, const std::vector<double>& window) {
    return previous ? smoothedPeakDistance(window, *previous) : distanceForRssi(windowMedian(window));
}

std::optional<double> windowCentre(const std::vector<double>& window) {
    const size_t n = window.size();
    if (n == 0) {
        return std::nullopt;
    }
    if (n <= 2) {
        return n == 1 ? window[0] : (window[0] + window[1]) / 2;
    }
    const std::vector<double> values = sorted(window);
    const size_t from = (n - 3) / 2;
    return (values[from] + values[from + 1] + values[from + 2]) / 3;
}

bool inRangeWithHysteresis(double distance, double radiusMeters, bool wasInRange) {
    return distance <= (wasInRange ? kInRangeStay : kInRangeEnter) * radiusMeters;
}

bool withinBoundaryWithHysteresis(double distance, bool wasWithinBoundary) {
    return distance <= (wasWithinBoundary ? kBoundaryStayMeters : kBoundaryEnterMeters);
}

void updateRange(KivoRuntimeState& state, double radiusMeters, int windowSize) {
    if (static_cast<int>(state.window.size()) < minimumFill(windowSize)) {
        return;
    }
    const double distance = estimateDistanceMeters(state.distance, state.window);
    state.distance = distance;
    state.inRange = inRangeWithHysteresis(distance, radiusMeters, state.inRange);
    state.withinBoundary = withinBoundaryWithHysteresis(distance, state.withinBoundary);
}

bool isUpdatingPosition(const KivoRuntimeState& state, double adjusted, double radiusMeters, int windowSize,
                        bool alreadyUpdating) {
    if (static_cast<int>(state.window.size()) < minimumFill(windowSize)) {
        return true;
    }
    const double centre = windowCentre(state.window).value_or(adjusted);
    const bool jump = std::abs(adjusted - centre) > (alreadyUpdating ? kJumpWhileUpdatingDb : kJumpDb);
    const double instant = distanceForRssi(peakOfLastThree(state.window));
    if (!std::isfinite(instant)) {
        return jump;
    }
    if (inRangeWithHysteresis(instant, radiusMeters, state.inRange) != state.inRange) {
        return true;
    }
    return jump || withinBoundaryWithHysteresis(instant, state.withinBoundary) != state.withinBoundary;
}

KivoSampleOutcome applySample(KivoRuntimeState& state, double adjusted, Date timestamp, double radiusMeters, int windowSize,
                              bool alreadyUpdating) {
    windowSize = boundedWindowSize(windowSize);
    KivoSampleOutcome outcome;
    if (state.lastSample && timestamp - *state.lastSample > kKivoFreshSeconds) {
        outcome.restarted = true;
        outcome.gap = timestamp - *state.lastSample;
        state = KivoRuntimeState{};
    }
    const bool wasInRange = state.inRange;
    state.window.push_back(adjusted);
    if (static_cast<int>(state.window.size()) > windowSize) {
        state.window.erase(state.window.begin(), state.window.end() - windowSize);
    }
    state.lastSample = timestamp;
    updateRange(state, radiusMeters, windowSize);
    outcome.updatingPosition = isUpdatingPosition(state, adjusted, radiusMeters, windowSize, alreadyUpdating);
    outcome.rangeChanged = state.inRange != wasInRange && static_cast<int>(state.window.size()) >= minimumFill(windowSize);
    return outcome;
}

std::optional<QString> proximityLabel(const std::optional<KivoSighting>& sighting, Date now) {
    if (!sighting || !isFresh(sighting->lastSeen, now) || !(sighting->rssi > -99)) {
        return std::nullopt;
    }
    return sighting->rssi > -70 ? QStringLiteral("Nearby") : QStringLiteral("In range");
}

}  // namespace plumloft
