// The daily-goal model's notifications: over the goal, the warning before it, the evening reminder and the
// morning report. The first two and the report go out at most once a day, guarded by day stamps in the shared
// suite, which are written as soon as an immediate request is handed over; a report planned for later is stamped
// once it was shown.

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_notification_texts.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text.h"
#include "shared-core/daily_goal_pattern_miner.h"

namespace plumloft {
namespace {

namespace ids = daily_goal_notification;

const QString kLastExceededDay = QString::fromLatin1(daily_goal_keys::lastExceededDay);
const QString kLastWarningDay = QString::fromLatin1(daily_goal_keys::lastWarningDay);
const QString kLastReportDay = QString::fromLatin1(daily_goal_keys::lastReportDay);
// The morning report is planned for 08:00 and no longer sent from noon on.
constexpr int kReportHour = 8;
constexpr int kReportLastHour = 12;

QString id(const char* name) {
    return QString::fromLatin1(name);
}

bool stampHolds(const Defaults& defaults, const QString& key, const QString& day) {
    return defaults.stringForKey(key) == day;
}

}  // namespace

void DailyGoalModel::checkNotifications() {
    if (!settings_.isOnboarded()) {
        notifier_.cancel(id(ids::riskWindow));
        cancelMorningReport();
        return;
    }
    // One setting governs the whole daily check: without a warning there is no over-goal notice nor reminder.
    if (settings_.warningMinutes() <= 0) {
        notifier_.cancel(id(ids::riskWindow));
        return;
    }
    Defaults& stamps = settings_.defaults();
    const qint64 goal = settings_.goalMinutes();
    const qint64 used = todayUsedMinutes();
    const QString day = today_->day;
    if (used > goal) {
        notifier_.cancel(id(ids::riskWindow));
        if (stampHolds(stamps, kLastExceededDay, day)) {
            return;
        }
        notifier_.post(DailyGoalNotificationTexts::overGoal(goal), id(ids::exceeded));
        stamps.setString(kLastExceededDay, day);
        return;
    }
    if (used < goal - settings_.warningMinutes()) {
        scheduleRiskWindowReminder(used, goal);
        return;
    }
    notifier_.cancel(id(ids::riskWindow));
    if (stampHolds(stamps, kLastWarningDay, day)) {
        return;
    }
    notifier_.post(DailyGoalNotificationTexts::warning(used, goal), id(ids::warning));
    stamps.setString(kLastWarningDay, day);
}

void DailyGoalModel::scheduleRiskWindowReminder(qint64 usedMinutes, qint64 goalMinutes) {
    const std::optional<int> hour = DailyGoalPatternMiner::eveningRiskStartHour(patternDays(false));
    const Date now = Clock::current().now();
    const std::optional<Date> start = hour ? Calendar::current().dateBySettingTime(*hour, 0, 0, now) : std::nullopt;
    if (!start || *start - kRiskReminderLead <= now) {
        notifier_.cancel(id(ids::riskWindow));
        return;
    }
    const Date fire = *start - kRiskReminderLead;
    const QString body = DailyGoalNotificationTexts::riskWindow(*hour, usedMinutes, goalMinutes);
    // The body holds the minutes left, so growing use replaces the pending reminder; an unchanged one is left be.
    const QString signature = text::doubleDescription(fire.timeIntervalSince1970()) + QLatin1Char(' ') + body;
    if (notifier_.riskWindowSignature() != signature) {
        notifier_.setRiskWindowSignature(signature);
        notifier_.schedule(body, id(ids::riskWindow), fire);
    }
}

void DailyGoalModel::cancelMorningReport() {
    awaitedReportDay_.reset();
    notifier_.cancel(id(ids::morningReport));
}

void DailyGoalModel::noteMorningReportDelivered() {
    if (awaitedReportDay_ && !notifier_.isPending(id(ids::morningReport))) {
        settings_.defaults().setString(kLastReportDay, *std::exchange(awaitedReportDay_, std::nullopt));
    }
}

bool DailyGoalModel::checkMorningReport(bool force, DailyGoalNotifier::PostCompletion posted) {
    if (!settings_.isOnboarded() || (!settings_.morningReport() && !force)) {
        cancelMorningReport();
        return false;
    }
    const Date now = Clock::current().now();
    const QString yesterday = ScreenTimeStore::dayKey(dateByAddingDays(-1, now));
    const auto found = ledger_->find(yesterday);
    if (found == ledger_->end()) {
        return false;
    }
    const DailyGoalVerdict& verdict = found->second;
    Defaults& stamps = settings_.defaults();
    if (!force && (verdict.beforeSetup || stampHolds(stamps, kLastReportDay, yesterday))) {
        return false;
    }
    const Streak current = streak();
    const QString body = DailyGoalNotificationTexts::morningReport(verdict, current.days, current.forgivenYesterday);
    const Calendar calendar = Calendar::current();
    const Date eight = calendar.dateBySettingTime(kReportHour, 0, 0, now).value_or(now);
    const Date noon = calendar.dateBySettingTime(kReportLastHour, 0, 0, now).value_or(now);
    if (!force && now < eight) {
        // Planned for eight: stamped once shown. Asked again before then, the waiting report stays as it is.
        if (awaitedReportDay_ != yesterday || !notifier_.isPending(id(ids::morningReport))) {
            notifier_.schedule(body, id(ids::morningReport), eight);
            awaitedReportDay_ = yesterday;
        }
        return false;
    }
    awaitedReportDay_.reset();
    bool postedNow = false;
    if (force || now < noon) {
        notifier_.post(body, id(ids::morningReport), std::move(posted));
        postedNow = true;
    }
    // After noon the day is used up without a report.
    stamps.setString(kLastReportDay, yesterday);
    return postedNow;
}

}  // namespace plumloft
