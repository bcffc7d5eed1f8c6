#include "shared-core/kivo_stats.h"

#include <algorithm>
#include <cmath>

namespace plumloft::KivoStats {
namespace {

// Values that are not numbers sort last, so that ordinary numbers keep their ascending order.
std::vector<double> sorted(const std::vector<double>& values) {
    std::vector<double> copy = values;
    std::sort(copy.begin(), copy.end(), [](double a, double b) {
        if (std::isnan(a)) {
            return false;
        }
        return std::isnan(b) || a < b;
    });
    return copy;
}

}  // namespace

std::optional<double> median(const std::vector<double>& values) {
    if (values.empty()) {
        return std::nullopt;
    }
    const std::vector<double> s = sorted(values);
    const size_t n = s.size();
    if (n % 2 == 1) {
        return s[n / 2];
    }
    return (s[n / 2 - 1] + s[n / 2]) * 0.5;
}

std::optional<double> robustMean(const std::vector<double>& values) {
    if (values.empty()) {
        return std::nullopt;
    }
    const std::vector<double> s = sorted(values);
    const size_t n = s.size();
    if (n <= 4) {
        double sum = 0.0;
        for (const double value : s) {
            sum += value;
        }
        return sum / static_cast<double>(n);
    }
    const size_t start = (n - 3) / 2;
    double sum = 0.0;
    for (size_t i = start; i < start + 3; ++i) {
        sum += s[i];
    }
    return sum / 3.0;
}

}  // namespace plumloft::KivoStats
