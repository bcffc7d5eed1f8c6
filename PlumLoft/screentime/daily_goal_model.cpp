#include "PlumLoft/screentime/daily_goal_model.h"

#include <algorithm>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_engine_link.h"
#include "PlumLoft/screentime/daily_goal_notification_texts.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

DailyGoalModel* g_sharedModel = nullptr;

}  // namespace

DailyGoalModel::DailyGoalModel(ScreenTimeRecorder& recorder, DailyGoalSettings& settings, DailyGoalEngineLink* link,
                               UserNotificationCenter& notifications)
    : recorder_(recorder), settings_(settings), link_(link), notifier_(notifications) {
    classifier_ = DailyGoalClassifier::build(settings_, link_);
    today_.set(summarizeDay(recorder_.today(), classifier_, settings_.goalMinutes()));
    ledger_.set(ScreenTimeStore::loadLedger());
}

DailyGoalModel::~DailyGoalModel() {
    liveness_.invalidate();
    if (started_) {
        recorder_.onChange = nullptr;
        recorder_.onDayEnded = nullptr;
    }
    if (g_sharedModel == this) {
        g_sharedModel = nullptr;
    }
}

DailyGoalModel& DailyGoalModel::shared() {
    return *g_sharedModel;
}
bool DailyGoalModel::hasShared() {
    return g_sharedModel != nullptr;
}
void DailyGoalModel::setShared(DailyGoalModel* model) {
    g_sharedModel = model;
}

void DailyGoalModel::start() {
    if (started_) {
        return;
    }
    started_ = true;
    recorder_.onChange = liveness_.guard([this] { refreshToday(); });
    recorder_.onDayEnded = liveness_.guard([this](const QString& day) { dayEnded(day); });
    recorder_.start();
    // Sealing comes before pruning, so a day about to be pruned is sealed while its log still exists.
    sealPastDays();
    ScreenTimeStore::pruneDayLogs(Clock::current().now());
    checkMorningReport(false);
    checkNotifications();
    notificationTimer_ = RunLoop::main().scheduleRepeating(kNotificationInterval, liveness_.guard([this] {
        RunLoop::main().post(liveness_.guard([this] {
            lastNotificationCheck_ = Clock::current().now();
            noteMorningReportDelivered();
            checkNotifications();
        }));
    }));
    // Handlers read the settings and groups as they stand once a burst of edits has settled.
    settingsSubscription_ = settings_.objectWillChange().connect([this] {
        settingsDebounce_ = RunLoop::main().scheduleOnce(kSettingsDebounce, liveness_.guard([this] { reclassify(); }));
    });
    if (link_) {
        groupsSubscription_ = link_->groupsChanged.connect([this] { scheduleGroupsCheck(); });
        // The group list is looked at once after start as well, as a subscriber to a current value would be.
        scheduleGroupsCheck();
    }
}

void DailyGoalModel::scheduleGroupsCheck() {
    groupsDebounce_ = RunLoop::main().scheduleOnce(kGroupsDebounce, liveness_.guard([this] { groupsChanged(); }));
}

void DailyGoalModel::refreshToday() {
    today_.set(summarizeDay(recorder_.today(), classifier_, settings_.goalMinutes()));
    const Date now = Clock::current().now();
    if (now - lastNotificationCheck_ >= kRecorderCheckInterval) {
        lastNotificationCheck_ = now;
        checkNotifications();
    }
}

void DailyGoalModel::dayEnded(const QString&) {
    missingDays_.clear();
    sealPastDays();
    ScreenTimeStore::pruneDayLogs(Clock::current().now());
    checkMorningReport(false);
}

void DailyGoalModel::sealPastDays() {
    const QString todayKey = ScreenTimeStore::dayKey(Clock::current().now());
    std::map<QString, DailyGoalVerdict> ledger = *ledger_;
    bool added = false;
    for (const QString& day : ScreenTimeStore::loggedDays()) {
        if (!(day < todayKey) || ledger.count(day)) {
            continue;
        }
        const std::optional<DailyGoalDaySummary> summary = this->summary(day);
        if (!summary) {
            continue;
        }
        bool beforeSetup = true;
        if (settings_.isOnboarded() && settings_.setupDay()) {
            beforeSetup = day < *settings_.setupDay();
        }
        ledger[day] = DailyGoalVerdict{day, roundedMinutes(summary->usedSeconds), settings_.goalMinutes(), summary->hourlyUsed,
                                       beforeSetup};
        added = true;
    }
    if (added) {
        ledger_.set(std::move(ledger));
        ScreenTimeStore::saveLedger(*ledger_);
        revision_.set(*revision_ + 1);
    }
}

