#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft::json {

// Reads the fields of one JSON object into a record. A missing key or null gives the caller's default; a
// value of the wrong type (or a required key that is missing) marks the reader failed and keeps the first
// error, so a decoder can read every field and check `ok()` once.
class Reader {
public:
    explicit Reader(const QJsonObject& object) : object_(object) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    const QJsonObject& object() const { return object_; }
    // Present and not null.
    bool has(const QString& key) const;
    void fail(const QString& message);

    bool boolean(const QString& key, bool fallback = false);
    // Integers must be whole numbers that fit; 64-bit values are exact.
    qint64 int64(const QString& key, qint64 fallback = 0);
    int int32(const QString& key, int fallback = 0);
    double number(const QString& key, double fallback = 0);
    QString string(const QString& key, const QString& fallback = {});
    QJsonArray array(const QString& key);
    QJsonObject object(const QString& key);
    // Seconds since 2001-01-01, the stored form of instants.
    Date referenceDate(const QString& key, Date fallback);
    // Seconds since 1970.
    Date unixDate(const QString& key, Date fallback);

    std::optional<bool> optionalBoolean(const QString& key);
    std::optional<qint64> optionalInt64(const QString& key);
    std::optional<double> optionalNumber(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    std::optional<QUuid> optionalUuid(const QString& key);
    std::optional<Date> optionalReferenceDate(const QString& key);
    std::optional<Date> optionalUnixDate(const QString& key);
    std::vector<QString> stringArray(const QString& key);

    // Required fields: a missing key or null fails the reader.
    bool requiredBoolean(const QString& key);
    qint64 requiredInt64(const QString& key);
    double requiredNumber(const QString& key);
    QString requiredString(const QString& key);
    QUuid requiredUuid(const QString& key);

private:
    bool require(const QString& key);
    const QJsonObject object_;
    QString error_;
};

// Whole-number view of a JSON value; absent for fractions, non-numbers and values out of range.
std::optional<qint64> toInt64(const QJsonValue& value);

// Writes `value` under `key` when present; absent optionals are omitted.
template <typename T>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value) {
    if (value) {
        object.insert(key, QJsonValue(*value));
    }
}
inline QJsonValue referenceDateValue(Date date) {
    return QJsonValue(date.timeIntervalSinceReferenceDate());
}

// Parses a document whose top level must be an object (or array); the error text names the offset.
std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString* error = nullptr);
std::optional<QJsonArray> parseArray(const QByteArray& bytes, QString* error = nullptr);
QByteArray compact(const QJsonObject& object);
QByteArray compact(const QJsonArray& array);

}  // namespace plumloft::json
