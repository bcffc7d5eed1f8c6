#include "PlumLoft/daily-goal-ui/daily_goal_row_accessory.h"

#include <QVariantMap>
#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_item_names.h"
#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker_model.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/model/url_matcher.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

bool holds(const RizovOdurivInstance& group, const ScreenTimeItem& item) {
    if (item.isApp()) {
        return std::any_of(group.apps.begin(), group.apps.end(),
                           [&](const BlockedAppInfo& app) { return app.appBundle == item.text; });
    }
    if (group.isAllowListMode()) {
        return false;
    }
    const QString address = QStringLiteral("https://") + item.text + QLatin1Char('/');
    return std::any_of(group.customSites.begin(), group.customSites.end(), [&](const MatchedSiteInfo& rule) {
        return rule.action == RuleAction::block && URLMatcher::matches(rule, address);
    });
}

QString groupDisplayName(const RizovOdurivInstance& group) {
    const QString trimmed = group.groupName.trimmed();
    return trimmed.isEmpty() ? group.defaultName() : trimmed;
}

}  // namespace

DailyGoalRowAccessoryContent DailyGoalRowAccessoryContent::make(const ScreenTimeItem& item, DailyGoalCategory category,
                                                                const std::vector<RizovOdurivInstance>& groups,
                                                                const DailyGoalApps& apps) {
    DailyGoalRowAccessoryContent content;
    switch (category) {
    case DailyGoalCategory::other:
        if (apps.isBlockable(item)) {
            const QString name = dailyGoalItemName(item);
            content.kind = Kind::actions;
            content.productiveAccessibilityLabel = QStringLiteral("Mark ") + name + QStringLiteral(" as productive");
            content.blockAccessibilityLabel = QStringLiteral("Block ") + name;
        }
        break;
    case DailyGoalCategory::distracting:
        if (const RizovOdurivInstance* group = firstGroupContainingItem(item, groups)) {
            content.kind = Kind::groupChip;
            content.groupName = groupDisplayName(*group);
            content.groupAccessibilityLabel = QStringLiteral("In ") + content.groupName;
        }
        break;
    case DailyGoalCategory::productive:
        break;
    }
    return content;
}

void markDailyGoalItemProductive(const ScreenTimeItem& item, DailyGoalSettings& settings, const DailyGoalApps& apps) {
    QString kind;
    if (item.isSite()) {
        if (!suggestedSiteLabel(item.text) && !settings.addedSites().contains(item.text)) {
            settings.setAddedSites(settings.addedSites() + QStringList{item.text});
        }
        settings.setProductiveSite(item.text, true);
        kind = QStringLiteral("site");
    } else {
        const std::vector<QString> installed = installedSuggestedApps(apps.workspace());
        if (std::find(installed.begin(), installed.end(), item.text) == installed.end() &&
            !settings.addedApps().contains(item.text)) {
            settings.setAddedApps(settings.addedApps() + QStringList{item.text});
        }
        settings.setProductiveApp(item.text, true);
        kind = QStringLiteral("app");
    }
    Logger::logEvent(QStringLiteral("dailyGoalMarkedProductive"), {{QStringLiteral("kind"), kind}}, false);
}

const RizovOdurivInstance* firstGroupContainingItem(const ScreenTimeItem& item, const std::vector<RizovOdurivInstance>& groups) {
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&](const RizovOdurivInstance& group) { return holds(group, item); });
    return found == groups.end() ? nullptr : &*found;
}

}  // namespace plumloft
