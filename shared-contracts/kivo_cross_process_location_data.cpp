#include "shared-contracts/kivo_cross_process_location_data.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

using Key = KivoCrossProcessLocationData::CodingKeys;

const std::vector<Key>& KivoCrossProcessLocationData::allCodingKeys() {
    static const std::vector<Key> keys = {
        Key::timestamp, Key::filteredDistance, Key::reactiveFilteredDistance, Key::isMoving,
        Key::isInRange, Key::isWithinBoundary, Key::recentMedianRSSI,         Key::kalmanFilteredDistance};
    return keys;
}

QString KivoCrossProcessLocationData::rawValue(CodingKeys key) {
    switch (key) {
    case Key::timestamp:
        return QStringLiteral("timestamp");
    case Key::filteredDistance:
        return QStringLiteral("filteredDistance");
    case Key::reactiveFilteredDistance:
        return QStringLiteral("reactiveFilteredDistance");
    case Key::isMoving:
        return QStringLiteral("isMoving");
    case Key::isInRange:
        return QStringLiteral("isInRange");
    case Key::isWithinBoundary:
        return QStringLiteral("isWithinBoundary");
    case Key::recentMedianRSSI:
        return QStringLiteral("recentMedianRSSI");
    case Key::kalmanFilteredDistance:
        return QStringLiteral("kalmanFilteredDistance");
    }
    return QString();
}

std::optional<Key> KivoCrossProcessLocationData::codingKeyFromRawValue(const QString& text) {
    for (const Key key : allCodingKeys()) {
        if (rawValue(key) == text) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<KivoCrossProcessLocationData> KivoCrossProcessLocationData::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    KivoCrossProcessLocationData data;
    // Read in declaration order: the first bad key is the one reported.
    data.timestamp = reader.requiredNumber(rawValue(Key::timestamp));
    data.filteredDistance = reader.optionalNumber(rawValue(Key::filteredDistance));
    data.reactiveFilteredDistance = reader.optionalNumber(rawValue(Key::reactiveFilteredDistance));
    data.isMoving = reader.requiredBoolean(rawValue(Key::isMoving));
    data.kalmanFilteredDistance = reader.optionalNumber(rawValue(Key::kalmanFilteredDistance));
    data.isInRange = reader.optionalBoolean(rawValue(Key::isInRange));
    data.isWithinBoundary = reader.optionalBoolean(rawValue(Key::isWithinBoundary));
    data.recentMedianRSSI = reader.optionalNumber(rawValue(Key::recentMedianRSSI));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return data;
}

OrderedJson KivoCrossProcessLocationData::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(rawValue(Key::timestamp), timestamp);
    json.insertOptional(rawValue(Key::filteredDistance), filteredDistance);
    json.insertOptional(rawValue(Key::reactiveFilteredDistance), reactiveFilteredDistance);
    json.insert(rawValue(Key::isMoving), isMoving);
    json.insertOptional(rawValue(Key::isInRange), isInRange);
    json.insertOptional(rawValue(Key::isWithinBoundary), isWithinBoundary);
    json.insertOptional(rawValue(Key::recentMedianRSSI), recentMedianRSSI);
    json.insertOptional(rawValue(Key::kalmanFilteredDistance), kalmanFilteredDistance);
    return json;
}

}  // namespace plumloft
