#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"

namespace plumloft {

// The website rules of every group compiled for the website decision, which runs for every front-tab read and
// every page that asks: one pass over an address finds, for each group at once, the rule that
// URLMatcher::bestMatchIndex would pick. `contains` patterns share one trie walked from every position of the
// lower-cased address, prefix and exact patterns a trie walked from the start, suffix patterns a trie walked
// from the end, and specific-page rules a table sorted by page key. The tries are flat breadth-first arrays
// (about six bytes a character of pattern), so thousands of rules stay small and in cache. An address of ASCII
// without percent escapes, as browsers report nearly all, is matched without allocating. Immutable once built,
// so any thread may use it.
class RuleIndex {
public:
    struct Best {
        // Position of the winning rule in its group's list; -1 when none matches.
        int32_t rule = -1;
        qint64 score = 0;
    };

    RuleIndex() = default;
    // The rule lists of the groups, in group order; the index copies what it needs.
    explicit RuleIndex(const std::vector<const std::vector<MatchedSiteInfo>*>& groups);

    size_t groupCount() const { return groupCount_; }
    // For every group, its winning rule for `address`.
    std::vector<Best> bestMatches(const QString& address) const;
    // The same into `best`, which holds groupCount() entries.
    void bestMatches(QStringView address, std::span<Best> best) const;
    // Every rule that matches `address`, as (group, rule position), in no particular order; a rule may be
    // reported more than once.
    void forEachMatch(const QString& address, const std::function<void(size_t group, size_t rule)>& visit) const;

private:
    struct RuleRef {
        uint32_t group;
        uint32_t rule;
        qint64 score;
    };
    // A character trie in breadth-first order: node n's children are the nodes firstChild[n] up to
    // firstChild[n + 1], sorted by the label of the edge into them.
    struct Trie {
        std::vector<uint32_t> firstChild;
        std::vector<char16_t> labels;
        // One bit per node: some pattern ends there.
        std::vector<uint64_t> hasOutputs;
        // For each 64 nodes, how many nodes before them end patterns: with the bits above, the position of a
        // node's rule references among those of all such nodes, in node order.
        std::vector<uint32_t> outputRank;
        std::vector<uint32_t> outputBegin;
        std::vector<uint32_t> outputs;
        // The same for exact patterns (prefix trie only), looked up once at the address's end.
        std::vector<uint32_t> exactNodes;
        std::vector<uint32_t> exactBegin;
        std::vector<uint32_t> exactOutputs;
        // The root's child for each ASCII character, or -1.
        std::vector<int32_t> rootAscii;

        bool empty() const { return firstChild.empty(); }
        int64_t child(uint32_t node, char16_t label) const;
        bool endsPattern(uint32_t node) const { return (hasOutputs[node / 64] >> (node % 64)) & 1; }
        template <typename Visit>
        void visitOutputs(uint32_t node, Visit& visit) const;
        template <typename Visit>
        void visitExactOutputs(uint32_t node, Visit& visit) const;
    };
    // A piece of the index's text pool.
    struct TextRef {
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    // A text key under its hash; tables of them are sorted by hash, then key.
    struct KeyedRef {
        uint32_t hash;
        TextRef key;
        uint32_t ref;
    };
    // A specific-page rule by its pattern's page key, with the query items it asks for (none when
    // queryBegin == queryEnd) and its fragment (none when empty).
    struct SpecificRule {
        KeyedRef page;
        uint32_t queryBegin;
        uint32_t queryEnd;
        TextRef fragment;
    };
    struct QueryItem {
        TextRef key;
        TextRef value;
    };

    static Trie buildTrie(const std::vector<std::pair<QString, uint32_t>>& patterns,
                          const std::vector<std::pair<QString, uint32_t>>& exactPatterns);
    // Calls `visit` with the reference of every matching rule.
    TextRef store(QStringView text);
    QStringView view(TextRef text) const { return QStringView(text_.data() + text.offset, text.size); }
    KeyedRef keyed(QStringView key, uint32_t ref);
    // The entries of a sorted table whose key is `key`.
    template <typename Entry, typename KeyOf>
    std::span<const Entry> lookUp(const std::vector<Entry>& table, QStringView key, KeyOf keyOf) const;
    template <typename Visit>
    void visitMatches(QStringView address, Visit&& visit) const;
    // Also says whether the host of some specific-page rule occurs in the address.
    template <typename Visit>
    void matchContains(QStringView lowered, Visit& visit, bool& specificHostSeen) const;
    template <typename Visit>
    void matchPrefixes(QStringView address, Visit& visit) const;
    template <typename Visit>
    void matchSuffixes(QStringView address, Visit& visit) const;
    template <typename Visit>
    void matchSpecific(QStringView address, QStringView loweredWithScheme, Visit& visit) const;

    size_t groupCount_ = 0;
    std::vector<RuleRef> refs_;
    Trie contains_;
    // One bit per hashed first three characters of the `contains` patterns, when all have three or more: most
    // positions of an address begin no pattern, and this rules them out before the trie is asked. Empty when
    // some pattern is shorter.
    std::vector<uint64_t> containsTrigrams_;
    Trie prefixes_;
    Trie suffixes_;
    bool hasSpecific_ = false;
    // An address matches a specific-page rule only when its lower case holds the rule's host (see the
    // constructor), so those hosts sit in the `contains` trie under kSpecificHost and the page lookup, which must
    // parse the address, waits for one of them. False when some specific rule gives no such host: then every
    // address is looked up.
    static constexpr uint32_t kSpecificHost = UINT32_MAX;
    bool specificNeedsHost_ = false;
    // The keys, query items and fragments of the specific-page rules, one after another.
    std::vector<char16_t> text_;
    std::vector<SpecificRule> specificByPageKey_;
    std::vector<QueryItem> queryItems_;
    std::vector<KeyedRef> unparsedSpecificByNormalized_;
    std::vector<KeyedRef> specificByNormalized_;
};

}  // namespace plumloft
