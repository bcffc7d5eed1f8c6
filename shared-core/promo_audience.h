#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/ordered_json.h"
#include "shared-core/geo_place.h"

namespace plumloft {

// Who may see a promotion. A list counts only when present and not empty; entries are normalised when
// they are matched, so " United States " matches the place's "united states".
struct PromoAudience {
    std::optional<std::vector<QString>> countries;
    std::optional<std::vector<QString>> regions;
    std::optional<std::vector<QString>> cities;

    // False for an unknown place, even for an audience without lists.
    bool matches(const std::optional<GeoPlace>& place) const;

    static std::optional<PromoAudience> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const PromoAudience&, const PromoAudience&) = default;
};

}  // namespace plumloft
