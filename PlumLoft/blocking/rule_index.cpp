#include "PlumLoft/blocking/rule_index.h"

#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <string_view>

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

uint32_t insert(std::vector<BuildNode>& nodes, QStringView pattern) {
    uint32_t node = 0;
    for (const QChar c : pattern) {
        const auto found = nodes[node].children.find(c.unicode());
        if (found != nodes[node].children.end()) {
            node = found->second;
            continue;
        }
        const auto next = static_cast<uint32_t>(nodes.size());
        nodes[node].children.emplace(c.unicode(), next);
        nodes.emplace_back();
        node = next;
    }
    return node;
}

uint32_t hashOf(QStringView key) {
    return static_cast<uint32_t>(qHash(key, 0));
}

// The position of `node` in a sorted list of nodes that holds it.
size_t positionOf(const std::vector<uint32_t>& nodes, uint32_t node) {
    return static_cast<size_t>(std::lower_bound(nodes.begin(), nodes.end(), node) - nodes.begin());
}

// 32,768 bits (4 KiB): a few thousand patterns set a few percent of them.
constexpr int kTrigramBitsLog2 = 15;
constexpr size_t kTrigramBits = size_t{1} << kTrigramBitsLog2;

// The bit of three characters held in one word, the first in the lowest 16 bits.
inline uint32_t trigramBitOfKey(uint64_t key) {
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kTrigramBitsLog2));
}

// The bit of the three characters from `text` on.
inline uint32_t trigramBit(const char16_t* text) {
    return trigramBitOfKey(uint64_t{text[0]} | (uint64_t{text[1]} << 16) | (uint64_t{text[2]} << 32));
}

constexpr char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Copies `size` characters lowered as ASCII (A to Z only) and says whether all of them are ASCII. Four characters
// go at a time, one to each 16-bit lane of a word: a lane of ASCII gets bit 7 from adding 0x3F when it is "A" or
// above and from adding 0x25 when it is above "Z", and no sum carries into the next lane. Lanes beyond ASCII come
// out wrong, but then the copy is not used.
bool lowerAscii(const char16_t* from, char16_t* to, qsizetype size) {
    constexpr uint64_t kLanes = 0x0001000100010001ull;
    uint64_t beyond = 0;
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        uint64_t word;
        std::memcpy(&word, from + i, sizeof word);
        beyond |= word;
        const uint64_t upper = (word + 0x3F * kLanes) & ~(word + 0x25 * kLanes) & (0x80 * kLanes);
        word |= upper >> 2;
        std::memcpy(to + i, &word, sizeof word);
    }
    char16_t all = 0;
    for (; i < size; ++i) {
        all |= from[i];
        to[i] = asciiLower(from[i]);
    }
    return ((beyond & (0xFF80 * kLanes)) | (all & 0xFF80)) == 0;
}

}  // namespace

// Inlined into the walks: the call cost as much as the search of a node with one child.
[[gnu::always_inline]] inline int64_t RuleIndex::Trie::child(uint32_t node, char16_t label) const {
    const uint32_t begin = firstChild[node];
    const uint32_t end = firstChild[node + 1];
    if (end - begin <= 16) {
        for (uint32_t c = begin; c < end; ++c) {
            if (labels[c] >= label) {
                return labels[c] == label ? static_cast<int64_t>(c) : -1;
            }
        }
        return -1;
    }
    const auto first = labels.begin() + begin;
    const auto last = labels.begin() + end;
    const auto found = std::lower_bound(first, last, label);
    return found != last && *found == label ? static_cast<int64_t>(found - labels.begin()) : -1;
}

template <typename Visit>
void RuleIndex::Trie::visitOutputs(uint32_t node, Visit& visit) const {
    const uint64_t before = hasOutputs[node / 64] & ((uint64_t{1} << (node % 64)) - 1);
    const size_t at = outputRank[node / 64] + static_cast<size_t>(std::popcount(before));
    for (uint32_t o = outputBegin[at]; o < outputBegin[at + 1]; ++o) {
        visit(outputs[o]);
    }
}

