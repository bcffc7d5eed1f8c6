#pragma once

#include <QJsonValue>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/json.h"
#include "shared-contracts/ordered_json.h"

namespace plumloft {

// How dates travel in a JSON document. The records fix none: whoever writes or reads them chooses, and the
// two sides of one exchange choose the same.
enum class JsonDateStrategy {
    secondsSinceReferenceDate,  // seconds since 2001-01-01, the stored form of our own documents
    secondsSince1970,           // the cloud documents' form
    millisecondsSince1970,
    iso8601,  // "2024-03-20T09:30:00Z"
};

OrderedJson encodeDate(Date date, JsonDateStrategy strategy);
// Absent when the value has the wrong JSON type or does not read as a date.
std::optional<Date> decodeDate(const QJsonValue& value, JsonDateStrategy strategy);
// The date under `key`: absent when missing or null (a required one then fails the reader), and a value that
// is not a date fails the reader.
std::optional<Date> readDate(json::Reader& reader, const QString& key, JsonDateStrategy strategy, bool required);

}  // namespace plumloft
