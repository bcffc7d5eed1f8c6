#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/social_site_rule_pack.h"

namespace plumloft::ContentRuleListBuilder {

inline const QString identifierPrefix = QStringLiteral("pl-rules-");

// The web engine's content-blocker rule list for the pack's URL blocks and image blocking, as compact JSON
// with sorted keys and escaped slashes; absent when the pack blocks nothing.
std::optional<QString> rulesJSON(const SocialSiteRulePack& pack);
// "pl-rules-<id>-v<packVersion>-<fingerprint of the rules' inputs>": changes whenever a compiled list would.
QString ruleListIdentifier(const SocialSiteRulePack& pack);
// 64-bit FNV-1a over each text's UTF-8 bytes followed by a 0x1f separator, in lower-case hexadecimal
// without leading zeros. The separator keeps ["a", "bc"] apart from ["ab", "c"].
QString fingerprint(const std::vector<QString>& texts);

}  // namespace plumloft::ContentRuleListBuilder
