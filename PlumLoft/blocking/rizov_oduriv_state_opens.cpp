// The engine's unlock windows and daily opens, and the streaks that too many opens restart.

#include <QDateTime>

#include "PlumLoft/blocking/page_refresh_timers.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/address_redaction.h"
#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/opens_day_formatter.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

double nowSeconds() {
    return Clock::current().now().timeIntervalSince1970();
}

qint64 dailyOpenGoal(const RizovOdurivInstance& group) {
    return GroupSettingOptions::dailyOpenGoal(group.dailyOpenGoalIndex, group.customDailyOpenGoal);
}

QString describe(const UnlockTable& table) {
    QStringList entries;
    for (const auto& [key, window] : table) {
        entries << QStringLiteral("%1: (%2, %3)").arg(key).arg(window.from, 0, 'f', 3).arg(window.until, 0, 'f', 3);
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// --- Unlocks ---

void RizovOdurivState::setUnlock(const QString& key, double seconds) {
    const double from = nowSeconds();
    const double until = nowSeconds() + seconds;
    unlocksById.modify([&](UnlockTable& table) { table[key] = {from, until}; });
    refreshTimers_->unlockStarted(key, seconds);
    ConsoleTrace::writeLazily([&] { return QStringLiteral("set unlock by id ") + describe(unlocksById.get()); });
}

bool RizovOdurivState::isUnlocked(const QString& key) const {
    const auto found = unlocksById->find(key);
    return found != unlocksById->end() && found->second.isOpen(nowSeconds());
}

std::vector<QString> RizovOdurivState::activeUnlockKeys() const {
    const double now = nowSeconds();
    std::vector<QString> keys;
    for (const auto& [key, window] : unlocksById.get()) {
        if (window.isOpen(now)) {
            keys.push_back(key);
        }
    }
    return keys;
}

bool RizovOdurivState::isOffWhitelistUnlocked() const {
    for (const QString& key : activeUnlockKeys()) {
        if (key.contains(QLatin1String("off-whitelist")) && isUnlocked(key)) {
            return true;
        }
    }
    return false;
}

bool RizovOdurivState::isAppUnlockedOrUngrouped(const QString& bundleId) const {
    if (isUnlocked(bundleId)) {
        return true;
    }
    for (const RizovOdurivInstance& group : rizovOdurivInstances.get()) {
        if (!group.isActiveNow()) {
            continue;
        }
        for (const BlockedAppInfo& app : group.apps) {
            if (app.appBundle == bundleId) {
                return false;
            }
        }
    }
    return true;
}

void RizovOdurivState::unlockWebsite(const QString& address) {
    ConsoleTrace::write(QStringLiteral("🔓 [Unlock] Processing unlock for url: '") + withoutQueryAndFragment(address) +
                        QLatin1Char('\''));
    const auto match = findPriorityRuleForURL(address);
    if (!match) {
        ConsoleTrace::write(QStringLiteral("🔓 [Unlock] No blocking rule found - URL is already accessible"));
        return;
    }
    if (match->action == RuleAction::allow) {
        ConsoleTrace::write(QStringLiteral("🔓 [Unlock] Priority rule allows - nothing to unlock"));
        return;
    }
    incrementTodaysWebsiteOpens(*match);
    incrementTodaysGroupOpens(uuidString(match->instance.id));
    ConsoleTrace::write(QStringLiteral("🔓 [Unlock] Found blocking rule: ") + match->opensKey);
    ConsoleTrace::write(QStringLiteral("🔓 [Unlock] Priority rule: ") + match->rule.pattern + QStringLiteral(" (") +
                        rawValue(match->rule.ruleType) + QLatin1Char(')'));
    const qint64 seconds = match->instance.unlockSeconds();
    setUnlock(match->opensKey, static_cast<double>(seconds));
    ConsoleTrace::writeLazily([&] {
        const QDateTime end =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((nowSeconds() + seconds) * 1000.0), QTimeZone::utc());
        return QStringLiteral("🔓 [Unlock] Unlocked priority rule: ") + match->opensKey + QStringLiteral(" until ") +
               end.toString(Qt::ISODate);
    });
}

// --- Daily opens ---

QString RizovOdurivState::todayKey() const {
    return opensDayFormatter().string(Clock::current().now());
}

std::pair<qint64, qint64> RizovOdurivState::todaysOpensAndGoal(const QString& bundleId, const QString& groupIdText) const {
    const QString today = todayKey();
    const RizovOdurivInstance* listing = nullptr;
    for (const RizovOdurivInstance& group : rizovOdurivInstances.get()) {
        if (group.isActiveNow() && std::any_of(group.apps.begin(), group.apps.end(),
                                               [&](const BlockedAppInfo& app) { return app.appBundle == bundleId; })) {
            listing = &group;
            break;
        }
    }
    if (!listing) {
        return {0, 0};
    }
    const SettingsView& settings = snapshot()->settings;
    const qint64 count = settings.present && settings.countOpenSelectedOptionIndex == 0
                             ? DailyOpens::count(dailyOpensByAppBundleId.get(), today, bundleId)
                             : DailyOpens::count(dailyOpensByAppGroupId.get(), today, groupIdText);
    return {count, dailyOpenGoal(*listing)};
}

void RizovOdurivState::restartStreak(size_t position) {
    if (position >= rizovOdurivInstances->size()) {
        return;
    }
    rizovOdurivInstances.modify(
        [&](std::vector<RizovOdurivInstance>& groups) { groups[position].streakStart = Clock::current().now(); });
}

void RizovOdurivState::incrementTodaysAppOpens(const QString& bundleId) {
    const QString today = todayKey();
    dailyOpensByAppBundleId.modify([&](DailyOpensTable& table) {
        qint64& count = table[today][bundleId];
        count = DailyOpens::incremented(count);
    });
    // Every group that lists the application, whatever its state, and once per entry.
    for (size_t position = 0; position < rizovOdurivInstances->size(); ++position) {
        const size_t entries = static_cast<size_t>(
            std::count_if(rizovOdurivInstances->at(position).apps.begin(), rizovOdurivInstances->at(position).apps.end(),
                          [&](const BlockedAppInfo& app) { return app.appBundle == bundleId; }));
        for (size_t entry = 0; entry < entries; ++entry) {
            const qint64 opens = DailyOpens::count(dailyOpensByAppBundleId.get(), today, bundleId);
            const qint64 goal = dailyOpenGoal(rizovOdurivInstances->at(position));
            if (GroupSettingOptions::isNoDailyLimit(goal) || goal >= opens) {
                continue;
            }
            Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), QStringLiteral("appDailyOpens")},
                                                              {QStringLiteral("currOpens"), opens},
                                                              {QStringLiteral("goalOpens"), goal}});
            restartStreak(position);
            checkGroupConflicts();
            saveGroups();
        }
    }
}

