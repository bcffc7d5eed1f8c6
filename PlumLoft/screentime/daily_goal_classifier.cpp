#include "PlumLoft/screentime/daily_goal_classifier.h"

#include "PlumLoft/model/url_matcher.h"
#include "PlumLoft/screentime/daily_goal_engine_link.h"
#include "PlumLoft/screentime/daily_goal_settings.h"

namespace plumloft {

DailyGoalClassifier DailyGoalClassifier::build(const DailyGoalSettings& settings, const DailyGoalEngineLink* link) {
    DailyGoalClassifier classifier;
    for (const QString& app : settings.productiveApps()) {
        classifier.productiveApps.insert(app);
    }
    classifier.productiveSites.assign(settings.productiveSites().begin(), settings.productiveSites().end());
    if (!link) {
        return classifier;
    }
    for (const QString& own : link->ownApplicationIds()) {
        classifier.ownApps.insert(own);
    }
    // Whether a group is enabled or active now does not matter: its items are what the user wants less of.
    for (const RizovOdurivInstance& group : link->groups()) {
        if (group.isAllowListMode()) {
            continue;
        }
        for (const BlockedAppInfo& app : group.apps) {
            classifier.limitedApps.insert(app.appBundle);
        }
        for (const MatchedSiteInfo& rule : group.customSites) {
            if (rule.action == RuleAction::block) {
                classifier.limitedRules.push_back(rule);
            }
        }
    }
    return classifier;
}

DailyGoalCategory DailyGoalClassifier::category(const ScreenTimeItem& item) const {
    if (item.isApp()) {
        if (productiveApps.count(item.text) || ownApps.count(item.text)) {
            return DailyGoalCategory::productive;
        }
        return limitedApps.count(item.text) ? DailyGoalCategory::distracting : DailyGoalCategory::other;
    }
    for (const QString& site : productiveSites) {
        // A listed site covers its subdomains; a site that merely ends in the same letters is another site.
        if (item.text == site || item.text.endsWith(QLatin1Char('.') + site)) {
            return DailyGoalCategory::productive;
        }
    }
    const QString address = QStringLiteral("https://") + item.text + QLatin1Char('/');
    for (const MatchedSiteInfo& rule : limitedRules) {
        if (URLMatcher::matches(rule, address)) {
            return DailyGoalCategory::distracting;
        }
    }
    return DailyGoalCategory::other;
}

}  // namespace plumloft