template <typename Visit>
void RuleIndex::Trie::visitExactOutputs(uint32_t node, Visit& visit) const {
    const size_t at = positionOf(exactNodes, node);
    if (at == exactNodes.size() || exactNodes[at] != node) {
        return;
    }
    for (uint32_t o = exactBegin[at]; o < exactBegin[at + 1]; ++o) {
        visit(exactOutputs[o]);
    }
}

RuleIndex::Trie RuleIndex::buildTrie(const std::vector<std::pair<QString, uint32_t>>& patterns,
                                     const std::vector<std::pair<QString, uint32_t>>& exactPatterns) {
    Trie trie;
    if (patterns.empty() && exactPatterns.empty()) {
        return trie;
    }
    // `patterns` of a suffix trie arrive reversed already.
    std::vector<BuildNode> nodes(1);
    for (const auto& [pattern, ref] : patterns) {
        nodes[insert(nodes, pattern)].outputs.push_back(ref);
    }
    for (const auto& [pattern, ref] : exactPatterns) {
        nodes[insert(nodes, pattern)].exactOutputs.push_back(ref);
    }
    // Numbered breadth first, a node's children follow one another, so one offset per node finds them all.
    std::vector<uint32_t> order;
    order.reserve(nodes.size());
    order.push_back(0);
    trie.firstChild.reserve(nodes.size() + 1);
    trie.labels.reserve(nodes.size());
    trie.labels.push_back(0);
    trie.hasOutputs.assign((nodes.size() + 63) / 64, 0);
    for (size_t n = 0; n < order.size(); ++n) {
        const BuildNode& node = nodes[order[n]];
        trie.firstChild.push_back(static_cast<uint32_t>(order.size()));
        for (const auto& [label, target] : node.children) {
            order.push_back(target);
            trie.labels.push_back(label);
        }
        if (!node.outputs.empty()) {
            trie.hasOutputs[n / 64] |= uint64_t{1} << (n % 64);
            trie.outputBegin.push_back(static_cast<uint32_t>(trie.outputs.size()));
            trie.outputs.insert(trie.outputs.end(), node.outputs.begin(), node.outputs.end());
        }
        if (!node.exactOutputs.empty()) {
            trie.exactNodes.push_back(static_cast<uint32_t>(n));
            trie.exactBegin.push_back(static_cast<uint32_t>(trie.exactOutputs.size()));
            trie.exactOutputs.insert(trie.exactOutputs.end(), node.exactOutputs.begin(), node.exactOutputs.end());
        }
    }
    trie.firstChild.push_back(static_cast<uint32_t>(order.size()));
    trie.outputRank.reserve(trie.hasOutputs.size());
    uint32_t ranked = 0;
    for (const uint64_t bits : trie.hasOutputs) {
        trie.outputRank.push_back(ranked);
        ranked += static_cast<uint32_t>(std::popcount(bits));
    }
    trie.outputBegin.push_back(static_cast<uint32_t>(trie.outputs.size()));
    trie.exactBegin.push_back(static_cast<uint32_t>(trie.exactOutputs.size()));
    trie.rootAscii.resize(128);
    for (char16_t c = 0; c < 128; ++c) {
        trie.rootAscii[c] = static_cast<int32_t>(trie.child(0, c));
    }
    for (auto* list : {&trie.firstChild, &trie.outputRank, &trie.outputBegin, &trie.outputs, &trie.exactNodes, &trie.exactBegin,
                       &trie.exactOutputs}) {
        list->shrink_to_fit();
    }
    trie.labels.shrink_to_fit();
    return trie;
}

namespace {

// The text every address that matches the specific-page rule `pattern` holds in its lower case, or none when
// there is no such text of three characters or more. An address that parses matches only on the same page key:
// the same host (without "www.") followed by the path, and that host is found as it is in the address's lower
// case. One that does not parse matches only on the same normalised text, so the host must occur in the
// pattern's normalised text after its scheme; it holds no "/", so neither the trimming, nor the scheme put in
// front, nor the "www." taken out after a "//" can have made it, and it occurs in the lower-cased address too.
std::optional<QString> specificRuleHost(const QString& pattern) {
    const auto page = URLMatcher::pageComponents(pattern);
    if (!page) {
        return std::nullopt;
    }
    const qsizetype slash = page->pageKey.indexOf(u'/');
    const QString host = slash < 0 ? page->pageKey : page->pageKey.left(slash);
    const QString normalized = URLMatcher::normalizedURL(pattern);
    const qsizetype scheme = normalized.indexOf(QLatin1String("://"));
    if (host.size() < 3 || scheme < 0 || normalized.indexOf(host, scheme + 3) < 0) {
        return std::nullopt;
    }
    return host;
}

}  // namespace

