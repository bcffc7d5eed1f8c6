#pragma once

#include <QString>
#include <QVarLengthArray>
#include <optional>
#include <vector>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/blocking/priority_rule_match.h"
#include "PlumLoft/browser/pause_config.h"
#include "platform/foundation/calendar.h"

namespace plumloft {

class AdultSiteList;
class Defaults;
class KivoMac;
class SignInFlow;

// The outside answers a website decision asks for; each is safe to ask from any thread.
struct DecisionServices {
    KivoMac& kivo;
    SignInFlow& signIn;
    // Holds "quickDisableKivosEnabled".
    Defaults& suite;
    // The adult-site list, or null when it is not available.
    const AdultSiteList* (*adultSites)();

    // The shared instances.
    static DecisionServices standard();
};

// Reasons an address is never paused or blocked.
namespace SkipReason {
inline constexpr char ownPage[] = "PlumLoft URL";
inline constexpr char newTabPage[] = "Browser new tab page";
inline constexpr char signInPage[] = "Sign-in page";
}  // namespace SkipReason

// A browser's own start and new-tab pages, by the lower-cased address's beginning.
bool isBrowserNewTabPage(const QString& address);

// One website decision: whether a pause or block screen is due for an address, from one engine snapshot at one
// moment. In order: addresses never blocked, the Kivo verdict, quick disable, the adult-site block, the rule
// search over the active groups in priority order, an allow winner, a nearby Kivo sparing a non-strict group,
// and the configuration of the winning block rule.
//
// Rule search: a strict time window of a group that blocks the address shuts every other group out and makes
// unlocks irrelevant; otherwise the most specific matching rule over all active groups wins (ties to the group
// earlier in priority order: strict, then block-after-goal, then list position), and an open unlock of any
// matching rule makes the address allowed. Holds only references; make one per decision, on any thread.
class WebsiteDecision {
public:
    WebsiteDecision(const EngineSnapshot& snapshot, const DecisionServices& services, Date now, Calendar calendar);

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
    // A match found inside the snapshot, before it is turned into a PriorityRuleMatch. A rule of a group's list
    // is referred to, not copied: most matches lose to another group's.
    struct Found {
        size_t group = 0;
        QString opensKey;
        // The group's rule, or none for a made-up one (an allow-list group's "every other site", an adult site).
        const MatchedSiteInfo* listRule = nullptr;
        std::optional<MatchedSiteInfo> madeRule;
        qint64 specificity = 0;
        RuleAction action = RuleAction::block;
        bool isAllowListRule = false;

        const MatchedSiteInfo& rule() const { return listRule ? *listRule : *madeRule; }
    };
    // Enough for the usual number of groups without touching the heap.
    static constexpr qsizetype kInlineGroups = 32;
    using ActiveGroups = QVarLengthArray<size_t, kInlineGroups>;

    // The group's winning rule for the address of the current question. Every group's is found in one pass of
    // the index, at the first group asked; each public question that reaches the index starts afresh.
    const RuleIndex::Best& bestMatch(const QString& address, size_t group) {
        if (!hasBest_) {
            findBestMatches(address);
        }
        return best_[static_cast<qsizetype>(group)];
    }
    void findBestMatches(const QString& address);
    void activeGroupsInPriorityOrder(ActiveGroups& active);
    // Asked for every group of every decision: the answers are kept, and the keeping stays inline.
    bool isActive(size_t group) {
        if (active_[group] == 0) {
            active_[group] = groups_.isActive(group, now_, calendar_) ? 2 : 1;
        }
        return active_[group] == 2;
    }
    bool isStrict(size_t group) {
        if (strict_[group] == 0) {
            strict_[group] = groups_.isStrictBlocked(group, now_, calendar_) ? 2 : 1;
        }
        return strict_[group] == 2;
    }
    // The group's winning rule for the address, or its allow-list rule; none when neither applies.
    std::optional<Found> groupRuleMatch(const QString& address, size_t group);
    bool blocksStrictly(const QString& address, size_t group);
    std::optional<Found> adultSiteFound(const QString& address);
    std::optional<Found> findPriorityRule(const QString& address);
    std::optional<PauseConfig> pauseConfigFor(const Found& found);
    // `base` is GroupPauseValues::websiteBase of `group`.
    std::optional<PauseConfig> pauseConfigFor(const RizovOdurivInstance& group, const PauseConfig& base, const QString& opensKey,
                                              const QString& pattern, RuleAction action, bool strict);
    PriorityRuleMatch toMatch(const Found& found) const;

    const EngineSnapshot& snapshot_;
    const GroupsView& groups_;
    const DecisionServices& services_;
    const Date now_;
    const Calendar calendar_;
    // Worked out once per decision: activity and strictness per group (0 unknown, 1 no, 2 yes), best matches.
    QVarLengthArray<int8_t, kInlineGroups> active_;
    QVarLengthArray<int8_t, kInlineGroups> strict_;
    bool hasBest_ = false;
    QVarLengthArray<RuleIndex::Best, kInlineGroups> best_;
};

}  // namespace plumloft
