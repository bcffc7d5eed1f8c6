#pragma once

#include <optional>
#include <vector>

namespace plumloft::KivoStats {

// Reductions of a list of distance values; both work on a sorted copy and give nothing for an empty list.
std::optional<double> median(const std::vector<double>& values);
// The mean of all values up to four of them; from five on, the mean of the three around the middle.
std::optional<double> robustMean(const std::vector<double>& values);

}  // namespace plumloft::KivoStats