RuleIndex::RuleIndex(const std::vector<const std::vector<MatchedSiteInfo>*>& groups) : groupCount_(groups.size()) {
    std::vector<std::pair<QString, uint32_t>> contains;
    std::set<QString> specificHosts;
    bool everySpecificHasHost = true;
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
                if (const auto host = specificRuleHost(rule.pattern)) {
                    specificHosts.insert(*host);
                } else {
                    everySpecificHasHost = false;
                }
                const QString normalized = URLMatcher::normalizedURL(rule.pattern);
                specificByNormalized_.push_back(keyed(normalized, ref));
                if (const auto page = URLMatcher::pageComponents(rule.pattern)) {
                    SpecificRule specific{keyed(page->pageKey, ref), 0, 0, {}};
                    specific.queryBegin = static_cast<uint32_t>(queryItems_.size());
                    for (const auto& [key, value] : page->query.value_or(std::map<QString, QString>{})) {
                        queryItems_.push_back({store(key), store(value)});
                    }
                    specific.queryEnd = static_cast<uint32_t>(queryItems_.size());
                    specific.fragment = store(page->fragment.value_or(QString()));
                    specificByPageKey_.push_back(specific);
                } else {
                    unparsedSpecificByNormalized_.push_back(specificByNormalized_.back());
                }
                break;
            }
            case URLRuleType::offWhitelist:
                break;
            }
        }
    }
    refs_.shrink_to_fit();
    specificNeedsHost_ = hasSpecific_ && everySpecificHasHost;
    if (specificNeedsHost_) {
        for (const QString& host : specificHosts) {
            contains.emplace_back(host, kSpecificHost);
        }
    }
    const bool allLongEnough =
        std::all_of(contains.begin(), contains.end(), [](const auto& pattern) { return pattern.first.size() >= 3; });
    if (!contains.empty() && allLongEnough) {
        containsTrigrams_.assign(kTrigramBits / 64, 0);
        for (const auto& [pattern, ref] : contains) {
            const uint32_t bit = trigramBit(reinterpret_cast<const char16_t*>(pattern.utf16()));
            containsTrigrams_[bit / 64] |= uint64_t{1} << (bit % 64);
        }
    }
    contains_ = buildTrie(contains, {});
    prefixes_ = buildTrie(prefixes, exacts);
    suffixes_ = buildTrie(suffixes, {});
    // By hash, then key, so that the entries of one key are together.
    const auto before = [&](const KeyedRef& a, const KeyedRef& b) {
        return a.hash != b.hash ? a.hash < b.hash : view(a.key) < view(b.key);
    };
    std::stable_sort(specificByPageKey_.begin(), specificByPageKey_.end(),
                     [&](const SpecificRule& a, const SpecificRule& b) { return before(a.page, b.page); });
    for (auto* table : {&specificByNormalized_, &unparsedSpecificByNormalized_}) {
        std::stable_sort(table->begin(), table->end(), before);
        table->shrink_to_fit();
    }
    specificByPageKey_.shrink_to_fit();
    queryItems_.shrink_to_fit();
    text_.shrink_to_fit();
}

RuleIndex::TextRef RuleIndex::store(QStringView text) {
    const TextRef stored{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size())};
    text_.insert(text_.end(), text.utf16(), text.utf16() + text.size());
    return stored;
}

RuleIndex::KeyedRef RuleIndex::keyed(QStringView key, uint32_t ref) {
    return {hashOf(key), store(key), ref};
}

template <typename Entry, typename KeyOf>
std::span<const Entry> RuleIndex::lookUp(const std::vector<Entry>& table, QStringView key, KeyOf keyOf) const {
    const uint32_t hash = hashOf(key);
    auto first = std::lower_bound(table.begin(), table.end(), hash,
                                  [&](const Entry& entry, uint32_t value) { return keyOf(entry).hash < value; });
    // Entries of one hash with another key are rare; the matching ones are the run that equals the key.
    while (first != table.end() && keyOf(*first).hash == hash && view(keyOf(*first).key) != key) {
        ++first;
    }
    auto last = first;
    while (last != table.end() && keyOf(*last).hash == hash && view(keyOf(*last).key) == key) {
        ++last;
    }
    return {first, last};
}

