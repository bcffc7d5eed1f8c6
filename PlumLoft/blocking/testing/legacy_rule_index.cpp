#include "PlumLoft/blocking/testing/legacy_rule_index.h"

#include <algorithm>
#include <deque>

#include "PlumLoft/model/url_matcher.h"
#include "platform/foundation/text.h"

namespace plumloft {
namespace {

// A trie while it is being built.
struct BuildNode {
    std::map<char16_t, uint32_t> children;
    std::vector<uint32_t> outputs;
    std::vector<uint32_t> exactOutputs;
};

uint32_t insert(std::vector<BuildNode>& nodes, QStringView pattern, bool reversed) {
    uint32_t node = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t label = pattern[reversed ? pattern.size() - 1 - i : i].unicode();
        const auto found = nodes[node].children.find(label);
        if (found != nodes[node].children.end()) {
            node = found->second;
            continue;
        }
        const auto next = static_cast<uint32_t>(nodes.size());
        nodes[node].children.emplace(label, next);
        nodes.emplace_back();
        node = next;
    }
    return node;
}

}  // namespace

int64_t LegacyRuleIndex::Trie::child(uint32_t node, char16_t label) const {
    const uint32_t begin = edgeBegin[node];
    const uint32_t end = edgeBegin[node + 1];
    if (end - begin <= 8) {
        for (uint32_t e = begin; e < end; ++e) {
            if (labels[e] == label) {
                return targets[e];
            }
        }
        return -1;
    }
    const auto first = labels.begin() + begin;
    const auto last = labels.begin() + end;
    const auto found = std::lower_bound(first, last, label);
    return found != last && *found == label ? static_cast<int64_t>(targets[static_cast<size_t>(found - labels.begin())]) : -1;
}

LegacyRuleIndex::Trie LegacyRuleIndex::buildTrie(const std::vector<std::pair<QString, uint32_t>>& patterns,
                                                 const std::vector<std::pair<QString, uint32_t>>& exactPatterns) {
    // `patterns` of a suffix trie arrive reversed already.
    std::vector<BuildNode> nodes(1);
    for (const auto& [pattern, ref] : patterns) {
        nodes[insert(nodes, pattern, false)].outputs.push_back(ref);
    }
    for (const auto& [pattern, ref] : exactPatterns) {
        nodes[insert(nodes, pattern, false)].exactOutputs.push_back(ref);
    }
    Trie trie;
    trie.edgeBegin.reserve(nodes.size() + 1);
    trie.outputBegin.reserve(nodes.size() + 1);
    trie.exactBegin.reserve(nodes.size() + 1);
    for (const BuildNode& node : nodes) {
        trie.edgeBegin.push_back(static_cast<uint32_t>(trie.labels.size()));
        for (const auto& [label, target] : node.children) {
            trie.labels.push_back(label);
            trie.targets.push_back(target);
        }
        trie.outputBegin.push_back(static_cast<uint32_t>(trie.outputs.size()));
        trie.outputs.insert(trie.outputs.end(), node.outputs.begin(), node.outputs.end());
        trie.exactBegin.push_back(static_cast<uint32_t>(trie.exactOutputs.size()));
        trie.exactOutputs.insert(trie.exactOutputs.end(), node.exactOutputs.begin(), node.exactOutputs.end());
    }
    trie.edgeBegin.push_back(static_cast<uint32_t>(trie.labels.size()));
    trie.outputBegin.push_back(static_cast<uint32_t>(trie.outputs.size()));
    trie.exactBegin.push_back(static_cast<uint32_t>(trie.exactOutputs.size()));
    return trie;
}

