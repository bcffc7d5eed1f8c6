#include "platform/foundation/json.h"

#include <cmath>

#include "platform/foundation/uuid.h"

namespace plumloft::json {

std::optional<qint64> toInt64(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // Qt keeps integers parsed from text exactly; toInteger() reads them without passing through a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong || variant.typeId() == QMetaType::Int) {
        return variant.toLongLong();
    }
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) {
        return std::nullopt;
    }
    return static_cast<qint64>(d);
}

bool Reader::has(const QString& key) const {
    const auto it = object_.constFind(key);
    return it != object_.constEnd() && !it->isNull() && !it->isUndefined();
}

void Reader::fail(const QString& message) {
    if (error_.isEmpty()) {
        error_ = message;
    }
}

bool Reader::require(const QString& key) {
    if (has(key)) {
        return true;
    }
    fail(QStringLiteral("missing \"%1\"").arg(key));
    return false;
}

bool Reader::boolean(const QString& key, bool fallback) {
    return optionalBoolean(key).value_or(fallback);
}

qint64 Reader::int64(const QString& key, qint64 fallback) {
    return optionalInt64(key).value_or(fallback);
}

int Reader::int32(const QString& key, int fallback) {
    const auto value = optionalInt64(key);
    if (!value) {
        return fallback;
    }
    if (*value < INT32_MIN || *value > INT32_MAX) {
        fail(QStringLiteral("\"%1\" is out of range").arg(key));
        return fallback;
    }
    return static_cast<int>(*value);
}

double Reader::number(const QString& key, double fallback) {
    return optionalNumber(key).value_or(fallback);
}

QString Reader::string(const QString& key, const QString& fallback) {
    return optionalString(key).value_or(fallback);
}

QJsonArray Reader::array(const QString& key) {
    if (!has(key)) {
        return {};
    }
    const QJsonValue value = object_.value(key);
    if (!value.isArray()) {
        fail(QStringLiteral("\"%1\" is not an array").arg(key));
        return {};
    }
    return value.toArray();
}

QJsonObject Reader::object(const QString& key) {
    if (!has(key)) {
        return {};
    }
    const QJsonValue value = object_.value(key);
    if (!value.isObject()) {
        fail(QStringLiteral("\"%1\" is not an object").arg(key));
        return {};
    }
    return value.toObject();
}

Date Reader::referenceDate(const QString& key, Date fallback) {
    return optionalReferenceDate(key).value_or(fallback);
}

Date Reader::unixDate(const QString& key, Date fallback) {
    return optionalUnixDate(key).value_or(fallback);
}

std::optional<bool> Reader::optionalBoolean(const QString& key) {
    if (!has(key)) {
        return std::nullopt;
    }
    const QJsonValue value = object_.value(key);
    if (!value.isBool()) {
        fail(QStringLiteral("\"%1\" is not a Boolean").arg(key));
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<qint64> Reader::optionalInt64(const QString& key) {
    if (!has(key)) {
        return std::nullopt;
    }
    const auto value = toInt64(object_.value(key));
    if (!value) {
        fail(QStringLiteral("\"%1\" is not an integer").arg(key));
    }
    return value;
}

std::optional<double> Reader::optionalNumber(const QString& key) {
    if (!has(key)) {
        return std::nullopt;
    }
    const QJsonValue value = object_.value(key);
    if (!value.isDouble()) {
        fail(QStringLiteral("\"%1\" is not a number").arg(key));
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QString> Reader::optionalString(const QString& key) {
    if (!has(key)) {
        return std::nullopt;
    }
    const QJsonValue value = object_.value(key);
    if (!value.isString()) {
        fail(QStringLiteral("\"%1\" is not a string").arg(key));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QUuid> Reader::optionalUuid(const QString& key) {
    const auto text = optionalString(key);
    if (!text) {
        return std::nullopt;
    }
    const auto uuid = uuidFromString(*text);
    if (!uuid) {
        fail(QStringLiteral("\"%1\" is not a UUID").arg(key));
    }
    return uuid;
}

std::optional<Date> Reader::optionalReferenceDate(const QString& key) {
    const auto seconds = optionalNumber(key);
    if (!seconds) {
        return std::nullopt;
    }
    return Date::fromSecondsSinceReferenceDate(*seconds);
}

std::optional<Date> Reader::optionalUnixDate(const QString& key) {
    const auto seconds = optionalNumber(key);
    if (!seconds) {
        return std::nullopt;
    }
    return Date::fromSecondsSince1970(*seconds);
}

std::vector<QString> Reader::stringArray(const QString& key) {
    std::vector<QString> out;
    for (const QJsonValue& item : array(key)) {
        if (!item.isString()) {
            fail(QStringLiteral("\"%1\" holds a non-string").arg(key));
            return {};
        }
        out.push_back(item.toString());
    }
    return out;
}

bool Reader::requiredBoolean(const QString& key) {
    return require(key) ? boolean(key) : false;
}

qint64 Reader::requiredInt64(const QString& key) {
    return require(key) ? int64(key) : 0;
}

double Reader::requiredNumber(const QString& key) {
    return require(key) ? number(key) : 0;
}

QString Reader::requiredString(const QString& key) {
    return require(key) ? string(key) : QString();
}

QUuid Reader::requiredUuid(const QString& key) {
    return require(key) ? optionalUuid(key).value_or(QUuid()) : QUuid();
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) {
            *error = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        }
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (error) {
            *error = QStringLiteral("the top level is not an object");
        }
        return std::nullopt;
    }
    return document.object();
}

std::optional<QJsonArray> parseArray(const QByteArray& bytes, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) {
            *error = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        }
        return std::nullopt;
    }
    if (!document.isArray()) {
        if (error) {
            *error = QStringLiteral("the top level is not an array");
        }
        return std::nullopt;
    }
    return document.array();
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

}  // namespace plumloft::json
