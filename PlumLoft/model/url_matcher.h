#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>
#include <map>
#include <optional>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"

namespace plumloft {

// Whether a website rule matches an address, and which rule of a list wins. Stateless; every function is safe
// from any thread. Addresses are taken as the browser or the page reported them; nothing is normalised beyond
// what each rule type says.
//
// | type          | base | matches address U when                                                      |
// | specific      | 1000 | isSamePage(pattern, U)                                                      |
// | contains      |  100 | lower-cased U contains the reduced pattern (lower-cased, without a leading  |
// |               |      | "https://" or "http://", then without a leading "www."); never when empty   |
// | exact         | 1000 | U equals the pattern                                                        |
// | prefix        |  500 | U begins with the pattern                                                   |
// | suffix        |  500 | U ends with the pattern                                                     |
// | offWhitelist  |    0 | never (it only marks an allow-list group's rule for every other site)      |
namespace URLMatcher {

inline constexpr qint64 kHighPriorityBonus = 10000;

// The comparable form of one address: host (without a leading "www." when longer than four characters) and
// path (without one trailing "/", or "/" for an empty path), the query items and the fragment.
struct PageComponents {
    QString pageKey;
    std::optional<std::map<QString, QString>> query;
    std::optional<QString> fragment;

    bool operator==(const PageComponents&) const = default;
};

// The page key, the query as carried (not yet split into items) and the fragment: what a lookup by page needs
// before it knows whether any query matters.
struct PageAddress {
    QString pageKey;
    std::optional<QString> encodedQuery;
    std::optional<QString> fragment;
};

// The parts of "http(s)://authority/path?query#fragment" as written: views into the text, nothing decoded.
struct URLParts {
    QStringView host;
    QStringView path;
    std::optional<QStringView> query;
    std::optional<QStringView> fragment;
};

// pageAddress as views, for the hot path: the page key lives in a caller's buffer.
struct PageAddressView {
    QStringView pageKey;
    std::optional<QStringView> encodedQuery;
    std::optional<QStringView> fragment;
};
using PageKeyBuffer = QVarLengthArray<char16_t, 256>;

qint64 baseScore(URLRuleType type);
// Characters of the pattern (as the user perceives them) + the type's base + the high-priority bonus.
qint64 ruleScore(const MatchedSiteInfo& rule);
// The same without the bonus: how specific the rule is among the groups.
qint64 specificity(const MatchedSiteInfo& rule);

// Whether the rule's own test matches the address.
bool matches(const MatchedSiteInfo& rule, const QString& address);
// The winning matching rule: the highest score, the earlier rule on equal scores. Its position, or none.
std::optional<size_t> bestMatchIndex(const QString& address, const std::vector<MatchedSiteInfo>& rules);
std::optional<MatchedSiteInfo> bestMatch(const QString& address, const std::vector<MatchedSiteInfo>& rules);

// Order matters: the rule's pattern first, the address second.
bool isSamePage(const QString& pattern, const QString& address);
// None when the text does not parse as a URL (after lower-casing and "https://" put in front of a text
// without "http://" or "https://").
std::optional<PageComponents> pageComponents(const QString& address);
std::optional<PageAddress> pageAddress(const QString& address);
// pageAddress of an ASCII address (whose lower case is as long as it is), from that lower case with "https://"
// put in front when it had neither "http://" nor "https://". The page key is written to `keyBuffer`, a fragment
// with escapes is decoded into `fragmentBuffer`, the rest are views into `lowered`.
std::optional<PageAddressView> pageAddressView(QStringView lowered, PageKeyBuffer& keyBuffer, QString& fragmentBuffer);
// The fallback form: lower-cased, trimmed, with a scheme, without "www." after it, without one final "/" on a
// text of nine characters or more unless it ends in "//".
QString normalizedURL(const QString& address);
// The items of a query as carried (still percent-encoded): split at "&", each at its first "=", decoded
// separately (kept as they are when they do not decode); a later key replaces an earlier one. None when empty.
std::optional<std::map<QString, QString>> queryItems(const QString& encodedQuery);

}  // namespace URLMatcher
}  // namespace plumloft
