#include "PlumLoft/model/record_json.h"

namespace plumloft::record_json {
namespace {

QString numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

}  // namespace

void readBools(json::Reader& reader, std::initializer_list<bool*> fields, bool required) {
    int n = 1;
    for (bool* field : fields) {
        const QString key = numbered("bool", n++);
        *field = required ? reader.requiredBoolean(key) : reader.boolean(key, *field);
    }
}

void readInts(json::Reader& reader, std::initializer_list<qint64*> fields, bool required) {
    int n = 1;
    for (qint64* field : fields) {
        const QString key = numbered("int", n++);
        *field = required ? reader.requiredInt64(key) : reader.int64(key, *field);
    }
}

void readStrings(json::Reader& reader, std::initializer_list<QString*> fields, bool required) {
    int n = 1;
    for (QString* field : fields) {
        const QString key = numbered("string", n++);
        *field = required ? reader.requiredString(key) : reader.string(key, *field);
    }
}

void writeBools(QJsonObject& object, std::initializer_list<bool> values) {
    int n = 1;
    for (bool value : values) {
        object.insert(numbered("bool", n++), value);
    }
}

void writeInts(QJsonObject& object, std::initializer_list<qint64> values) {
    int n = 1;
    for (qint64 value : values) {
        object.insert(numbered("int", n++), value);
    }
}

void writeStrings(QJsonObject& object, std::initializer_list<QString> values) {
    int n = 1;
    for (const QString& value : values) {
        object.insert(numbered("string", n++), value);
    }
}

bool setError(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
    return false;
}

}  // namespace plumloft::record_json
