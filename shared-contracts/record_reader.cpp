#include "shared-contracts/record_reader.h"

namespace plumloft::records {

bool present(json::Reader& reader, const QString& key, bool required) {
    if (!reader.ok()) {
        return false;
    }
    if (!reader.has(key)) {
        if (required) {
            reader.fail(QStringLiteral("missing \"%1\"").arg(key));
        }
        return false;
    }
    return true;
}

std::map<QString, qint64> readIntegerMap(json::Reader& reader, const QString& key, bool required) {
    std::map<QString, qint64> out;
    if (!present(reader, key, required)) {
        return out;
    }
    const QJsonObject object = reader.object(key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto value = json::toInt64(it.value());
        if (!value) {
            reader.fail(QStringLiteral("\"%1.%2\" is not an integer").arg(key, it.key()));
            return {};
        }
        out.emplace(it.key(), *value);
    }
    return out;
}

std::map<QString, std::vector<QString>> readStringListMap(json::Reader& reader, const QString& key) {
    std::map<QString, std::vector<QString>> out;
    if (!reader.ok()) {
        return out;
    }
    const QJsonObject object = reader.object(key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray()) {
            reader.fail(QStringLiteral("\"%1.%2\" is not an array").arg(key, it.key()));
            return {};
        }
        std::vector<QString> list;
        for (const QJsonValue& item : it.value().toArray()) {
            if (!item.isString()) {
                reader.fail(QStringLiteral("\"%1.%2\" holds a non-string").arg(key, it.key()));
                return {};
            }
            list.push_back(item.toString());
        }
        out.emplace(it.key(), std::move(list));
    }
    return out;
}

}  // namespace plumloft::records
