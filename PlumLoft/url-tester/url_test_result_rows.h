#pragma once

// The blocks the URL tester stacks for one answer: the winning rule with why it won, a Kivo verdict, the dimmed
// rows of lower-priority matches, the allow-list group's row, and the rule row they all draw with. Drawn from
// their inputs and the environment's AppConfig; none keeps state.

#include <QString>

#include "PlumLoft/model/matched_site_info.h"
#include "viewkit/view.h"

namespace plumloft {

struct KivoTestVerdict;
struct RuleWithGroup;
struct WhitelistGroupInfo;

// One website rule as the older group screens list it, read-only: a leading icon (the rule's own, or
// `leadingSymbol` when given), the pattern with its type label, a crown for a high-priority rule, the allow or
// block badge, in a hairline outline `height` high.
viewkit::View URLRuleRowView(const MatchedSiteInfo& rule, const QString& leadingSymbol = {}, double height = 40);
// The allow-list mode's row: every site not allowed.
viewkit::View URLRuleRowViewOffWhitelist();

// "Why this rule won: …": the adult-site sentence for an adult match, else the high-priority mark, the type and
// the pattern's length in user-perceived characters.
QString ruleExplanationText(const MatchedSiteInfo& rule, bool isAdultFullBlock);
// The rule a Kivo verdict is shown as: a contains rule on the matched site, or "All sites" when the Kivo blocks
// everything it does not allow.
MatchedSiteInfo kivoVerdictRule(const KivoTestVerdict& verdict);

viewkit::View WinningRuleView(const MatchedSiteInfo& rule, const RuleWithGroup* groupInfo);
viewkit::View KivoVerdictView(const KivoTestVerdict& verdict);
viewkit::View LowerPriorityRuleRowView(const MatchedSiteInfo& rule, const RuleWithGroup& groupInfo);
viewkit::View WhitelistRuleRowView(const WhitelistGroupInfo& whitelistGroup, bool isWinning);
// The group's name and whether it is active now.
viewkit::View RuleGroupInfoView(const QString& groupName, bool isActive);
viewkit::View RuleExplanationView(const MatchedSiteInfo& rule, bool isAdultFullBlock);

}  // namespace plumloft