LegacyRuleIndex::Automaton LegacyRuleIndex::buildAutomaton(const std::vector<std::pair<QString, uint32_t>>& patterns) {
    Automaton automaton;
    automaton.trie = buildTrie(patterns, {});
    const Trie& trie = automaton.trie;
    const size_t count = trie.edgeBegin.size() - 1;
    automaton.fail.assign(count, 0);
    automaton.outputLink.assign(count, 0);
    const auto hasOutputs = [&](uint32_t node) { return trie.outputBegin[node + 1] > trie.outputBegin[node]; };
    // Breadth first, so that every node's fail target is finished before the node.
    std::deque<uint32_t> queue;
    for (uint32_t e = trie.edgeBegin[0]; e < trie.edgeBegin[1]; ++e) {
        queue.push_back(trie.targets[e]);
    }
    while (!queue.empty()) {
        const uint32_t node = queue.front();
        queue.pop_front();
        for (uint32_t e = trie.edgeBegin[node]; e < trie.edgeBegin[node + 1]; ++e) {
            const uint32_t next = trie.targets[e];
            const char16_t label = trie.labels[e];
            uint32_t state = automaton.fail[node];
            int64_t target = trie.child(state, label);
            while (target < 0 && state != 0) {
                state = automaton.fail[state];
                target = trie.child(state, label);
            }
            const uint32_t failTarget = target >= 0 ? static_cast<uint32_t>(target) : 0;
            automaton.fail[next] = failTarget;
            automaton.outputLink[next] = hasOutputs(failTarget) ? failTarget : automaton.outputLink[failTarget];
            queue.push_back(next);
        }
    }
    automaton.rootAscii.assign(128, -1);
    for (char16_t c = 0; c < 128; ++c) {
        automaton.rootAscii[c] = trie.child(0, c);
    }
    return automaton;
}

LegacyRuleIndex::LegacyRuleIndex(const std::vector<const std::vector<MatchedSiteInfo>*>& groups) : groupCount_(groups.size()) {
    std::vector<std::pair<QString, uint32_t>> contains;
    std::vector<std::pair<QString, uint32_t>> prefixes;
    std::vector<std::pair<QString, uint32_t>> exacts;
    std::vector<std::pair<QString, uint32_t>> suffixes;
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::vector<MatchedSiteInfo>& rules = *groups[g];
        for (size_t r = 0; r < rules.size(); ++r) {
            const MatchedSiteInfo& rule = rules[r];
            const auto ref = static_cast<uint32_t>(refs_.size());
            refs_.push_back({static_cast<uint32_t>(g), static_cast<uint32_t>(r), URLMatcher::ruleScore(rule)});
            switch (rule.ruleType) {
            case URLRuleType::contains: {
                const QString reduced = reducedContainsPattern(rule.pattern);
                if (!reduced.isEmpty()) {
                    contains.emplace_back(reduced, ref);
                }
                break;
            }
            case URLRuleType::prefix:
                prefixes.emplace_back(rule.pattern, ref);
                break;
            case URLRuleType::exact:
                exacts.emplace_back(rule.pattern, ref);
                break;
            case URLRuleType::suffix: {
                QString reversed = rule.pattern;
                std::reverse(reversed.begin(), reversed.end());
                suffixes.emplace_back(reversed, ref);
                break;
            }
            case URLRuleType::specific: {
                hasSpecific_ = true;
                const QString normalized = URLMatcher::normalizedURL(rule.pattern);
                specificByNormalized_[normalized].push_back(ref);
                if (auto page = URLMatcher::pageComponents(rule.pattern)) {
                    specificByPageKey_[page->pageKey].push_back({ref, std::move(page->query), std::move(page->fragment)});
                } else {
                    unparsedSpecificByNormalized_[normalized].push_back(ref);
                }
                break;
            }
            case URLRuleType::offWhitelist:
                break;
            }
        }
    }
    hasContains_ = !contains.empty();
    if (hasContains_) {
        contains_ = buildAutomaton(contains);
    }
    hasPrefixes_ = !prefixes.empty() || !exacts.empty();
    if (hasPrefixes_) {
        prefixes_ = buildTrie(prefixes, exacts);
    }
    hasSuffixes_ = !suffixes.empty();
    if (hasSuffixes_) {
        suffixes_ = buildTrie(suffixes, {});
    }
}

template <typename Visit>
void LegacyRuleIndex::matchContains(const QString& lowered, Visit& visit) const {
    const Trie& trie = contains_.trie;
    uint32_t state = 0;
    for (const QChar c : lowered) {
        const char16_t label = c.unicode();
        int64_t next = -1;
        while (true) {
            if (state == 0) {
                next = label < 128 ? contains_.rootAscii[label] : trie.child(0, label);
                break;
            }
            next = trie.child(state, label);
            if (next >= 0) {
                break;
            }
            state = contains_.fail[state];
        }
        state = next >= 0 ? static_cast<uint32_t>(next) : 0;
        for (uint32_t node = state; node != 0; node = contains_.outputLink[node]) {
            for (uint32_t o = trie.outputBegin[node]; o < trie.outputBegin[node + 1]; ++o) {
                visit(trie.outputs[o]);
            }
        }
    }
}

