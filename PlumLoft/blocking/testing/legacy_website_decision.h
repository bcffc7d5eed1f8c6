#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/blocking/priority_rule_match.h"
#include "PlumLoft/blocking/testing/legacy_rule_index.h"
#include "PlumLoft/blocking/website_decision.h"
#include "PlumLoft/browser/pause_config.h"
#include "platform/foundation/calendar.h"

namespace plumloft {

// The website decision as it was before it parsed the address once and matched without allocating, kept so
// that tests and the benchmark can hold the current decision against it on the same snapshot. It asks its own
// copy of the former rule index, built from the snapshot's groups.
//
// One website decision: whether a pause or block screen is due for an address, from one engine snapshot at one
// moment. In order: addresses never blocked, the Kivo verdict, quick disable, the adult-site block, the rule
// search over the active groups in priority order, an allow winner, a nearby Kivo sparing a non-strict group,
// and the configuration of the winning block rule.
//
// Rule search: a strict time window of a group that blocks the address shuts every other group out and makes
// unlocks irrelevant; otherwise the most specific matching rule over all active groups wins (ties to the group
// earlier in priority order: strict, then block-after-goal, then list position), and an open unlock of any
// matching rule makes the address allowed. Holds only references; make one per decision, on any thread.
class LegacyWebsiteDecision {
public:
    LegacyWebsiteDecision(const EngineSnapshot& snapshot, const LegacyRuleIndex& index, const DecisionServices& services,
                          Date now, Calendar calendar);

    std::optional<PauseConfig> blockingConfigFromSite(const QString& address);
    std::optional<QString> blockingSkipReason(const QString& address) const;
    // Quick disable is on and the shared key "quickDisableKivosEnabled" extends it to Kivos.
    bool quickDisableCoversKivos() const;
    std::optional<PauseConfig> kivoBlockingConfig(const QString& address);
    std::optional<PriorityRuleMatch> adultSiteMatch(const QString& address);
    std::optional<PriorityRuleMatch> findPriorityRuleForURL(const QString& address);
    // Whether an unlocked web application may stay open: no Kivo, adult-site or strict-window block applies.
    bool isSiteAllowed(const QString& address);
    std::optional<PauseConfig> pauseConfigForMatch(const PriorityRuleMatch& match);
    // Positions of the active groups, in priority order.
    std::vector<size_t> activeGroupsByPriority();

private:
    // A match found inside the snapshot, before it is turned into a PriorityRuleMatch.
    struct Found {
        size_t group = 0;
        QString opensKey;
        MatchedSiteInfo rule;
        qint64 specificity = 0;
        RuleAction action = RuleAction::block;
        bool isAllowListRule = false;
    };

    const std::vector<LegacyRuleIndex::Best>& bestMatches(const QString& address);
    bool isActive(size_t group);
    bool isStrict(size_t group);
    // The group's winning rule for the address, or its allow-list rule; none when neither applies.
    std::optional<Found> groupRuleMatch(const QString& address, size_t group);
    bool blocksStrictly(const QString& address, size_t group);
    std::optional<Found> adultSiteFound(const QString& address);
    std::optional<Found> findPriorityRule(const QString& address);
    std::optional<PauseConfig> pauseConfigFor(const Found& found);
    std::optional<PauseConfig> pauseConfigFor(const RizovOdurivInstance& group, const QString& groupId, const QString& opensKey,
                                              const QString& pattern, RuleAction action, bool strict);
    PriorityRuleMatch toMatch(const Found& found) const;

    const EngineSnapshot& snapshot_;
    const GroupsView& groups_;
    const LegacyRuleIndex& index_;
    const DecisionServices& services_;
    const Date now_;
    const Calendar calendar_;
    // Worked out once per decision: activity and strictness per group (0 unknown, 1 no, 2 yes), best matches.
    std::vector<int8_t> active_;
    std::vector<int8_t> strict_;
    QString bestAddress_;
    std::optional<std::vector<LegacyRuleIndex::Best>> best_;
};

}  // namespace plumloft
