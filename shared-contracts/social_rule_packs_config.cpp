#include "shared-contracts/social_rule_packs_config.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialRulePacksConfig> SocialRulePacksConfig::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialRulePacksConfig config;
    config.schemaVersion = reader.int64(QStringLiteral("schemaVersion"), 1);
    config.configVersion = reader.int64(QStringLiteral("configVersion"));
    config.packs = records::readList<SocialSiteRulePack>(reader, QStringLiteral("packs"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return config;
}

std::optional<SocialRulePacksConfig> SocialRulePacksConfig::fromJsonText(const QByteArray& text, QString* error) {
    const auto object = json::parseObject(text, error);
    if (!object) {
        return std::nullopt;
    }
    return fromJson(*object, error);
}

OrderedJson SocialRulePacksConfig::toJson() const {
    return OrderedJson::object()
        .insert(QStringLiteral("schemaVersion"), schemaVersion)
        .insert(QStringLiteral("configVersion"), configVersion)
        .insert(QStringLiteral("packs"), OrderedJson::arrayOf(packs));
}

}  // namespace plumloft
