#include "PlumLoft/blocking/rule_conflict_check.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/model/schedule.h"
#include "PlumLoft/model/url_matcher.h"
#include "platform/foundation/text.h"

namespace plumloft::RuleConflictCheck {
namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Distinct patterns in the order they first appear.
std::vector<QString> distinctPatterns(const std::vector<const RizovOdurivInstance*>& groups) {
    std::vector<QString> patterns;
    std::set<QString> seen;
    for (const RizovOdurivInstance* group : groups) {
        for (const MatchedSiteInfo& rule : group->customSites) {
            if (seen.insert(rule.pattern).second) {
                patterns.push_back(rule.pattern);
            }
        }
    }
    return patterns;
}

bool isSmallerRepresentative(const QString& a, const QString& b) {
    const int lengthA = text::userPerceivedLength(a);
    const int lengthB = text::userPerceivedLength(b);
    if (lengthA != lengthB) {
        return lengthA < lengthB;
    }
    const bool schemeA = a.contains(QLatin1String("://"));
    const bool schemeB = b.contains(QLatin1String("://"));
    if (schemeA != schemeB) {
        return !schemeA;
    }
    return a < b;
}

int minuteOfDay(const SpecificTime& time) {
    const SpecificTime normalized = normalizedTimeOfDay(time.hour, time.minute);
    return static_cast<int>(normalized.hour * 60 + normalized.minute);
}

// Rules of one group that match a pattern, with their scores, found once per pattern for every group.
class PatternMatches {
public:
    explicit PatternMatches(const GroupsView& view) : view_(view) {}

    // Positions of the group's rules that match the pattern, ascending.
    const std::vector<size_t>& matching(const QString& pattern, size_t group) { return entry(pattern).matching[group]; }
    const RuleIndex::Best& best(const QString& pattern, size_t group) { return entry(pattern).best[group]; }

private:
    struct Entry {
        std::vector<std::vector<size_t>> matching;
        std::vector<RuleIndex::Best> best;
    };
    Entry& entry(const QString& pattern) {
        auto found = entries_.find(pattern);
        if (found != entries_.end()) {
            return found->second;
        }
        Entry computed;
        computed.matching.resize(view_.size());
        view_.ruleIndex().forEachMatch(pattern, [&](size_t group, size_t rule) { computed.matching[group].push_back(rule); });
        for (auto& rules : computed.matching) {
            std::sort(rules.begin(), rules.end());
            rules.erase(std::unique(rules.begin(), rules.end()), rules.end());
        }
        computed.best = view_.ruleIndex().bestMatches(pattern);
        return entries_.emplace(pattern, std::move(computed)).first->second;
    }

    const GroupsView& view_;
    std::map<QString, Entry> entries_;
};

std::vector<Conflict> conflictsInside(const GroupsView& view, size_t index, PatternMatches& matches) {
    const RizovOdurivInstance& group = view.group(index);
    std::vector<Conflict> conflicts;
    for (const QString& pattern : distinctPatterns({&group})) {
        const std::vector<size_t>& rules = matches.matching(pattern, index);
        for (size_t i = 0; i < rules.size(); ++i) {
            for (size_t j = i + 1; j < rules.size(); ++j) {
                const MatchedSiteInfo& earlier = group.customSites[rules[i]];
                const MatchedSiteInfo& later = group.customSites[rules[j]];
                if (earlier.action != later.action && URLMatcher::ruleScore(earlier) == URLMatcher::ruleScore(later)) {
                    conflicts.push_back({pattern, earlier, later});
                }
            }
        }
    }
    return conflicts;
}

}  // namespace

QString groupLabel(const RizovOdurivInstance& group, size_t position) {
    return group.groupName.isEmpty() ? QStringLiteral("Group #") + QString::number(position + 1) : group.groupName;
}

