#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

// Tolerant readers of document fields, and the passage between document values and plain JSON that the Kivo
// documents' settings and interval lists take. A field counts as present only when it holds the expected type.
namespace plumloft::kivofields {

std::optional<QString> string(const QVariantMap& fields, const QString& key);
// A whole number stored as one (not a fraction, not a flag).
std::optional<qint64> integer(const QVariantMap& fields, const QString& key);
std::optional<bool> boolean(const QVariantMap& fields, const QString& key);
std::optional<QVariantMap> map(const QVariantMap& fields, const QString& key);
// An array whose every element is a string; anything else is absent.
std::optional<std::vector<QString>> strings(const QVariantMap& fields, const QString& key);
std::optional<QVariantList> list(const QVariantMap& fields, const QString& key);

// A time or count of a focus session: a whole number as it is, a finite fraction cut toward zero (absent outside
// the 64-bit range); a flag, a text or anything else is absent.
std::optional<qint64> cloudIntValue(const QVariant& value);

// The JSON form of document values; absent when a value has none (bytes, time stamps, transforms, a number that
// is not finite).
std::optional<QJsonValue> jsonValue(const QVariant& value);
std::optional<QJsonObject> jsonObject(const QVariantMap& fields);
// Document values of JSON: whole numbers as 64-bit integers, other numbers as doubles.
QVariant documentValue(const QJsonValue& value);
QVariantMap documentFields(const QJsonObject& object);

}  // namespace plumloft::kivofields