template <typename Visit>
void LegacyRuleIndex::matchPrefixes(const QString& address, Visit& visit) const {
    const Trie& trie = prefixes_;
    uint32_t node = 0;
    for (qsizetype consumed = 0;; ++consumed) {
        for (uint32_t o = trie.outputBegin[node]; o < trie.outputBegin[node + 1]; ++o) {
            visit(trie.outputs[o]);
        }
        if (consumed == address.size()) {
            for (uint32_t o = trie.exactBegin[node]; o < trie.exactBegin[node + 1]; ++o) {
                visit(trie.exactOutputs[o]);
            }
            return;
        }
        const int64_t next = trie.child(node, address[consumed].unicode());
        if (next < 0) {
            return;
        }
        node = static_cast<uint32_t>(next);
    }
}

template <typename Visit>
void LegacyRuleIndex::matchSuffixes(const QString& address, Visit& visit) const {
    const Trie& trie = suffixes_;
    uint32_t node = 0;
    for (qsizetype consumed = 0;; ++consumed) {
        for (uint32_t o = trie.outputBegin[node]; o < trie.outputBegin[node + 1]; ++o) {
            visit(trie.outputs[o]);
        }
        if (consumed == address.size()) {
            return;
        }
        const int64_t next = trie.child(node, address[address.size() - 1 - consumed].unicode());
        if (next < 0) {
            return;
        }
        node = static_cast<uint32_t>(next);
    }
}

template <typename Visit>
void LegacyRuleIndex::matchSpecific(const QString& address, Visit& visit) const {
    const auto offerAll = [&](const QHash<QString, std::vector<uint32_t>>& table, const QString& key) {
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            for (const uint32_t ref : *found) {
                visit(ref);
            }
        }
    };
    const auto page = URLMatcher::pageAddress(address);
    if (!page) {
        // An address that does not parse is compared as normalised text with every pattern.
        offerAll(specificByNormalized_, URLMatcher::normalizedURL(address));
        return;
    }
    if (!unparsedSpecificByNormalized_.isEmpty()) {
        offerAll(unparsedSpecificByNormalized_, URLMatcher::normalizedURL(address));
    }
    const auto found = specificByPageKey_.constFind(page->pageKey);
    if (found == specificByPageKey_.constEnd()) {
        return;
    }
    // The address's query items are only split out when a rule for this page asks for some.
    std::optional<std::optional<std::map<QString, QString>>> query;
    for (const SpecificRule& rule : *found) {
        if (rule.query) {
            if (!query) {
                query = page->encodedQuery ? URLMatcher::queryItems(*page->encodedQuery) : std::nullopt;
            }
            if (!*query) {
                continue;
            }
            const auto& items = **query;
            const bool allPresent = std::all_of(rule.query->begin(), rule.query->end(), [&](const auto& item) {
                const auto value = items.find(item.first);
                return value != items.end() && value->second == item.second;
            });
            if (!allPresent) {
                continue;
            }
        }
        if (rule.fragment && page->fragment != rule.fragment) {
            continue;
        }
        visit(rule.ref);
    }
}

template <typename Visit>
void LegacyRuleIndex::visitMatches(const QString& address, Visit&& visit) const {
    if (hasContains_) {
        matchContains(text::lowercased(address), visit);
    }
    if (hasPrefixes_) {
        matchPrefixes(address, visit);
    }
    if (hasSuffixes_) {
        matchSuffixes(address, visit);
    }
    if (hasSpecific_) {
        matchSpecific(address, visit);
    }
}

std::vector<LegacyRuleIndex::Best> LegacyRuleIndex::bestMatches(const QString& address) const {
    std::vector<Best> best(groupCount_);
    visitMatches(address, [&](uint32_t ref) {
        const RuleRef& candidate = refs_[ref];
        Best& current = best[candidate.group];
        const auto rule = static_cast<int32_t>(candidate.rule);
        // The highest score wins; on equal scores the rule earlier in its group's list.
        if (current.rule < 0 || candidate.score > current.score || (candidate.score == current.score && rule < current.rule)) {
            current.rule = rule;
            current.score = candidate.score;
        }
    });
    return best;
}

void LegacyRuleIndex::forEachMatch(const QString& address, const std::function<void(size_t group, size_t rule)>& visit) const {
    visitMatches(address, [&](uint32_t ref) { visit(refs_[ref].group, refs_[ref].rule); });
}

}  // namespace plumloft