void DailyGoalModel::rebuildLedger() {
    ledger_.set({});
    ScreenTimeStore::saveLedger(*ledger_);
    classifier_ = DailyGoalClassifier::build(settings_, link_);
    summaryCache_.clear();
    missingDays_.clear();
    refreshToday();
    sealPastDays();
    revision_.set(*revision_ + 1);
}

void DailyGoalModel::applyGoalToSetupDays() {
    sealPastDays();
    ledger_.modify([&](std::map<QString, DailyGoalVerdict>& ledger) {
        for (auto& [day, verdict] : ledger) {
            if (verdict.beforeSetup) {
                verdict.goal = settings_.goalMinutes();
            }
        }
    });
    ScreenTimeStore::saveLedger(*ledger_);
    revision_.set(*revision_ + 1);
}

void DailyGoalModel::refreshLedgerUsage() {
    std::map<QString, DailyGoalVerdict> ledger = *ledger_;
    bool changed = false;
    for (auto& [day, verdict] : ledger) {
        const std::optional<DailyGoalDaySummary> summary = this->summary(verdict.day);
        if (!summary) {
            continue;
        }
        const qint64 used = roundedMinutes(summary->usedSeconds);
        if (used != verdict.used || summary->hourlyUsed != verdict.hourly) {
            verdict.used = used;
            verdict.hourly = summary->hourlyUsed;
            changed = true;
        }
    }
    if (changed) {
        ledger_.set(std::move(ledger));
        ScreenTimeStore::saveLedger(*ledger_);
    }
}

void DailyGoalModel::reclassify() {
    DailyGoalClassifier rebuilt = DailyGoalClassifier::build(settings_, link_);
    const bool changed = !(rebuilt == classifier_);
    classifier_ = std::move(rebuilt);
    summaryCache_.clear();
    if (changed) {
        refreshLedgerUsage();
    }
    refreshToday();
    revision_.set(*revision_ + 1);
    checkNotifications();
    if (!settings_.morningReport()) {
        cancelMorningReport();
    }
}

void DailyGoalModel::groupsChanged() {
    if (DailyGoalClassifier::build(settings_, link_) == classifier_) {
        return;
    }
    reclassify();
}

DailyGoalModel::Streak DailyGoalModel::streak() const {
    std::vector<const DailyGoalVerdict*> verdicts;
    for (const auto& [day, verdict] : *ledger_) {
        if (!verdict.beforeSetup) {
            verdicts.push_back(&verdict);
        }
    }
    std::sort(verdicts.begin(), verdicts.end(), [](auto* a, auto* b) { return a->day < b->day; });
    std::optional<Date> start;
    std::optional<Date> lastForgiven;
    for (const DailyGoalVerdict* verdict : verdicts) {
        const std::optional<Date> date = ScreenTimeStore::dateFromDayKey(verdict->day);
        if (!date) {
            continue;
        }
        if (verdict->used > verdict->goal) {
            // One miss a week is forgiven, but never on the day the streak began.
            const bool forgiven = start && *start <= *date && calendarDaysBetween(*start, *date) >= 1 &&
                                  (!lastForgiven || calendarDaysBetween(*lastForgiven, *date) >= 7);
            if (forgiven) {
                lastForgiven = date;
            } else {
                start = dateByAddingDays(1, *date);
            }
        } else if (!start) {
            start = date;
        }
    }
    const Date now = Clock::current().now();
    Streak result;
    if (start) {
        result.days = std::max(0, calendarDaysBetween(*start, now));
    }
    result.forgivenYesterday =
        lastForgiven && ScreenTimeStore::dayKey(*lastForgiven) == ScreenTimeStore::dayKey(dateByAddingDays(-1, now));
    return result;
}

std::optional<std::pair<qint64, qint64>> DailyGoalModel::recentDailyAverage() {
    const Date now = Clock::current().now();
    const QString todayKey = ScreenTimeStore::dayKey(now);
    const QString weekAgo = ScreenTimeStore::dayKey(dateByAddingDays(-7, now));
    qint64 sum = 0;
    qint64 count = 0;
    for (const QString& day : ScreenTimeStore::loggedDays()) {
        if (day < weekAgo || !(day < todayKey)) {
            continue;
        }
        if (const auto summary = this->summary(day)) {
            const qint64 minutes = roundedMinutes(summary->usedSeconds);
            if (minutes > 0) {
                sum += minutes;
                ++count;
            }
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return std::make_pair(sum / count, count);
}

}  // namespace plumloft
