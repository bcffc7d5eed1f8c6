#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/ordered_json.h"
#include "shared-contracts/social_site_rule_pack.h"

namespace plumloft {

// The remotely delivered configuration of the in-app social browser: one rule pack per site it can host.
// A malformed value anywhere fails the whole document; there is no partial result.
struct SocialRulePacksConfig {
    qint64 schemaVersion = 1;
    qint64 configVersion = 0;
    std::vector<SocialSiteRulePack> packs;

    static std::optional<SocialRulePacksConfig> fromJson(const QJsonObject& object, QString* error = nullptr);
    static std::optional<SocialRulePacksConfig> fromJsonText(const QByteArray& text, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialRulePacksConfig& a, const SocialRulePacksConfig& b) = default;
};

}  // namespace plumloft