template <typename Visit>
void RuleIndex::matchContains(QStringView lowered, Visit& visitRule, bool& specificHostSeen) const {
    const auto visit = [&](uint32_t ref) {
        if (ref == kSpecificHost) {
            specificHostSeen = true;
        } else {
            visitRule(ref);
        }
    };
    const Trie& trie = contains_;
    const qsizetype size = lowered.size();
    const auto* text = reinterpret_cast<const char16_t*>(lowered.utf16());
    const auto walkFrom = [&](qsizetype start) {
        const char16_t first = text[start];
        int64_t node = first < 128 ? trie.rootAscii[first] : trie.child(0, first);
        for (qsizetype next = start + 1; node >= 0; ++next) {
            const auto at = static_cast<uint32_t>(node);
            if (trie.endsPattern(at)) {
                trie.visitOutputs(at, visit);
            }
            if (next == size) {
                break;
            }
            node = trie.child(at, text[next]);
        }
    };
    // Every occurrence of every pattern begins somewhere: walk the trie from each position.
    if (containsTrigrams_.empty()) {
        for (qsizetype start = 0; start < size; ++start) {
            walkFrom(start);
        }
        return;
    }
    // Only where the three characters from there begin some pattern. They are kept in one word that moves on by
    // a character at a time, as trigramBit() lays them out.
    if (size < 3) {
        return;
    }
    const uint64_t* trigrams = containsTrigrams_.data();
    uint64_t key = (uint64_t{text[0]} << 16) | (uint64_t{text[1]} << 32);
    for (qsizetype start = 0; start + 2 < size; ++start) {
        key = (key >> 16) | (uint64_t{text[start + 2]} << 32);
        const uint32_t bit = trigramBitOfKey(key);
        if ((trigrams[bit / 64] >> (bit % 64)) & 1) {
            walkFrom(start);
        }
    }
}

