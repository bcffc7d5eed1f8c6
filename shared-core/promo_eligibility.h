#pragma once

#include <QString>
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "shared-core/geo_place.h"
#include "shared-core/promo_audience.h"

namespace plumloft {

// What every promotion of a catalog offers: an id, a relative weight and, optionally, an audience.
template <typename T>
concept WeightedPromo = requires(const T& promo) {
    { promo.id() } -> std::convertible_to<QString>;
    { promo.weight() } -> std::convertible_to<double>;
};

// The promotion's audience; a promotion type without one passes the audience test for any place.
template <WeightedPromo T>
std::optional<PromoAudience> audienceOf(const T& promo) {
    if constexpr (requires {
                      { promo.audience() } -> std::convertible_to<std::optional<PromoAudience>>;
                  }) {
        return promo.audience();
    } else {
        return std::nullopt;
    }
}

namespace PromoEligibility {

template <WeightedPromo T>
struct Input {
    std::vector<T> catalog;
    std::map<QString, double> cooldownUntilById;  // not shown until this moment
    double now = 0;
    std::function<bool(const QString&)> suppressById;
    std::optional<GeoPlace> place;
};

template <WeightedPromo T>
bool isEligible(const T& promo, const Input<T>& input) {
    const QString id = promo.id();
    // A cooldown that ends exactly now has ended.
    if (const auto cooldown = input.cooldownUntilById.find(id);
        cooldown != input.cooldownUntilById.end() && cooldown->second > input.now) {
        return false;
    }
    if (input.suppressById && input.suppressById(id)) {
        return false;
    }
    const auto audience = audienceOf(promo);
    return !audience || audience->matches(input.place);
}

// The eligible promotions in catalog order.
template <WeightedPromo T>
std::vector<T> eligible(const Input<T>& input) {
    std::vector<T> out;
    for (const T& promo : input.catalog) {
        if (isEligible(promo, input)) {
            out.push_back(promo);
        }
    }
    return out;
}

}  // namespace PromoEligibility
}  // namespace plumloft
