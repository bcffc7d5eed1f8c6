#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "shared-core/promo_eligibility.h"

namespace plumloft::PromoSelector {

// One draw: random() × total, walked down the promotions' weights; the last one when the walk runs out.
template <WeightedPromo T>
const T& weightedDraw(const std::vector<T>& promos, double total, const std::function<double()>& random) {
    double remainder = random() * total;
    for (const T& promo : promos) {
        const double next = remainder - promo.weight();
        if (next < 0) {
            return promo;
        }
        remainder = next;
    }
    return promos.back();
}

// A promotion chosen with probability proportional to its weight, drawn again once when it repeats the
// previous one; nothing when no promotion has a positive weight.
template <WeightedPromo T>
std::optional<T> pick(const std::vector<T>& promos, const std::optional<QString>& previousId,
                      const std::function<double()>& random) {
    std::vector<T> kept;
    double total = 0;
    for (const T& promo : promos) {
        if (promo.weight() > 0) {
            kept.push_back(promo);
            total += promo.weight();
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    const T& first = weightedDraw(kept, total, random);
    if (previousId && kept.size() > 1 && QString(first.id()) == *previousId) {
        return weightedDraw(kept, total, random);
    }
    return first;
}

}  // namespace plumloft::PromoSelector
