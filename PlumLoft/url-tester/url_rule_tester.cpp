#include "PlumLoft/url-tester/url_rule_tester.h"

#include <algorithm>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/url_matcher.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "PlumLoftMacCore/site_hosts.h"
#include "platform/foundation/text.h"

namespace plumloft {

namespace {

RuleWithGroup entryFor(const RizovOdurivInstance& group, int position, MatchedSiteInfo rule, bool adult) {
    return {std::move(rule), testerGroupName(group), position, group.isActiveNow(), adult};
}

MatchedSiteInfo adultRule(const QString& domain) {
    MatchedSiteInfo rule;
    rule.id = QStringLiteral("adult:") + domain;
    rule.ruleType = URLRuleType::contains;
    rule.pattern = domain;
    rule.action = RuleAction::block;
    return rule;
}

}  // namespace

QString testerGroupName(const RizovOdurivInstance& group) {
    const QString trimmed = text::trimmed(group.groupName);
    return trimmed.isEmpty() ? group.defaultName() : trimmed;
}

const RuleWithGroup* URLTestResults::groupOfMatch(size_t position) const {
    if (position >= matchGroups.size() || matchGroups[position] >= allEnabledRulesWithGroups.size()) {
        return nullptr;
    }
    return &allEnabledRulesWithGroups[matchGroups[position]];
}

bool URLRuleTester::hasEnabledRules() const {
    const auto& groups = rizovOdurivState_.rizovOdurivInstances.get();
    const bool anyRule = std::any_of(groups.begin(), groups.end(), [](const RizovOdurivInstance& group) {
        return !group.isDisabled && (!group.customSites.empty() || group.bool1);
    });
    return anyRule || !rizovOdurivState_.decisionServices().kivo.kivos().empty();
}

std::vector<RuleWithGroup> URLRuleTester::allEnabledRulesWithGroups() const {
    std::vector<RuleWithGroup> candidates;
    const auto& groups = rizovOdurivState_.rizovOdurivInstances.get();
    for (size_t position = 0; position < groups.size(); ++position) {
        const RizovOdurivInstance& group = groups[position];
        if (group.isDisabled) {
            continue;
        }
        const QString name = testerGroupName(group);
        const bool active = group.isActiveNow();
        for (const MatchedSiteInfo& rule : group.customSites) {
            candidates.push_back({rule, name, static_cast<int>(position), active, false});
        }
    }
    return candidates;
}

std::vector<RuleWithGroup> URLRuleTester::adultMatches(const QString& address) const {
    std::vector<RuleWithGroup> found;
    const auto& groups = rizovOdurivState_.rizovOdurivInstances.get();
    std::optional<std::optional<QString>> domain;  // worked out once, for the first group that asks
    for (size_t position = 0; position < groups.size(); ++position) {
        const RizovOdurivInstance& group = groups[position];
        if (group.isDisabled || !group.bool1) {
            continue;
        }
        if (!domain) {
            domain.emplace();
            const std::optional<QString> host = SiteHosts::host(address);
            const AdultSiteList* list = host ? rizovOdurivState_.decisionServices().adultSites() : nullptr;
            if (list) {
                *domain = list->matchingDomain(*host);
            }
        }
        if (!*domain) {
            return found;
        }
        found.push_back(entryFor(group, static_cast<int>(position), adultRule(**domain), true));
    }
    return found;
}

std::optional<WhitelistGroupInfo> URLRuleTester::enabledWhitelistGroup() const {
    const auto& groups = rizovOdurivState_.rizovOdurivInstances.get();
    for (size_t position = 0; position < groups.size(); ++position) {
        const RizovOdurivInstance& group = groups[position];
        if (!group.isDisabled && group.bool9) {
            return WhitelistGroupInfo{static_cast<int>(position), group, testerGroupName(group), group.isActiveNow()};
        }
    }
    return std::nullopt;
}

std::optional<URLTestResults> URLRuleTester::test(const QString& address) const {
    if (address.isEmpty()) {
        return std::nullopt;
    }
    URLTestResults results;
    results.allEnabledRulesWithGroups = adultMatches(address);
    const size_t adultCount = results.allEnabledRulesWithGroups.size();
    std::vector<RuleWithGroup> candidates = allEnabledRulesWithGroups();

    struct Scored {
        size_t entry;
        qint64 score;
    };
    std::vector<Scored> matched;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (URLMatcher::matches(candidates[i].rule, address)) {
            matched.push_back({adultCount + i, URLMatcher::ruleScore(candidates[i].rule)});
        }
    }
    std::stable_sort(matched.begin(), matched.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });

    results.allEnabledRulesWithGroups.insert(results.allEnabledRulesWithGroups.end(), std::make_move_iterator(candidates.begin()),
                                             std::make_move_iterator(candidates.end()));
    for (size_t i = 0; i < adultCount; ++i) {
        results.matchGroups.push_back(i);
    }
    for (const Scored& match : matched) {
        results.matchGroups.push_back(match.entry);
    }
    for (size_t entry : results.matchGroups) {
        results.matchingRules.push_back(results.allEnabledRulesWithGroups[entry].rule);
    }
    if (!results.matchGroups.empty()) {
        results.winningRuleGroup = results.allEnabledRulesWithGroups[results.matchGroups.front()];
        results.winningRule = results.winningRuleGroup->rule;
    }
    results.enabledWhitelistGroup = enabledWhitelistGroup();
    if (const std::optional<PauseConfig> config = rizovOdurivState_.kivoBlockingConfig(address)) {
        results.kivoVerdict =
            KivoTestVerdict{config->message.isEmpty() ? QStringLiteral("Kivo") : config->message, config->patternURL};
    }
    return results;
}

}  // namespace plumloft
