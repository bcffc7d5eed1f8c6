#include "PlumLoft/cloud/kivo_document_fields.h"

#include <QJsonArray>
#include <cmath>

#include "platform/cloud/document_value.h"
#include "platform/foundation/json.h"

namespace plumloft::kivofields {

using documentvalue::Kind;
using documentvalue::kindOf;

namespace {

// The field's value when it holds the kind asked for.
std::optional<QVariant> typed(const QVariantMap& fields, const QString& key, Kind kind) {
    QVariant value = fields.value(key);
    if (kindOf(value) != kind) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<QString> string(const QVariantMap& fields, const QString& key) {
    const auto value = typed(fields, key, Kind::string);
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<qint64> integer(const QVariantMap& fields, const QString& key) {
    const auto value = typed(fields, key, Kind::integer);
    return value ? std::optional(value->toLongLong()) : std::nullopt;
}

std::optional<bool> boolean(const QVariantMap& fields, const QString& key) {
    const auto value = typed(fields, key, Kind::boolean);
    return value ? std::optional(value->toBool()) : std::nullopt;
}

std::optional<QVariantMap> map(const QVariantMap& fields, const QString& key) {
    const auto value = typed(fields, key, Kind::map);
    return value ? std::optional(value->toMap()) : std::nullopt;
}

std::optional<QVariantList> list(const QVariantMap& fields, const QString& key) {
    const auto value = typed(fields, key, Kind::array);
    return value ? std::optional(value->toList()) : std::nullopt;
}

std::optional<std::vector<QString>> strings(const QVariantMap& fields, const QString& key) {
    const auto elements = list(fields, key);
    if (!elements) {
        return std::nullopt;
    }
    std::vector<QString> result;
    result.reserve(elements->size());
    for (const QVariant& element : *elements) {
        if (kindOf(element) != Kind::string) {
            return std::nullopt;
        }
        result.push_back(element.toString());
    }
    return result;
}

std::optional<qint64> cloudIntValue(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::integer:
        return value.toLongLong();
    case Kind::number: {
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || number < -9.2233720368547758e18 || number >= 9.2233720368547758e18) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QJsonValue> jsonValue(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::null:
        return QJsonValue(QJsonValue::Null);
    case Kind::boolean:
        return QJsonValue(value.toBool());
    case Kind::integer:
        return QJsonValue(value.toLongLong());
    case Kind::number: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            return std::nullopt;
        }
        return QJsonValue(number);
    }
    case Kind::string:
        return QJsonValue(value.toString());
    case Kind::array: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            const auto converted = jsonValue(element);
            if (!converted) {
                return std::nullopt;
            }
            array.append(*converted);
        }
        return QJsonValue(array);
    }
    case Kind::map: {
        const auto object = jsonObject(value.toMap());
        if (!object) {
            return std::nullopt;
        }
        return QJsonValue(*object);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QJsonObject> jsonObject(const QVariantMap& fields) {
    QJsonObject object;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const auto converted = jsonValue(it.value());
        if (!converted) {
            return std::nullopt;
        }
        object.insert(it.key(), *converted);
    }
    return object;
}

QVariant documentValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        if (const auto whole = json::toInt64(value)) {
            return *whole;
        }
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& element : value.toArray()) {
            list.append(documentValue(element));
        }
        return list;
    }
    case QJsonValue::Object:
        return documentFields(value.toObject());
    default:
        return QVariant::fromValue(nullptr);
    }
}

QVariantMap documentFields(const QJsonObject& object) {
    QVariantMap fields;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        fields.insert(it.key(), documentValue(it.value()));
    }
    return fields;
}

}  // namespace plumloft::kivofields
