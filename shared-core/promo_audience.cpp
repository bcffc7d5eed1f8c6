#include "shared-core/promo_audience.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {
namespace {

bool counts(const std::optional<std::vector<QString>>& list) {
    return list && !list->empty();
}

bool anyMatches(const std::vector<QString>& entries, const QString& value) {
    for (const QString& entry : entries) {
        if (GeoPlace::normalizedComponent(entry) == value) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<QString>> optionalList(json::Reader& reader, const QString& key) {
    if (!reader.has(key)) {
        return std::nullopt;
    }
    return reader.stringArray(key);
}

}  // namespace

bool PromoAudience::matches(const std::optional<GeoPlace>& place) const {
    if (!place) {
        return false;
    }
    if (counts(countries) && !anyMatches(*countries, place->country())) {
        return false;
    }
    if (counts(regions) && (!place->region() || !anyMatches(*regions, *place->region()))) {
        return false;
    }
    if (counts(cities) && (!place->city() || !anyMatches(*cities, *place->city()))) {
        return false;
    }
    return true;
}

std::optional<PromoAudience> PromoAudience::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    PromoAudience audience;
    audience.countries = optionalList(reader, QStringLiteral("countries"));
    audience.regions = optionalList(reader, QStringLiteral("regions"));
    audience.cities = optionalList(reader, QStringLiteral("cities"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return audience;
}

OrderedJson PromoAudience::toJson() const {
    OrderedJson json = OrderedJson::object();
    if (countries) {
        json.insert(QStringLiteral("countries"), OrderedJson::stringArray(*countries));
    }
    if (regions) {
        json.insert(QStringLiteral("regions"), OrderedJson::stringArray(*regions));
    }
    if (cities) {
        json.insert(QStringLiteral("cities"), OrderedJson::stringArray(*cities));
    }
    return json;
}

}  // namespace plumloft
