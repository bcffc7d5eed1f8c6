#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"

namespace plumloft {

// The rule index as it was before it was made compact and allocation-free, kept so that tests and the
// benchmark can compare the current index with it. The website rules of every group compiled for the website decision: one pass
// over an address finds, for each group at once, the rule that URLMatcher::bestMatchIndex would pick. `contains` patterns share
// one Aho-Corasick automaton, prefix and exact patterns a trie walked from the start, suffix patterns a trie walked from the end,
// and specific-page rules a hash by page key. Immutable once built, so any thread may use it.
class LegacyRuleIndex {
public:
    struct Best {
        // Position of the winning rule in its group's list; -1 when none matches.
        int32_t rule = -1;
        qint64 score = 0;
    };

    LegacyRuleIndex() = default;
    // The rule lists of the groups, in group order; the index copies what it needs.
    explicit LegacyRuleIndex(const std::vector<const std::vector<MatchedSiteInfo>*>& groups);

    size_t groupCount() const { return groupCount_; }
    // For every group, its winning rule for `address`.
    std::vector<Best> bestMatches(const QString& address) const;
    // Every rule that matches `address`, as (group, rule position), in no particular order; a rule may be
    // reported more than once.
    void forEachMatch(const QString& address, const std::function<void(size_t group, size_t rule)>& visit) const;

private:
    struct RuleRef {
        uint32_t group;
        uint32_t rule;
        qint64 score;
    };
    // A character trie flattened into arrays; edges of a node are sorted by label.
    struct Trie {
        std::vector<uint32_t> edgeBegin;  // per node, into labels/targets; node n's edges end at edgeBegin[n + 1]
        std::vector<char16_t> labels;
        std::vector<uint32_t> targets;
        std::vector<uint32_t> outputBegin;  // per node, into outputs; same layout
        std::vector<uint32_t> outputs;
        std::vector<uint32_t> exactBegin;  // per node, into exactOutputs (prefix trie only)
        std::vector<uint32_t> exactOutputs;

        int64_t child(uint32_t node, char16_t label) const;
    };
    struct Automaton {
        Trie trie;
        std::vector<uint32_t> fail;
        // The nearest node along the fail links that has outputs; 0 (the root, which never has any) for none.
        std::vector<uint32_t> outputLink;
        // Transitions of the root for ASCII, the most common first step after a failure.
        std::vector<int64_t> rootAscii;
    };
    struct SpecificRule {
        uint32_t ref;
        std::optional<std::map<QString, QString>> query;
        std::optional<QString> fragment;
    };

    static Trie buildTrie(const std::vector<std::pair<QString, uint32_t>>& patterns,
                          const std::vector<std::pair<QString, uint32_t>>& exactPatterns);
    static Automaton buildAutomaton(const std::vector<std::pair<QString, uint32_t>>& patterns);
    // Calls `visit` with the reference of every matching rule.
    template <typename Visit>
    void visitMatches(const QString& address, Visit&& visit) const;
    template <typename Visit>
    void matchContains(const QString& lowered, Visit& visit) const;
    template <typename Visit>
    void matchPrefixes(const QString& address, Visit& visit) const;
    template <typename Visit>
    void matchSuffixes(const QString& address, Visit& visit) const;
    template <typename Visit>
    void matchSpecific(const QString& address, Visit& visit) const;

    size_t groupCount_ = 0;
    std::vector<RuleRef> refs_;
    Automaton contains_;
    bool hasContains_ = false;
    Trie prefixes_;
    bool hasPrefixes_ = false;
    Trie suffixes_;
    bool hasSuffixes_ = false;
    bool hasSpecific_ = false;
    QHash<QString, std::vector<SpecificRule>> specificByPageKey_;
    QHash<QString, std::vector<uint32_t>> unparsedSpecificByNormalized_;
    QHash<QString, std::vector<uint32_t>> specificByNormalized_;
};

}  // namespace plumloft
