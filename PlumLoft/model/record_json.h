#pragma once

#include <QJsonObject>
#include <QString>
#include <initializer_list>
#include <optional>

#include "platform/foundation/json.h"

// Helpers shared by the group's record decoders: the numbered spare fields ("bool1", "int1", "string1", ...)
// that every stored record carries, and the frame of a decoder.
namespace plumloft::record_json {

// Reads "<prefix>1", "<prefix>2", ... into the fields in order. Required keys fail the reader when missing;
// optional ones keep the field's value.
void readBools(json::Reader& reader, std::initializer_list<bool*> fields, bool required);
void readInts(json::Reader& reader, std::initializer_list<qint64*> fields, bool required);
void readStrings(json::Reader& reader, std::initializer_list<QString*> fields, bool required);

void writeBools(QJsonObject& object, std::initializer_list<bool> values);
void writeInts(QJsonObject& object, std::initializer_list<qint64> values);
void writeStrings(QJsonObject& object, std::initializer_list<QString> values);

// Stores `message` in `error` when asked for; always false, so decoders can `return fail(...)`-style.
bool setError(QString* error, const QString& message);

// The common frame of a record decoder: the value must be an object, `fill` reads the fields into a new
// record, and the reader's first error (prefixed with `what`) fails the record.
template <typename Record, typename Fill>
std::optional<Record> decodeRecord(const QJsonValue& value, QString* error, const char* what, Fill fill) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("%1 is not an object").arg(QString::fromLatin1(what)));
        return std::nullopt;
    }
    json::Reader reader(value.toObject());
    Record record;
    fill(reader, record);
    if (!reader.ok()) {
        setError(error, QString::fromLatin1(what) + QStringLiteral(": ") + reader.error());
        return std::nullopt;
    }
    return record;
}

}  // namespace plumloft::record_json