QString listText(const std::vector<Conflict>& conflicts) {
    std::vector<QString> patterns;
    for (const Conflict& conflict : conflicts) {
        patterns.push_back(conflict.first.pattern);
        patterns.push_back(conflict.second.pattern);
    }
    if (patterns.empty()) {
        return QStringLiteral("unknown");
    }
    QString representative = patterns.front();
    for (const QString& pattern : patterns) {
        if (isSmallerRepresentative(pattern, representative)) {
            representative = pattern;
        }
    }
    const size_t distinct = std::set<QString>(patterns.begin(), patterns.end()).size();
    if (distinct < 2) {
        return representative;
    }
    return representative + QStringLiteral(" and ") + QString::number(distinct - 1) + QStringLiteral(" other") +
           (distinct == 2 ? QString() : QStringLiteral("s"));
}

QString message(const GroupsView& view) {
    QString text;
    PatternMatches matches(view);
    for (size_t g = 0; g < view.size(); ++g) {
        if (view.group(g).isDisabled) {
            continue;
        }
        const auto conflicts = conflictsInside(view, g, matches);
        if (!conflicts.empty()) {
            text += QStringLiteral("\n⚠️ ") + groupLabel(view.group(g), g) +
                    QStringLiteral(" has conflicting allow/block rules for ") + listText(conflicts) + QLatin1Char('.');
        }
    }
    for (size_t a = 0; a < view.size(); ++a) {
        const RizovOdurivInstance& first = view.group(a);
        if (first.isDisabled) {
            continue;
        }
        for (size_t b = a + 1; b < view.size(); ++b) {
            const RizovOdurivInstance& second = view.group(b);
            if (second.isDisabled) {
                continue;
            }
            const bool commonApps = std::any_of(first.apps.begin(), first.apps.end(), [&](const BlockedAppInfo& app) {
                return std::any_of(second.apps.begin(), second.apps.end(),
                                   [&](const BlockedAppInfo& other) { return other.appBundle == app.appBundle; });
            });
            std::vector<Conflict> conflicts;
            for (const QString& pattern : distinctPatterns({&first, &second})) {
                const RuleIndex::Best& bestA = matches.best(pattern, a);
                const RuleIndex::Best& bestB = matches.best(pattern, b);
                if (bestA.rule < 0 || bestB.rule < 0 || bestA.score != bestB.score) {
                    continue;
                }
                const MatchedSiteInfo& ruleA = first.customSites[static_cast<size_t>(bestA.rule)];
                const MatchedSiteInfo& ruleB = second.customSites[static_cast<size_t>(bestB.rule)];
                if (ruleA.action != ruleB.action) {
                    conflicts.push_back({pattern, ruleA, ruleB});
                }
            }
            const bool timesOverlap = minuteOfDay(first.schedule.startTime) < minuteOfDay(second.schedule.endTime) &&
                                      minuteOfDay(second.schedule.startTime) < minuteOfDay(first.schedule.endTime);
            QStringList days;
            for (size_t i = 0; i < first.schedule.daysActive.size(); ++i) {
                if (first.schedule.daysActive[i] && i < second.schedule.daysActive.size() && second.schedule.daysActive[i]) {
                    days << (i < 7 ? QString::fromLatin1(kDayNames[i]) : QString());
                }
            }
            if (!timesOverlap || days.isEmpty() || (!commonApps && conflicts.empty())) {
                continue;
            }
            text += QStringLiteral("\n⚠️ ") + groupLabel(first, a) + QStringLiteral(" conflicts with ") +
                    groupLabel(second, b) + QStringLiteral(" on ") + days.join(QStringLiteral(", ")) + QLatin1Char('.');
            if (commonApps) {
                text += QStringLiteral(" Common apps detected.");
            }
            if (!conflicts.empty()) {
                text += QStringLiteral(" Rule conflicts: ") + listText(conflicts) + QLatin1Char('.');
            }
        }
    }
    return text;
}

}  // namespace plumloft::RuleConflictCheck
