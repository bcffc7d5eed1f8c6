#include "PlumLoft/group-editor/rule_texts.h"

#include <algorithm>

namespace plumloft::RuleTexts {
namespace {

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

bool isAdvancedRuleType(URLRuleType type) {
    return std::find(advancedRuleTypes.begin(), advancedRuleTypes.end(), type) != advancedRuleTypes.end();
}

QString choiceLabel(URLRuleType type) {
    switch (type) {
    case URLRuleType::contains:
        return QStringLiteral("Website or text");
    case URLRuleType::specific:
        return QStringLiteral("Specific page");
    default:
        return rowLabel(type);
    }
}

QString rowLabel(URLRuleType type) {
    switch (type) {
    case URLRuleType::specific:
        return QStringLiteral("Specific Page");
    case URLRuleType::contains:
        return QStringLiteral("Website or Text Match");
    case URLRuleType::exact:
        return QStringLiteral("Exact URL");
    case URLRuleType::prefix:
        return QStringLiteral("Starts With");
    case URLRuleType::suffix:
        return QStringLiteral("Ends With");
    case URLRuleType::offWhitelist:
        return QStringLiteral("Any Site Not Allowed");
    }
    return {};
}

QString ruleTypeDescription(URLRuleType type) {
    switch (type) {
    case URLRuleType::contains:
        return QStringLiteral("Matches any URL containing this website or text.");
    case URLRuleType::specific:
        return QStringLiteral("Matches the specific page without blocking the whole website.");
    case URLRuleType::exact:
        return QStringLiteral("Matches only this exact URL.");
    case URLRuleType::prefix:
        return QStringLiteral("Matches any URL that starts with this text.");
    case URLRuleType::suffix:
        return QStringLiteral("Matches any URL that ends with this text.");
    case URLRuleType::offWhitelist:
        return QStringLiteral("Matches every website that no allow rule matches.");
    }
    return {};
}

QString ruleTypeExampleNote(URLRuleType type) {
    switch (type) {
    case URLRuleType::contains:
        return QStringLiteral("Can match typical URL patterns like '") + latin(kVideoSiteHost) +
               QStringLiteral("/shorts' or broad keywords like 'news'. A leading http://, https://, or www. is ignored.");
    case URLRuleType::specific:
        return QStringLiteral("Can match ") + latin(kDiscussionSiteHost) +
               QStringLiteral(" homepage while not matching subreddits and posts.");
    default:
        return {};
    }
}

QString actionLabel(RuleAction action) {
    return action == RuleAction::allow ? QStringLiteral("Allow") : QStringLiteral("Block");
}

std::vector<MatchedSiteInfo> howRulesCombineExamples() {
    const QString host = latin(kSocialNetworkHost);
    return {MatchedSiteInfo::make(URLRuleType::contains, host, RuleAction::block),
            MatchedSiteInfo::make(URLRuleType::contains, host + QStringLiteral("/marketplace"), RuleAction::allow)};
}

std::vector<MatchedSiteInfo> highPriorityExamples() {
    return {MatchedSiteInfo::make(URLRuleType::contains, latin(kProfessionalNetworkHost), RuleAction::block),
            MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("jobs"), RuleAction::allow, true)};
}

QString howRulesCombineText() {
    return QStringLiteral(
        "When several rules match a website, a high priority rule wins, then a specific page over a website or text match, "
        "then the longer pattern.");
}

QString highPriorityExampleText() {
    return latin(kProfessionalNetworkHost) +
           QStringLiteral(
               "/jobs matches both. The high priority \"jobs\" rule wins, so the page stays open. Between two high "
               "priority rules, the usual order decides.");
}

MatchedSiteInfo allSitesRule() {
    return MatchedSiteInfo::make(URLRuleType::offWhitelist, QStringLiteral("All sites"), RuleAction::block);
}

}  // namespace plumloft::RuleTexts