void RizovOdurivState::incrementTodaysWebsiteOpens(const PriorityRuleMatch& match) {
    const QString today = todayKey();
    ConsoleTrace::write(QStringLiteral("📊 [incrementTodaysWebsiteOpens] Incrementing for opensKey: ") + match.opensKey);
    dailyOpensByWebRule.modify([&](DailyOpensTable& table) {
        qint64& count = table[today][match.opensKey];
        count = DailyOpens::incremented(count);
    });
    const qint64 opens = DailyOpens::count(dailyOpensByWebRule.get(), today, match.opensKey);
    const qint64 goal = dailyOpenGoal(match.instance);
    if (GroupSettingOptions::isNoDailyLimit(goal) || goal >= opens) {
        return;
    }
    Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), QStringLiteral("siteDailyOpens")},
                                                      {QStringLiteral("currOpens"), opens},
                                                      {QStringLiteral("goalOpens"), goal},
                                                      {QStringLiteral("groupId"), match.instance.id},
                                                      {QStringLiteral("ruleId"), match.rule.id}});
    restartStreak(static_cast<size_t>(match.index));
    checkGroupConflicts();
    saveGroups();
}

void RizovOdurivState::incrementTodaysGroupOpens(const QString& groupIdText) {
    const QString today = todayKey();
    dailyOpensByAppGroupId.modify([&](DailyOpensTable& table) {
        qint64& count = table[today][groupIdText];
        count = DailyOpens::incremented(count);
    });
}

