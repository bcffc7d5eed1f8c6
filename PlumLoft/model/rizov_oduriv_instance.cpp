#include "PlumLoft/model/rizov_oduriv_instance.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <set>

#include "PlumLoft/model/favicon_host.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/saturating_math.h"
#include "PlumLoftMacCore/group_naming.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text.h"
#include "platform/foundation/uuid.h"

namespace plumloft {

RizovOdurivInstance::RizovOdurivInstance() : id(makeUuid()) {
    const Date now = Clock::current().now();
    streakStart = now;
    date1 = now;
    date2 = now;
    date3 = now;
}

qint64 RizovOdurivInstance::unlockSeconds() const {
    const qint64 customSeconds = saturatingAdd(saturatingMultiply(customUnlockTimeMinutes, 60), customUnlockTimeSeconds);
    std::printf("getUnlockTime %lld %lld %lld\n", static_cast<long long>(unlockTimeIndex),
                static_cast<long long>(GroupSettingOptions::kCustomUnlockTimeIndex), static_cast<long long>(customSeconds));
    return GroupSettingOptions::unlockSeconds(unlockTimeIndex, customUnlockTimeMinutes, customUnlockTimeSeconds);
}

QString RizovOdurivInstance::summaryText() const {
    if (apps.empty() && customSites.empty()) {
        return QStringLiteral("None Selected");
    }
    QString text;
    if (apps.size() == 1) {
        text += QStringLiteral("1 app ");
    } else if (apps.size() > 1) {
        text += QString::number(apps.size()) + QStringLiteral(" apps ");
    }
    if (customSites.size() == 1) {
        text += QStringLiteral("1 site ");
    } else if (customSites.size() > 1) {
        text += QString::number(customSites.size()) + QStringLiteral(" sites");
    }
    return text;
}

std::optional<MatchedSiteInfo> RizovOdurivInstance::rule(const QString& opensKey) const {
    const QStringList parts = opensKey.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (parts.size() != 2 || parts[0] != uuidString(id)) {
        return std::nullopt;
    }
    for (const MatchedSiteInfo& site : customSites) {
        if (site.id == parts[1]) {
            return site;
        }
    }
    return std::nullopt;
}

QVariantMap RizovOdurivInstance::analyticsDictionary() const {
    return QVariantMap{
        {QStringLiteral("groupName"), groupName},
        {QStringLiteral("pauseTimeIndex"), pauseTimeIndex},
        {QStringLiteral("customPauseTime"), customPauseTime},
        {QStringLiteral("unlockTimeIndex"), unlockTimeIndex},
        {QStringLiteral("customUnlockTimeMinutes"), customUnlockTimeMinutes},
        {QStringLiteral("customUnlockTimeSeconds"), customUnlockTimeSeconds},
        {QStringLiteral("customUnlockTime"), customUnlockTimeMinutes * 60 + customUnlockTimeSeconds},
        {QStringLiteral("customPasswordCount"), customPasswordCount},
        {QStringLiteral("dailyOpenGoalIndex"), dailyOpenGoalIndex},
        {QStringLiteral("customDailyOpenGoal"), customDailyOpenGoal},
        {QStringLiteral("pauseMessageIndex"), pauseMessageIndex},
        {QStringLiteral("pauseMessageCustom"), pauseMessageCustom},
        {QStringLiteral("alwaysActive"), alwaysActive},
    };
}

void RizovOdurivInstance::addBlockedSite(const QString& pattern) {
    const bool present = std::any_of(customSites.begin(), customSites.end(), [&](const MatchedSiteInfo& site) {
        return site.pattern == pattern && site.action == RuleAction::block;
    });
    if (!present) {
        customSites.push_back(MatchedSiteInfo::make(quickAddRuleType(pattern), pattern, RuleAction::block));
    }
}

void RizovOdurivInstance::replaceRule(const QString& ruleId, MatchedSiteInfo rule) {
    const auto it =
        std::find_if(customSites.begin(), customSites.end(), [&](const MatchedSiteInfo& site) { return site.id == ruleId; });
    if (it != customSites.end()) {
        rule.id = ruleId;
        *it = std::move(rule);
    }
}

LegacySchedule RizovOdurivInstance::legacySchedule() const {
    return LegacySchedule{alwaysActive, schedule.daysActive, schedule.startTime.minuteOfDay(), schedule.endTime.minuteOfDay(),
                          strictBlockedEnabled};
}

std::optional<std::vector<ScheduleBucket>> RizovOdurivInstance::validTimeWindows() const {
    return TimeWindows::validated(timeWindows, legacySchedule());
}

std::vector<QString> RizovOdurivInstance::listModePatterns() const {
    const RuleAction listAction = isAllowListMode() ? RuleAction::allow : RuleAction::block;
    std::vector<QString> patterns;
    for (const MatchedSiteInfo& site : customSites) {
        if (site.action == listAction) {
            patterns.push_back(site.pattern);
        }
    }
    return patterns;
}

QString RizovOdurivInstance::defaultName() const {
    std::vector<QString> appNames;
    for (const BlockedAppInfo& app : apps) {
        appNames.push_back(app.appName);
    }
    return GroupNaming::defaultName(listModePatterns(), appNames, isAllowListMode(), blocksAdultSites());
}

bool RizovOdurivInstance::isBlank() const {
    return apps.empty() && customSites.empty() && !blocksAdultSites() && !isAllowListMode() && text::trimmed(groupName).isEmpty();
}

std::vector<QString> RizovOdurivInstance::blockedSiteHosts() const {
    std::vector<QString> hosts;
    if (isAllowListMode()) {
        return hosts;
    }
    std::set<QString> seen;
    for (const MatchedSiteInfo& site : customSites) {
        if (site.action != RuleAction::block) {
            continue;
        }
        if (const auto host = normalizedFaviconHost(site.pattern); host && seen.insert(*host).second) {
            hosts.push_back(*host);
        }
    }
    return hosts;
}

GroupRuleInputs RizovOdurivInstance::ruleInputs(bool countOpensPerApp) const {
    GroupRuleInputs inputs;
    inputs.isDisabled = isDisabled;
    inputs.interventionName = GroupSettingOptions::interventionName(alternativeExerciseIndex);
    inputs.pauseSeconds = clampedToInt(GroupSettingOptions::pauseSeconds(pauseTimeIndex, customPauseTime));
    inputs.unlockSeconds =
        clampedToInt(GroupSettingOptions::unlockSeconds(unlockTimeIndex, customUnlockTimeMinutes, customUnlockTimeSeconds));
    const qint64 goal = GroupSettingOptions::dailyOpenGoal(dailyOpenGoalIndex, customDailyOpenGoal);
    if (goal != GroupSettingOptions::kNoDailyLimit) {
        inputs.dailyOpensGoal = clampedToInt(goal);
    }
    inputs.blockAfterMaxOpens = blockAfterMaxOpens;
    inputs.countOpensPerApp = countOpensPerApp;
    inputs.appCount = static_cast<int>(apps.size());
    inputs.siteCount =
        static_cast<int>(std::count_if(customSites.begin(), customSites.end(),
                                       [](const MatchedSiteInfo& site) { return site.action == RuleAction::block; })) +
        (isAllowListMode() ? 1 : 0);
    inputs.includesSiteList = blocksAdultSites();
    inputs.timeWindows = resolvedTimeWindows();
    return inputs;
}

std::vector<ScheduleBucket> RizovOdurivInstance::resolvedTimeWindows() const {
    if (auto valid = validTimeWindows()) {
        return std::move(*valid);
    }
    return legacySchedule().buckets();
}

std::vector<ScheduleBucket> RizovOdurivInstance::materializeTimeWindows() {
    if (auto valid = validTimeWindows()) {
        return std::move(*valid);
    }
    std::vector<ScheduleBucket> buckets = legacySchedule().buckets();
    setTimeWindows(buckets);
    return buckets;
}

void RizovOdurivInstance::setTimeWindows(std::vector<ScheduleBucket> buckets) {
    const LegacySchedule derived = LegacySchedule::fromBuckets(buckets, legacySchedule());
    timeWindows = std::move(buckets);
    alwaysActive = derived.alwaysActive;
    schedule.daysActive = derived.daysActive;
    schedule.startTime = SpecificTime{derived.startMinute / 60, derived.startMinute % 60};
    schedule.endTime = SpecificTime{derived.endMinute / 60, derived.endMinute % 60};
    strictBlockedEnabled = derived.strictBlocked;
}

QString RizovOdurivInstance::dailyLimitText(bool countedPerItem) const {
    const qint64 goal = GroupSettingOptions::dailyOpenGoal(dailyOpenGoalIndex, customDailyOpenGoal);
    if (goal == GroupSettingOptions::kNoDailyLimit) {
        return QStringLiteral("No daily limit");
    }
    const qint64 total = saturatingMultiply(goal, std::max<qint64>(0, unlockSeconds()));
    QString text;
    if (total < 3600) {
        text = total >= 60 && total < 120 ? QStringLiteral("1 minute") : QString::number(total / 60) + QStringLiteral(" minutes");
    } else {
        const qint64 hours = total / 3600;
        const qint64 minutes = (total / 60) % 60;
        if (minutes >= 1) {
            text = QStringLiteral("%1h %2m").arg(hours).arg(minutes);
        } else {
            text = total < 7200 ? QStringLiteral("1 hour") : QString::number(hours) + QStringLiteral(" hours");
        }
    }
    if (coversSeveralItems()) {
        text += countedPerItem ? QStringLiteral(" each") : QStringLiteral(" total");
    }
    return text;
}

bool RizovOdurivInstance::coversSeveralItems() const {
    if (isAllowListMode() || blocksAdultSites()) {
        return true;
    }
    const auto blockRules = std::count_if(customSites.begin(), customSites.end(),
                                          [](const MatchedSiteInfo& site) { return site.action == RuleAction::block; });
    return blockRules + static_cast<qint64>(apps.size()) > 1;
}

}  // namespace plumloft
