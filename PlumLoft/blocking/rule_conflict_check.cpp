#include "PlumLoft/blocking/rule_conflict_check.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/model/schedule.h"
#include "PlumLoft/model/url_matcher.h"
#include "platform/foundation/text.h"

namespace plumloft::RuleConflictCheck {
namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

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

// Every group's distinct patterns, numbered, with the rules of each group that match each pattern and their
// scores, found once per pattern for every group. Numbers instead of texts keep the pairs of groups cheap.
class PatternMatches {
public:
    explicit PatternMatches(const GroupsView& view) : view_(view), patternsOf_(view.size()) {
        std::unordered_map<QString, size_t> numbers;
        for (size_t g = 0; g < view.size(); ++g) {
            ++pass_;
            for (const MatchedSiteInfo& rule : view.group(g).customSites) {
                const auto [it, added] = numbers.try_emplace(rule.pattern, patterns_.size());
                if (added) {
                    patterns_.push_back(rule.pattern);
                    marks_.push_back(0);
                }
                if (marks_[it->second] != pass_) {
                    marks_[it->second] = pass_;
                    patternsOf_[g].push_back(it->second);
                }
            }
        }
        entries_.resize(patterns_.size());
    }

    const QString& pattern(size_t number) const { return patterns_[number]; }
    // The group's distinct patterns in the order they first appear.
    const std::vector<size_t>& patternsOf(size_t group) const { return patternsOf_[group]; }
    // The distinct patterns of both groups, the first's in their order, then the second's that the first lacks.
    const std::vector<size_t>& patternsOf(size_t first, size_t second) {
        ++pass_;
        both_ = patternsOf_[first];
        for (size_t number : both_) {
            marks_[number] = pass_;
        }
        for (size_t number : patternsOf_[second]) {
            if (marks_[number] != pass_) {
                marks_[number] = pass_;
                both_.push_back(number);
            }
        }
        return both_;
    }

    // Positions of the group's rules that match the pattern, ascending.
    const std::vector<size_t>& matching(size_t number, size_t group) { return entry(number).matching[group]; }
    const RuleIndex::Best& best(size_t number, size_t group) { return entry(number).best[group]; }

private:
    struct Entry {
        std::vector<std::vector<size_t>> matching;
        std::vector<RuleIndex::Best> best;
    };
    Entry& entry(size_t number) {
        std::optional<Entry>& found = entries_[number];
        if (found) {
            return *found;
        }
        Entry& computed = found.emplace();
        computed.matching.resize(view_.size());
        view_.ruleIndex().forEachMatch(patterns_[number],
                                       [&](size_t group, size_t rule) { computed.matching[group].push_back(rule); });
        for (auto& rules : computed.matching) {
            std::sort(rules.begin(), rules.end());
            rules.erase(std::unique(rules.begin(), rules.end()), rules.end());
        }
        computed.best = view_.ruleIndex().bestMatches(patterns_[number]);
        return computed;
    }

    const GroupsView& view_;
    std::vector<QString> patterns_;
    std::vector<std::vector<size_t>> patternsOf_;
    std::vector<std::optional<Entry>> entries_;
    std::vector<size_t> marks_;
    size_t pass_ = 0;
    std::vector<size_t> both_;
};

std::vector<Conflict> conflictsInside(const GroupsView& view, size_t index, PatternMatches& matches) {
    const RizovOdurivInstance& group = view.group(index);
    std::vector<Conflict> conflicts;
    for (size_t number : matches.patternsOf(index)) {
        const std::vector<size_t>& rules = matches.matching(number, index);
        for (size_t i = 0; i < rules.size(); ++i) {
            for (size_t j = i + 1; j < rules.size(); ++j) {
                const MatchedSiteInfo& earlier = group.customSites[rules[i]];
                const MatchedSiteInfo& later = group.customSites[rules[j]];
                if (earlier.action != later.action && URLMatcher::ruleScore(earlier) == URLMatcher::ruleScore(later)) {
                    conflicts.push_back({matches.pattern(number), earlier, later});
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

bool sameFindings(const std::vector<RizovOdurivInstance>& before, const std::vector<RizovOdurivInstance>& after) {
    return std::equal(before.begin(), before.end(), after.begin(), after.end(),
                      [](const RizovOdurivInstance& a, const RizovOdurivInstance& b) {
                          return a.isDisabled == b.isDisabled && a.groupName == b.groupName && a.schedule == b.schedule &&
                                 a.apps == b.apps && a.customSites == b.customSites;
                      });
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
            // The schedules first: groups that are never on together cannot conflict, whatever their rules.
            const bool timesOverlap = minuteOfDay(first.schedule.startTime) < minuteOfDay(second.schedule.endTime) &&
                                      minuteOfDay(second.schedule.startTime) < minuteOfDay(first.schedule.endTime);
            QStringList days;
            for (size_t i = 0; i < first.schedule.daysActive.size(); ++i) {
                if (first.schedule.daysActive[i] && i < second.schedule.daysActive.size() && second.schedule.daysActive[i]) {
                    days << (i < 7 ? QString::fromLatin1(kDayNames[i]) : QString());
                }
            }
            if (!timesOverlap || days.isEmpty()) {
                continue;
            }
            const bool commonApps = std::any_of(first.apps.begin(), first.apps.end(), [&](const BlockedAppInfo& app) {
                return std::any_of(second.apps.begin(), second.apps.end(),
                                   [&](const BlockedAppInfo& other) { return other.appBundle == app.appBundle; });
            });
            std::vector<Conflict> conflicts;
            for (size_t number : matches.patternsOf(a, b)) {
                const RuleIndex::Best& bestA = matches.best(number, a);
                const RuleIndex::Best& bestB = matches.best(number, b);
                if (bestA.rule < 0 || bestB.rule < 0 || bestA.score != bestB.score) {
                    continue;
                }
                const MatchedSiteInfo& ruleA = first.customSites[static_cast<size_t>(bestA.rule)];
                const MatchedSiteInfo& ruleB = second.customSites[static_cast<size_t>(bestB.rule)];
                if (ruleA.action != ruleB.action) {
                    conflicts.push_back({matches.pattern(number), ruleA, ruleB});
                }
            }
            if (!commonApps && conflicts.empty()) {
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
