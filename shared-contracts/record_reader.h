#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/json.h"

namespace plumloft::records {

// Helpers for records that nest other records. Errors carry the path to the offending key
// ("packs[2].hints[0]: \"maxImpressions\" is not an integer"), and a failure anywhere fails the whole
// document: the json::Reader keeps the first error, so later keys cannot hide it.

// Whether the key holds a value to read (present and not null) while the reader is still whole; a missing
// key that is required fails the reader.
bool present(json::Reader& reader, const QString& key, bool required);

// The list under `key` of records T (each read by T::fromJson(object, &error)); missing or null gives an
// empty list, an element that is not an object (null included) or does not decode fails the reader.
template <typename T>
std::vector<T> readList(json::Reader& reader, const QString& key) {
    std::vector<T> out;
    if (!reader.ok()) {
        return out;
    }
    const QJsonArray array = reader.array(key);
    for (int i = 0; i < array.size(); ++i) {
        const QString path = QStringLiteral("%1[%2]").arg(key).arg(i);
        if (!array[i].isObject()) {
            reader.fail(QStringLiteral("%1 is not an object").arg(path));
            return {};
        }
        QString error;
        auto item = T::fromJson(array[i].toObject(), &error);
        if (!item) {
            reader.fail(QStringLiteral("%1: %2").arg(path, error));
            return {};
        }
        out.push_back(std::move(*item));
    }
    return out;
}

// A nested record under `key`; absent when missing or null (required ones fail the reader then).
template <typename T, typename... Args>
std::optional<T> readRecord(json::Reader& reader, const QString& key, bool required, Args&&... args) {
    if (!present(reader, key, required)) {
        return std::nullopt;
    }
    if (!reader.object().value(key).isObject()) {
        reader.fail(QStringLiteral("\"%1\" is not an object").arg(key));
        return std::nullopt;
    }
    QString error;
    auto value = T::fromJson(reader.object().value(key).toObject(), std::forward<Args>(args)..., &error);
    if (!value) {
        reader.fail(QStringLiteral("%1: %2").arg(key, error));
    }
    return value;
}

// An object of integers; a missing or null key gives an empty map unless required.
std::map<QString, qint64> readIntegerMap(json::Reader& reader, const QString& key, bool required);
// An object whose values are lists of strings.
std::map<QString, std::vector<QString>> readStringListMap(json::Reader& reader, const QString& key);

// Finishes a decode: hands the first error to the caller and tells whether the record is whole.
inline bool finish(const json::Reader& reader, QString* error) {
    if (!reader.ok() && error) {
        *error = reader.error();
    }
    return reader.ok();
}

}  // namespace plumloft::records
