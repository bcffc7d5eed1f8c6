#include "shared-core/rule_fingerprint.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {
namespace {

OrderedJson integerObject(const std::map<QString, qint64>& values) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [key, value] : values) {
        object.insert(key, value);
    }
    return object;
}

}  // namespace

std::optional<RuleGroupPrint> RuleGroupPrint::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    RuleGroupPrint print;
    print.mode = reader.requiredString(QStringLiteral("mode"));
    print.fields = records::readIntegerMap(reader, QStringLiteral("fields"), true);
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return print;
}

OrderedJson RuleGroupPrint::toJson() const {
    return OrderedJson::object().insert(QStringLiteral("mode"), mode).insert(QStringLiteral("fields"), integerObject(fields));
}

std::optional<RuleFingerprint> RuleFingerprint::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    RuleFingerprint fingerprint;
    fingerprint.schema = reader.requiredInt64(QStringLiteral("schema"));
    records::present(reader, QStringLiteral("groups"), true);
    const QJsonObject groups = reader.object(QStringLiteral("groups"));
    for (auto it = groups.begin(); it != groups.end() && reader.ok(); ++it) {
        if (!it.value().isObject()) {
            reader.fail(QStringLiteral("groups.%1 is not an object").arg(it.key()));
            break;
        }
        QString groupError;
        const auto group = RuleGroupPrint::fromJson(it.value().toObject(), &groupError);
        if (!group) {
            reader.fail(QStringLiteral("groups.%1: %2").arg(it.key(), groupError));
            break;
        }
        fingerprint.groups.emplace(it.key(), *group);
    }
    fingerprint.globals = records::readIntegerMap(reader, QStringLiteral("globals"), true);
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return fingerprint;
}

OrderedJson RuleFingerprint::toJson() const {
    OrderedJson groupObject = OrderedJson::object();
    for (const auto& [key, group] : groups) {
        groupObject.insert(key, group.toJson());
    }
    return OrderedJson::object()
        .insert(QStringLiteral("schema"), schema)
        .insert(QStringLiteral("groups"), groupObject)
        .insert(QStringLiteral("globals"), integerObject(globals));
}

}  // namespace plumloft
