#include "PlumLoft/kivo-engine/kivo_window_suggestion.h"

#include <cmath>
#include <limits>

namespace plumloft {

namespace {
constexpr qint64 kSmallestFill = 5;
}

KivoWindowSuggestion::KivoWindowSuggestion(double rate, double silenceTimeout) : rate(rate), silenceTimeout(silenceTimeout) {
    const double half = 0.5 * silenceTimeout;
    // std::llround rounds halves away from zero.
    const qint64 fill = std::llround(rate * half);
    minFill = fill > kSmallestFill ? fill : kSmallestFill;
    windowSize = 2 * minFill;
    refillSeconds = rate > 0 ? static_cast<double>(minFill) / rate : std::numeric_limits<double>::infinity();
    refillWarning = rate > 0 && static_cast<double>(kSmallestFill) / rate > half;
}

}  // namespace plumloft