template <typename Visit>
void RuleIndex::matchPrefixes(QStringView address, Visit& visit) const {
    const Trie& trie = prefixes_;
    uint32_t node = 0;
    for (qsizetype consumed = 0;; ++consumed) {
        if (trie.endsPattern(node)) {
            trie.visitOutputs(node, visit);
        }
        if (consumed == address.size()) {
            trie.visitExactOutputs(node, visit);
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
void RuleIndex::matchSuffixes(QStringView address, Visit& visit) const {
    const Trie& trie = suffixes_;
    uint32_t node = 0;
    for (qsizetype consumed = 0;; ++consumed) {
        if (trie.endsPattern(node)) {
            trie.visitOutputs(node, visit);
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
void RuleIndex::matchSpecific(QStringView address, QStringView loweredWithScheme, Visit& visit) const {
    const auto keyOfRef = [](const KeyedRef& entry) -> const KeyedRef& { return entry; };
    const auto offerAll = [&](const std::vector<KeyedRef>& table, const QString& key) {
        for (const KeyedRef& entry : lookUp(table, key, keyOfRef)) {
            visit(entry.ref);
        }
    };
    // An ASCII address is parsed in place; any other the way the rules were.
    URLMatcher::PageKeyBuffer keyBuffer;
    QString fragmentBuffer;
    std::optional<URLMatcher::PageAddress> parsed;
    std::optional<URLMatcher::PageAddressView> page;
    if (!loweredWithScheme.isNull()) {
        page = URLMatcher::pageAddressView(loweredWithScheme, keyBuffer, fragmentBuffer);
    } else if ((parsed = URLMatcher::pageAddress(address.toString()))) {
        page = URLMatcher::PageAddressView{parsed->pageKey, parsed->encodedQuery, parsed->fragment};
    }
    if (!page) {
        // An address that does not parse is compared as normalised text with every pattern.
        offerAll(specificByNormalized_, URLMatcher::normalizedURL(address.toString()));
        return;
    }
    if (!unparsedSpecificByNormalized_.empty()) {
        offerAll(unparsedSpecificByNormalized_, URLMatcher::normalizedURL(address.toString()));
    }
    const auto rules =
        lookUp(specificByPageKey_, page->pageKey, [](const SpecificRule& rule) -> const KeyedRef& { return rule.page; });
    // The address's query items are only split out when a rule for this page asks for some.
    std::optional<std::optional<std::map<QString, QString>>> query;
    for (const SpecificRule& rule : rules) {
        if (rule.queryBegin != rule.queryEnd) {
            if (!query) {
                query = page->encodedQuery ? URLMatcher::queryItems(page->encodedQuery->toString()) : std::nullopt;
            }
            if (!*query) {
                continue;
            }
            const auto& items = **query;
            const bool allPresent = std::all_of(
                queryItems_.begin() + rule.queryBegin, queryItems_.begin() + rule.queryEnd, [&](const QueryItem& item) {
                    const auto value = std::find_if(items.begin(), items.end(),
                                                    [&](const auto& entry) { return entry.first == view(item.key); });
                    return value != items.end() && value->second == view(item.value);
                });
            if (!allPresent) {
                continue;
            }
        }
        if (rule.fragment.size > 0 && (!page->fragment || *page->fragment != view(rule.fragment))) {
            continue;
        }
        visit(rule.page.ref);
    }
}

template <typename Visit>
void RuleIndex::visitMatches(QStringView address, Visit&& visit) const {
    const bool wantsLowered = !contains_.empty() || hasSpecific_;
    // ASCII lower-cases in place, character for character; anything else takes Unicode's lower case, which
    // may change the length. One pass lowers the address as ASCII and finds out whether it is.
    static constexpr char16_t kScheme[] = u"https://";
    constexpr qsizetype kSchemeSize = std::size(kScheme) - 1;
    QVarLengthArray<char16_t, 256> loweredBuffer;
    bool ascii = false;
    if (wantsLowered) {
        loweredBuffer.resize(kSchemeSize + address.size());
        std::copy(kScheme, kScheme + kSchemeSize, loweredBuffer.data());
        ascii =
            lowerAscii(reinterpret_cast<const char16_t*>(address.utf16()), loweredBuffer.data() + kSchemeSize, address.size());
    }
    QString loweredText;
    QStringView lowered;
    QStringView loweredWithScheme;
    if (wantsLowered && ascii) {
        lowered = QStringView(loweredBuffer.constData() + kSchemeSize, address.size());
        // Compared in place: Qt's search costs more in its call than in its work on a few characters.
        const auto startsWith = [&](std::u16string_view prefix) {
            return lowered.size() >= static_cast<qsizetype>(prefix.size()) &&
                   std::equal(prefix.begin(), prefix.end(), loweredBuffer.constData() + kSchemeSize);
        };
        const bool hasScheme = startsWith(u"http://") || startsWith(u"https://");
        loweredWithScheme = hasScheme ? lowered : QStringView(loweredBuffer.constData(), loweredBuffer.size());
    } else if (wantsLowered) {
        loweredText = text::lowercased(address.toString());
        lowered = loweredText;
    }
    bool specificHostSeen = !specificNeedsHost_;
    if (!contains_.empty()) {
        matchContains(lowered, visit, specificHostSeen);
    }
    if (!prefixes_.empty()) {
        matchPrefixes(address, visit);
    }
    if (!suffixes_.empty()) {
        matchSuffixes(address, visit);
    }
    if (hasSpecific_ && specificHostSeen) {
        matchSpecific(address, ascii ? loweredWithScheme : QStringView(), visit);
    }
}

void RuleIndex::bestMatches(QStringView address, std::span<Best> best) const {
    std::fill(best.begin(), best.end(), Best{});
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
}

std::vector<RuleIndex::Best> RuleIndex::bestMatches(const QString& address) const {
    std::vector<Best> best(groupCount_);
    bestMatches(QStringView(address), best);
    return best;
}

void RuleIndex::forEachMatch(const QString& address, const std::function<void(size_t group, size_t rule)>& visit) const {
    visitMatches(QStringView(address), [&](uint32_t ref) { visit(refs_[ref].group, refs_[ref].rule); });
}

}  // namespace plumloft
