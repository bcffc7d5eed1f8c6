#pragma once

#include <QString>
#include <array>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"

namespace plumloft {

// The texts both designs' rule editors and rule rows show for match types and actions, and the example sites
// their help panels name.
namespace RuleTexts {

// The sites the examples and placeholders name.
inline constexpr char kVideoSiteHost[] = "youtube.com";
inline constexpr char kEncyclopediaHost[] = "wikipedia.org";
inline constexpr char kDiscussionSiteHost[] = "reddit.com";
inline constexpr char kSocialNetworkName[] = "Facebook";
inline constexpr char kSocialNetworkHost[] = "facebook.com";
inline constexpr char kProfessionalNetworkHost[] = "linkedin.com";

// The match types a rule editor offers, in this order.
inline constexpr std::array<URLRuleType, 2> advancedRuleTypes = {URLRuleType::contains, URLRuleType::specific};
bool isAdvancedRuleType(URLRuleType type);

// The redesign's choice labels: "Website or text", "Specific page"; the other types by their row labels.
QString choiceLabel(URLRuleType type);
// The older design's labels, also those of its rule rows: "Website or Text Match", "Specific Page", "Exact URL",
// "Starts With", "Ends With", "Any Site Not Allowed".
QString rowLabel(URLRuleType type);
// What a match type matches, shown under the choice.
QString ruleTypeDescription(URLRuleType type);
// The note under a match type's examples; empty for the types without examples.
QString ruleTypeExampleNote(URLRuleType type);
// "Block", "Allow".
QString actionLabel(RuleAction action);

// The example rows of the help panels (fresh ids each time; nothing stores them).
std::vector<MatchedSiteInfo> howRulesCombineExamples();
std::vector<MatchedSiteInfo> highPriorityExamples();
// The closing texts of those panels in the redesign.
QString howRulesCombineText();
QString highPriorityExampleText();

// The fixed "All sites" row of an allow-list group: what no allow rule matches is blocked.
MatchedSiteInfo allSitesRule();

}  // namespace RuleTexts
}  // namespace plumloft
