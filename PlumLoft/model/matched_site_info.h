#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/model/spare_fields.h"

namespace plumloft {

// What a website rule does with the pages it matches.
enum class RuleAction {
    block,
    allow,
};
inline constexpr std::array<RuleAction, 2> kAllRuleActions = {RuleAction::block, RuleAction::allow};
// "block", "allow".
QString rawValue(RuleAction action);
std::optional<RuleAction> ruleActionFromRawValue(const QString& text);

// How a rule's pattern is matched against a page address.
enum class URLRuleType {
    specific,
    contains,
    exact,
    prefix,
    suffix,
    offWhitelist,
};
inline constexpr std::array<URLRuleType, 6> kAllURLRuleTypes = {URLRuleType::specific, URLRuleType::contains,
                                                                URLRuleType::exact,    URLRuleType::prefix,
                                                                URLRuleType::suffix,   URLRuleType::offWhitelist};
// "specific", "contains", "exact", "prefix", "suffix", "off-whitelist".
QString rawValue(URLRuleType type);
// Only the six raw texts exactly; "offWhitelist" is not one of them.
std::optional<URLRuleType> urlRuleTypeFromRawValue(const QString& text);

// One website rule of a group. A plain value; the rule's identity is `id`, but equality compares every field
// (the spare ones too), so two rules with one pattern and different ids differ.
struct MatchedSiteInfo : SpareFields {
    // A random UUID in its upper-case text form.
    QString id;
    URLRuleType ruleType = URLRuleType::contains;
    QString pattern;
    RuleAction action = RuleAction::block;
    bool highPriority = false;

    // A new rule with a fresh id and empty spare fields.
    static MatchedSiteInfo make(URLRuleType type, const QString& pattern, RuleAction action, bool highPriority = false);

    // Every field under its own key; the legacy "url" is never written.
    QJsonObject toJson() const;
    // A missing "id" gets a fresh one. A rule whose "ruleType" is not one of the six texts is read in the old
    // form: "url" is its pattern, matched by `contains`, blocking.
    static std::optional<MatchedSiteInfo> fromJson(const QJsonValue& value, QString* error = nullptr);

    // Over all fields in order, the enumerations by their raw texts.
    size_t hashValue() const;

    bool operator==(const MatchedSiteInfo&) const = default;
};

// The type given to a site added in one step: `specific` for an address with a query value ("?" and "=") or
// a fragment ("#"), else `contains`.
URLRuleType quickAddRuleType(const QString& pattern);

// What a `contains` pattern looks for: lower-cased, without a leading "https://" or "http://", then without a
// leading "www.". Empty means the rule matches nothing.
QString reducedContainsPattern(const QString& pattern);

// The example rules the rule editors offer for a match type (fresh ids, blocking).
std::vector<MatchedSiteInfo> presetSiteRules(URLRuleType type);

}  // namespace plumloft

template <>
struct std::hash<plumloft::MatchedSiteInfo> {
    size_t operator()(const plumloft::MatchedSiteInfo& rule) const noexcept { return rule.hashValue(); }
};
