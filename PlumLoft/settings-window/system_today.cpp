#include "PlumLoft/settings-window/system_today.h"

#include <QUuid>
#include <algorithm>
#include <cmath>

#include "PlumLoft/blocking/daily_opens.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/opens_day_formatter.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoftMacCore/legacy_schedule.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/uuid.h"
#include "platform/workspace/workspace.h"
#include "shared-core/clock_time_display.h"

namespace plumloft {

namespace {

constexpr int kStrictChainLimit = 8;
constexpr double kStrictEndHorizon = 86400;
constexpr qint64 kCustomDailyGoalIndex = 11;

bool limitsSomething(const RizovOdurivInstance& group) {
    return !group.customSites.empty() || !group.apps.empty() || group.blocksAdultSites() || group.isAllowListMode();
}

bool hasNoLimits(const RizovOdurivInstance& group) {
    const std::vector<ScheduleBucket> windows = group.resolvedTimeWindows();
    return TimeWindows::intervals(windows, ScheduleKind::limited).empty() &&
           TimeWindows::intervals(windows, ScheduleKind::strict).empty();
}

bool isStrictBlockOn(const RizovOdurivInstance& group, Date moment, const Calendar& calendar) {
    if (const auto windows = group.validTimeWindows()) {
        return TimeWindows::isStrictActive(*windows, moment, calendar);
    }
    return group.strictBlockedEnabled && group.isActive(moment, calendar);
}

std::vector<ScheduleInterval> intervalsOfKind(const std::vector<ScheduleBucket>& buckets, ScheduleKind kind) {
    std::vector<ScheduleInterval> intervals;
    for (const ScheduleBucket& bucket : buckets) {
        if (bucket.kind == kind) {
            intervals.insert(intervals.end(), bucket.intervals.begin(), bucket.intervals.end());
        }
    }
    return intervals;
}

QString opensLeftText(qint64 left) {
    if (left == 0) {
        return QStringLiteral("No opens left");
    }
    if (left == 1) {
        return QStringLiteral("1 open left");
    }
    return QString::number(left) + QStringLiteral(" opens left");
}

}  // namespace

QString todayGroupTitle(const RizovOdurivInstance& group) {
    const QString trimmed = group.groupName.trimmed();
    return trimmed.isEmpty() ? group.defaultName() : trimmed;
}

std::optional<Date> todayStrictBlockEnd(const RizovOdurivInstance& group, Date moment, const Calendar& calendar) {
    std::vector<ScheduleInterval> strict;
    std::vector<ScheduleInterval> breaks;
    if (const auto windows = group.validTimeWindows()) {
        strict = intervalsOfKind(*windows, ScheduleKind::strict);
        breaks = intervalsOfKind(*windows, ScheduleKind::breakTime);
    } else if (group.alwaysActive) {
        return std::nullopt;
    } else {
        for (const ScheduleBucket& bucket : group.legacySchedule().buckets()) {
            strict.insert(strict.end(), bucket.intervals.begin(), bucket.intervals.end());
        }
    }

    Date cursor = moment;
    for (int step = 0; step < kStrictChainLimit; ++step) {
        const auto active = ScheduleInterval::latestEndingActive(strict, cursor, calendar);
        if (!active) {
            break;
        }
        cursor = active->end;
    }
    if (ScheduleInterval::containsAny(strict, cursor, calendar)) {
        return std::nullopt;
    }
    if (const auto nextBreak = ScheduleInterval::earliestNextStart(breaks, moment, calendar);
        nextBreak && nextBreak->start < cursor) {
        cursor = nextBreak->start;
    }
    if (cursor > moment && cursor - moment <= kStrictEndHorizon) {
        return cursor;
    }
    return std::nullopt;
}

std::pair<qint64, bool> todayOpensLeft(const RizovOdurivInstance& group, const RizovOdurivState& engine,
                                       const RizovOdurivGlobalSettings& settings, Date moment) {
    // An index outside the table and the custom entry has no goal to count against.
    if (group.dailyOpenGoalIndex < 0 || group.dailyOpenGoalIndex > kCustomDailyGoalIndex) {
        return {0, false};
    }
    const qint64 goal = GroupSettingOptions::dailyOpenGoal(group.dailyOpenGoalIndex, group.customDailyOpenGoal);
    if (goal <= 0 || goal == GroupSettingOptions::dailyOpenGoalTable.front()) {
        return {0, false};
    }
    const QString day = opensDayFormatter().string(moment);
    const QString groupKey = uuidString(group.id);
    qint64 opens = 0;
    if (*settings.countOpenSelectedOptionIndex != 0) {
        opens = DailyOpens::count(*engine.dailyOpensByAppGroupId, day, groupKey);
    } else {
        // Counting per item: the item opened most today is the one that runs out first.
        for (const MatchedSiteInfo& rule : group.customSites) {
            opens = std::max(opens, DailyOpens::count(*engine.dailyOpensByWebRule, day, groupKey + QLatin1Char('|') + rule.id));
        }
        opens = std::max(opens, DailyOpens::count(*engine.dailyOpensByWebRule, day, groupKey + QStringLiteral("|off-whitelist")));
        for (const BlockedAppInfo& app : group.apps) {
            opens = std::max(opens, DailyOpens::count(*engine.dailyOpensByAppBundleId, day, app.appBundle));
        }
    }
    return {std::max<qint64>(goal - opens, 0), true};
}

std::vector<SystemToday::GroupRow> todayGroupRows(const RizovOdurivState& engine, const RizovOdurivGlobalSettings& settings,
                                                  Date moment, const Calendar& calendar) {
    std::vector<SystemToday::GroupRow> rows;
    for (const RizovOdurivInstance& group : *engine.rizovOdurivInstances) {
        if (!limitsSomething(group)) {
            continue;
        }
        SystemToday::GroupRow row{group.id, todayGroupTitle(group), DSColor::fgAccent(), std::nullopt};
        if (group.isDisabled) {
            row.dot = DSColor::fgQuaternary();
            row.meta = QStringLiteral("Off");
        } else if (hasNoLimits(group)) {
            row.dot = DSColor::fgWarning();
            row.meta = QStringLiteral("No limits set yet");
        } else if (isStrictBlockOn(group, moment, calendar)) {
            const auto end = todayStrictBlockEnd(group, moment, calendar);
            row.meta = end ? QStringLiteral("Blocked until ") +
                                 ClockTimeDisplay::text(*end, calendar, ClockTimeDisplay::TwelveHourStyle::spacedUppercase)
                           : QStringLiteral("Blocked");
        } else if (group.isActive(moment, calendar)) {
            const auto [left, limited] = todayOpensLeft(group, engine, settings, moment);
            if (limited) {
                row.meta = opensLeftText(left);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString todayUnlockTitle(const QString& unlockId, const RizovOdurivState& engine, const Workspace* workspace) {
    const auto& groups = *engine.rizovOdurivInstances;
    const qsizetype bar = unlockId.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        const QString groupPart = unlockId.left(bar);
        for (const RizovOdurivInstance& group : groups) {
            if (uuidString(group.id) == groupPart) {
                if (const auto rule = group.rule(unlockId)) {
                    return rule->pattern;
                }
                return todayGroupTitle(group);
            }
        }
        return unlockId.mid(bar + 1);
    }
    for (const RizovOdurivInstance& group : groups) {
        for (const BlockedAppInfo& app : group.apps) {
            if (app.appBundle == unlockId) {
                return app.appName;
            }
        }
    }
    if (workspace) {
        const auto running = workspace->runningApplications(unlockId);
        if (!running.empty() && !running.front().localizedName.isEmpty()) {
            return running.front().localizedName;
        }
    }
    return unlockId;
}

std::vector<SystemToday::UnlockRow> todayUnlockRows(const RizovOdurivState& engine, Date moment, const Workspace* workspace) {
    std::vector<SystemToday::UnlockRow> rows;
    const double now = moment.timeIntervalSince1970();
    for (const auto& [id, window] : *engine.unlocksById) {
        if (!window.isOpen(now)) {
            continue;
        }
        const double left = window.until - now;
        rows.push_back({id, todayUnlockTitle(id, engine, workspace), static_cast<qint64>(std::ceil(left)),
                        std::clamp(left / std::max(1.0, window.until - window.from), 0.0, 1.0)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const SystemToday::UnlockRow& a, const SystemToday::UnlockRow& b) {
        return a.remainingSeconds < b.remainingSeconds;
    });
    return rows;
}

RedesignRoute unlockRowRoute(const QString& unlockId, const RizovOdurivState& engine) {
    const QStringList parts = unlockId.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const QUuid id(parts.isEmpty() ? QString() : parts.front());
    if (!id.isNull()) {
        for (const RizovOdurivInstance& group : *engine.rizovOdurivInstances) {
            if (group.id == id) {
                return RedesignRoute::group(id);
            }
        }
    }
    return RedesignRoute::websites();
}

}  // namespace plumloft
