#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

class RizovOdurivState;

// A website rule with the group it sits in, as the tester shows it.
struct RuleWithGroup {
    MatchedSiteInfo rule;
    // The trimmed name, or the default name of a group whose name is blank.
    QString groupName;
    // Position in the engine's list, switched-off groups counted.
    int groupIndex = 0;
    // Shown only: a group outside its time windows still takes part.
    bool isCurrentlyActive = false;
    // A synthetic rule for a domain on the adult-site list.
    bool isAdultFullBlock = false;

    bool operator==(const RuleWithGroup&) const = default;
};

// The first enabled group in allow-list mode.
struct WhitelistGroupInfo {
    int index = 0;
    RizovOdurivInstance instance;
    QString groupName;
    bool isCurrentlyActive = false;
};

// An engaged Kivo that would block the address.
struct KivoTestVerdict {
    // "Kivo" when the Kivo has no name.
    QString kivoName;
    // The Kivo's site entry that matched; none when it blocks everything but its allowed sites.
    std::optional<QString> site;

    bool operator==(const KivoTestVerdict&) const = default;
};

struct URLTestResults {
    // Adult matches first (in group order), then the other matches by falling score, ties in candidate order.
    std::vector<MatchedSiteInfo> matchingRules;
    std::optional<MatchedSiteInfo> winningRule;
    std::optional<RuleWithGroup> winningRuleGroup;
    // Adult matches followed by every rule of every enabled group, matching or not; position i of the matches
    // corresponds to the entry `matchGroups[i]` indexes here.
    std::vector<RuleWithGroup> allEnabledRulesWithGroups;
    // For each entry of `matchingRules`, its entry in `allEnabledRulesWithGroups`. Adult matches of several groups
    // share one rule id, so rows find their group by position rather than by id.
    std::vector<size_t> matchGroups;
    std::optional<WhitelistGroupInfo> enabledWhitelistGroup;
    std::optional<KivoTestVerdict> kivoVerdict;

    // The group entry of the match at `position` of `matchingRules`.
    const RuleWithGroup* groupOfMatch(size_t position) const;
};

// Which website rules of which enabled groups match one address, and which of them wins. Every enabled group
// takes part whether it is active now or not, with its block and allow rules alike, so the user sees every rule
// that could apply; the Kivo verdict and the adult-site block are the engine's own. Reads the engine on the main
// thread and changes nothing; make one per question.
class URLRuleTester {
public:
    explicit URLRuleTester(const RizovOdurivState& engine) : rizovOdurivState_(engine) {}

    // Some enabled group has a rule or the adult-site block, or a Kivo is paired.
    bool hasEnabledRules() const;
    std::vector<RuleWithGroup> adultMatches(const QString& address) const;
    std::vector<RuleWithGroup> allEnabledRulesWithGroups() const;
    std::optional<WhitelistGroupInfo> enabledWhitelistGroup() const;
    // The address is taken exactly as given (no trimming, no scheme added); none for the empty text.
    std::optional<URLTestResults> test(const QString& address) const;

private:
    const RizovOdurivState& rizovOdurivState_;
};

// The group's name as the tester shows it.
QString testerGroupName(const RizovOdurivInstance& group);

}  // namespace plumloft
