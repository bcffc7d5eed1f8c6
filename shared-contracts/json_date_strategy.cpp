#include "shared-contracts/json_date_strategy.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "shared-contracts/record_reader.h"

namespace plumloft {
namespace {
constexpr double kFirstIsoSecond = -62135596800.0;  // 0001-01-01T00:00:00Z
constexpr double kLastIsoSecond = 253402300799.0;   // 9999-12-31T23:59:59Z
}  // namespace

OrderedJson encodeDate(Date date, JsonDateStrategy strategy) {
    switch (strategy) {
    case JsonDateStrategy::secondsSinceReferenceDate:
        return OrderedJson(date.timeIntervalSinceReferenceDate());
    case JsonDateStrategy::secondsSince1970:
        return OrderedJson(date.timeIntervalSince1970());
    case JsonDateStrategy::millisecondsSince1970:
        return OrderedJson(date.timeIntervalSince1970() * 1000.0);
    case JsonDateStrategy::iso8601: {
        // Whole seconds within the years 0001 to 9999, the range the text form holds. Any other instant
        // (not a number, infinite, or far out) stays a non-finite number, which JSON refuses to write, so
        // the record fails to encode instead of carrying a wrong or empty date.
        const double seconds = std::floor(date.timeIntervalSince1970());
        if (!(seconds >= kFirstIsoSecond && seconds <= kLastIsoSecond)) {
            return OrderedJson(std::numeric_limits<double>::quiet_NaN());
        }
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);  // written with "Z"
        return OrderedJson(utc.toString(Qt::ISODate));
    }
    }
    return OrderedJson();
}

std::optional<Date> decodeDate(const QJsonValue& value, JsonDateStrategy strategy) {
    switch (strategy) {
    case JsonDateStrategy::secondsSinceReferenceDate:
        return value.isDouble() ? std::optional<Date>(Date::fromSecondsSinceReferenceDate(value.toDouble())) : std::nullopt;
    case JsonDateStrategy::secondsSince1970:
        return value.isDouble() ? std::optional<Date>(Date::fromSecondsSince1970(value.toDouble())) : std::nullopt;
    case JsonDateStrategy::millisecondsSince1970:
        return value.isDouble() ? std::optional<Date>(Date::fromSecondsSince1970(value.toDouble() / 1000.0)) : std::nullopt;
    case JsonDateStrategy::iso8601: {
        if (!value.isString()) {
            return std::nullopt;
        }
        const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODate);
        // A text without a zone would be read in this machine's local time: refuse it rather than guess.
        if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime) {
            return std::nullopt;
        }
        return Date::fromSecondsSince1970(static_cast<double>(parsed.toMSecsSinceEpoch()) / 1000.0);
    }
    }
    return std::nullopt;
}

std::optional<Date> readDate(json::Reader& reader, const QString& key, JsonDateStrategy strategy, bool required) {
    if (!records::present(reader, key, required)) {
        return std::nullopt;
    }
    const auto date = decodeDate(reader.object().value(key), strategy);
    if (!date) {
        reader.fail(QStringLiteral("\"%1\" is not a date").arg(key));
    }
    return date;
}

}  // namespace plumloft