void RizovOdurivState::storeDailyOpens(const DailyOpensTable& apps, const DailyOpensTable& webRules,
                                       const DailyOpensTable& groups) {
    if (loadingDailyOpens_) {
        return;
    }
    suite_.setData(QString::fromLatin1(DailyOpens::kAppsKey), DailyOpens::encode(apps));
    suite_.setData(QString::fromLatin1(DailyOpens::kWebRulesKey), DailyOpens::encode(webRules));
    suite_.setData(QString::fromLatin1(DailyOpens::kGroupsKey), DailyOpens::encode(groups));
    ConsoleTrace::writeLazily([&] {
        return QStringLiteral("Daily opens saved to UserDefaults - Apps: %1 days, Sites: %2 days, Groups: %3 days")
            .arg(apps.size())
            .arg(webRules.size())
            .arg(groups.size());
    });
}

void RizovOdurivState::saveDailyOpens() {
    storeDailyOpens(dailyOpensByAppBundleId.get(), dailyOpensByWebRule.get(), dailyOpensByAppGroupId.get());
}

void RizovOdurivState::loadDailyOpens() {
    struct Table {
        const char* key;
        const char* name;
        Published<DailyOpensTable>* field;
    };
    const Table tables[] = {{DailyOpens::kAppsKey, "app", &dailyOpensByAppBundleId},
                            {DailyOpens::kWebRulesKey, "website", &dailyOpensByWebRule},
                            {DailyOpens::kGroupsKey, "group", &dailyOpensByAppGroupId}};
    // Every stored value is read before any table is set, and the tables are saved once at the end, so a
    // table not yet loaded is never written over.
    std::vector<DailyOpens::LoadResult> results;
    for (const Table& table : tables) {
        results.push_back(DailyOpens::load(suite_, QString::fromLatin1(table.key)));
    }
    bool safeToSave = true;
    loadingDailyOpens_ = true;
    for (size_t i = 0; i < results.size(); ++i) {
        const DailyOpens::LoadResult& result = results[i];
        const QString name = QString::fromLatin1(tables[i].name);
        switch (result.status) {
        case DailyOpens::LoadResult::Status::absent:
            ConsoleTrace::write(QStringLiteral("No existing ") + name + QStringLiteral(" daily opens found"));
            break;
        case DailyOpens::LoadResult::Status::loaded:
            ConsoleTrace::write(QStringLiteral("Loaded ") + name + QStringLiteral(" daily opens: ") +
                                QString::number(result.table.size()) + QStringLiteral(" days"));
            if (result.clampedCounts > 0) {
                log(LogCategory::STOR, QStringLiteral("Stored %1 daily opens held %2 negative counts, read as 0; the value as "
                                                      "found is kept under \"%3\"")
                                           .arg(name)
                                           .arg(result.clampedCounts)
                                           .arg(result.backupKey));
            }
            break;
        case DailyOpens::LoadResult::Status::unreadable:
            ConsoleTrace::write(QStringLiteral("Failed to decode ") + name + QStringLiteral(" daily opens: ") + result.error);
            if (result.backupKey.isEmpty()) {
                safeToSave = false;
                log(LogCategory::STOR, QStringLiteral("Stored %1 daily opens are unreadable (%2) and could not be kept aside")
                                           .arg(name, result.error));
            } else {
                log(LogCategory::STOR, QStringLiteral("Stored %1 daily opens are unreadable (%2); kept under \"%3\"")
                                           .arg(name, result.error, result.backupKey));
            }
            break;
        }
        tables[i].field->set(result.table);
    }
    loadingDailyOpens_ = false;
    if (safeToSave) {
        saveDailyOpens();
    }
}

void RizovOdurivState::saveDailyOpensOnTerminate() {
    saveDailyOpens();
    ConsoleTrace::write(QStringLiteral("Daily opens saved on app termination"));
}

}  // namespace plumloft
