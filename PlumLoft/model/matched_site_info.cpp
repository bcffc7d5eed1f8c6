#include "PlumLoft/model/matched_site_info.h"

#include <QHash>

#include "PlumLoft/model/record_json.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

const char* const kRuleTypeTexts[] = {"specific", "contains", "exact", "prefix", "suffix", "off-whitelist"};

}  // namespace

QString rawValue(RuleAction action) {
    return action == RuleAction::allow ? QStringLiteral("allow") : QStringLiteral("block");
}

std::optional<RuleAction> ruleActionFromRawValue(const QString& text) {
    for (const RuleAction action : kAllRuleActions) {
        if (rawValue(action) == text) {
            return action;
        }
    }
    return std::nullopt;
}

QString rawValue(URLRuleType type) {
    return QString::fromLatin1(kRuleTypeTexts[static_cast<int>(type)]);
}

std::optional<URLRuleType> urlRuleTypeFromRawValue(const QString& text) {
    for (const URLRuleType type : kAllURLRuleTypes) {
        if (rawValue(type) == text) {
            return type;
        }
    }
    return std::nullopt;
}

MatchedSiteInfo MatchedSiteInfo::make(URLRuleType type, const QString& pattern, RuleAction action, bool highPriority) {
    MatchedSiteInfo rule;
    rule.id = uuidString(makeUuid());
    rule.ruleType = type;
    rule.pattern = pattern;
    rule.action = action;
    rule.highPriority = highPriority;
    return rule;
}

QJsonObject MatchedSiteInfo::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("ruleType"), rawValue(ruleType)},
        {QStringLiteral("pattern"), pattern},
        {QStringLiteral("action"), rawValue(action)},
        {QStringLiteral("highPriority"), highPriority},
    };
    writeJson(object);
    return object;
}

std::optional<MatchedSiteInfo> MatchedSiteInfo::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<MatchedSiteInfo>(value, error, "rule", [](json::Reader& reader, MatchedSiteInfo& rule) {
        rule.id = reader.has(QStringLiteral("id")) ? reader.string(QStringLiteral("id")) : uuidString(makeUuid());
        rule.readJson(reader, false);
        const QJsonValue typeValue = reader.object().value(QStringLiteral("ruleType"));
        const auto type = typeValue.isString() ? urlRuleTypeFromRawValue(typeValue.toString()) : std::nullopt;
        if (!type) {
            // Rules written before rule types existed hold only the site text.
            rule.pattern = reader.requiredString(QStringLiteral("url"));
            return;
        }
        rule.ruleType = *type;
        rule.pattern = reader.requiredString(QStringLiteral("pattern"));
        const QString actionText = reader.requiredString(QStringLiteral("action"));
        if (reader.ok()) {
            if (const auto action = ruleActionFromRawValue(actionText)) {
                rule.action = *action;
            } else {
                reader.fail(QStringLiteral("\"action\" is not a rule action"));
            }
        }
        rule.highPriority = reader.boolean(QStringLiteral("highPriority"), false);
    });
}

size_t MatchedSiteInfo::hashValue() const {
    size_t seed = 0;
    const auto feed = [&seed](size_t value) { seed = seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
    feed(qHash(id));
    feed(qHash(rawValue(ruleType)));
    feed(qHash(pattern));
    feed(qHash(rawValue(action)));
    for (const bool flag : {highPriority, bool1, bool2, bool3, bool4}) {
        feed(flag ? 1 : 0);
    }
    feed(qHash(int1));
    feed(qHash(int2));
    for (const QString* text : {&string1, &string2, &string3}) {
        feed(qHash(*text));
    }
    return seed;
}

URLRuleType quickAddRuleType(const QString& pattern) {
    const bool queryValue = pattern.contains(QLatin1Char('?')) && pattern.contains(QLatin1Char('='));
    return queryValue || pattern.contains(QLatin1Char('#')) ? URLRuleType::specific : URLRuleType::contains;
}

std::vector<MatchedSiteInfo> presetSiteRules(URLRuleType type) {
    switch (type) {
    case URLRuleType::specific:
        return {MatchedSiteInfo::make(URLRuleType::specific, QStringLiteral("reddit.com"), RuleAction::block)};
    case URLRuleType::contains:
        return {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("youtube.com/shorts"), RuleAction::block),
                MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news"), RuleAction::block)};
    case URLRuleType::exact:
    case URLRuleType::prefix:
    case URLRuleType::suffix:
    case URLRuleType::offWhitelist:
        break;
    }
    return {};
}

QString reducedContainsPattern(const QString& pattern) {
    QString reduced = text::lowercased(pattern);
    if (reduced.startsWith(QLatin1String("https://"))) {
        reduced.remove(0, 8);
    } else if (reduced.startsWith(QLatin1String("http://"))) {
        reduced.remove(0, 7);
    }
    if (reduced.startsWith(QLatin1String("www."))) {
        reduced.remove(0, 4);
    }
    return reduced;
}

}  // namespace plumloft
