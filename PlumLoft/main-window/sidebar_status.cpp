#include "PlumLoft/main-window/sidebar_status.h"

#include <QSet>
#include <QStringView>
#include <algorithm>
#include <cmath>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/opens_day_formatter.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/screentime/duration_text.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"

namespace plumloft {

namespace {

// The daily limit of a group, or none for "no limit". An index that lies outside the table (data written
// elsewhere) also means no limit, logged once per value.
std::optional<qint64> dailyLimit(const RizovOdurivInstance& group) {
    const qint64 index = group.dailyOpenGoalIndex;
    if (index < 0 || index > GroupSettingOptions::kCustomDailyOpenGoalIndex) {
        logOnce(LogCategory::SETT, QStringLiteral("dailyOpensIndexOutside.%1").arg(index),
                QStringLiteral("Daily opens index %1 is outside the table; no limit").arg(index));
        return std::nullopt;
    }
    const qint64 limit = GroupSettingOptions::dailyOpenGoal(index, group.customDailyOpenGoal);
    if (limit == 0 || limit == 999) {
        return std::nullopt;
    }
    return limit;
}

qint64 largestOpens(const DailyOpensTable& table, const QString& day, const std::function<bool(const QString&)>& counts) {
    const auto found = table.find(day);
    if (found == table.end()) {
        return 0;
    }
    qint64 largest = 0;
    for (const auto& [key, count] : found->second) {
        if (counts(key)) {
            largest = std::max(largest, count);
        }
    }
    return largest;
}

qint64 opensUsedToday(const RizovOdurivInstance& group, const RizovOdurivState& engine, bool perItem, Date now) {
    const QString day = opensDayFormatter().string(now);
    const QString groupText = uuidString(group.id);
    if (!perItem) {
        return largestOpens(engine.dailyOpensByAppGroupId.get(), day, [&](const QString& key) { return key == groupText; });
    }
    const QString prefix = groupText + QLatin1Char('|');
    const qint64 sites =
        largestOpens(engine.dailyOpensByWebRule.get(), day, [&](const QString& key) { return key.startsWith(prefix); });
    const qint64 apps = largestOpens(engine.dailyOpensByAppBundleId.get(), day, [&](const QString& key) {
        return std::any_of(group.apps.begin(), group.apps.end(), [&](const BlockedAppInfo& app) { return app.appBundle == key; });
    });
    return std::max(sites, apps);
}

}  // namespace

bool isGroupBlockedNow(const RizovOdurivInstance& group, Date now, const Calendar& calendar) {
    if (group.isDisabled) {
        return false;
    }
    if (const auto windows = group.validTimeWindows()) {
        return TimeWindows::isStrictActive(*windows, now, calendar);
    }
    return group.strictBlockedEnabled && group.isActive(now, calendar);
}

SidebarGroupStatus sidebarGroupStatus(const RizovOdurivInstance& group, const RizovOdurivState& engine, bool countOpensPerItem,
                                      Date now, const Calendar& calendar) {
    const bool hasContent = !group.customSites.empty() || !group.apps.empty() || group.bool1;
    if (!hasContent && !group.isAllowListMode()) {
        return {SidebarGroupStatus::Kind::noContent,
                group.isDisabled ? std::optional<QString>(QStringLiteral("Off")) : std::nullopt};
    }
    if (group.isDisabled) {
        return {SidebarGroupStatus::Kind::off, QStringLiteral("Off")};
    }
    const std::vector<ScheduleBucket> windows = group.resolvedTimeWindows();
    if (timeWindowIntervals(ScheduleKind::limited, windows).empty() &&
        timeWindowIntervals(ScheduleKind::strict, windows).empty()) {
        return {SidebarGroupStatus::Kind::noWindows, std::nullopt};
    }
    if (isGroupBlockedNow(group, now, calendar)) {
        return {SidebarGroupStatus::Kind::active, QStringLiteral("Blocked")};
    }
    const std::optional<qint64> limit = dailyLimit(group);
    if (!limit) {
        return {SidebarGroupStatus::Kind::active, std::nullopt};
    }
    const qint64 used = opensUsedToday(group, engine, countOpensPerItem, now);
    if (used > *limit && !group.blockAfterMaxOpens) {
        // The group lets opens go on past its limit: say by how many rather than a "0 left" that no longer holds.
        return {SidebarGroupStatus::Kind::active, QStringLiteral("%1 over").arg(used - *limit)};
    }
    return {SidebarGroupStatus::Kind::active, QStringLiteral("%1 left").arg(std::max<qint64>(*limit - used, 0))};
}

std::optional<QString> dailyGoalSidebarMeta(bool onboarded, double usedSecondsToday, int goalMinutes) {
    if (!onboarded) {
        return std::nullopt;
    }
    const auto usedMinutes = static_cast<int>(std::round(usedSecondsToday / 60.0));
    const int difference = goalMinutes - usedMinutes;
    if (difference >= 0) {
        return formatMinutes(difference) + QStringLiteral(" left");
    }
    return formatMinutes(-difference) + QStringLiteral(" over");
}

std::vector<SidebarGroupItem> sidebarGroupItems(const RizovOdurivInstance& group) {
    std::vector<SidebarGroupItem> items;
    if (group.isAllowListMode()) {
        return items;
    }
    // Every group's row asks for these whenever the sidebar rebuilds: one hash table per kind, no node per item.
    const std::vector<QString> patterns = group.listModePatterns();
    items.reserve(patterns.size() + group.apps.size());
    QSet<QStringView> sites;
    sites.reserve(qsizetype(patterns.size()));
    for (const QString& pattern : patterns) {
        if (!sites.contains(pattern)) {
            sites.insert(pattern);
            items.push_back({SidebarGroupItem::Kind::site, pattern});
        }
    }
    QSet<QStringView> apps;
    apps.reserve(qsizetype(group.apps.size()));
    for (const BlockedAppInfo& app : group.apps) {
        if (!app.appBundle.isEmpty() && !apps.contains(app.appBundle)) {
            apps.insert(app.appBundle);
            items.push_back({SidebarGroupItem::Kind::app, app.appBundle});
        }
    }
    return items;
}

std::optional<QString> trimmedGroupName(const RizovOdurivInstance& group) {
    const QString name = group.groupName.trimmed();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

}  // namespace plumloft
