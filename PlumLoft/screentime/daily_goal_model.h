#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "PlumLoft/screentime/daily_goal_classifier.h"
#include "PlumLoft/screentime/daily_goal_day_summary.h"
#include "PlumLoft/screentime/daily_goal_notifier.h"
#include "PlumLoft/screentime/daily_goal_verdict.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"
#include "shared-core/daily_goal_hurt_signals.h"
#include "shared-core/daily_goal_pattern_day.h"

namespace plumloft {

class Calendar;
class DailyGoalEngineLink;
class DailyGoalSettings;
class ScreenTimeRecorder;
class UserNotificationCenter;

// One item of the week list: its average seconds over the days with use.
struct DailyGoalWeekItem {
    ScreenTimeItem item;
    qint64 secondsPerDay = 0;
    // Never productive.
    DailyGoalCategory category = DailyGoalCategory::other;

    QString id() const { return item.key(); }
    bool operator==(const DailyGoalWeekItem&) const = default;
};

// The daily goal: today's live summary, the ledger of sealed past days and a revision that screens watch to
// recompute what they derive from past days. It follows the recorder, seals every finished day into the ledger,
// reclassifies after edits of the settings or the groups, answers the screens' questions about past days and
// sends the goal notifications. It blocks nothing. Main thread only.
class DailyGoalModel : public ObservableObject {
public:
    static constexpr double kNotificationInterval = 60;
    // On the recorder's path notifications are checked at most this often.
    static constexpr double kRecorderCheckInterval = 30;
    static constexpr double kSettingsDebounce = 0.3;
    static constexpr double kGroupsDebounce = 1.0;
    // Seconds before the evening risk hour at which its reminder fires.
    static constexpr double kRiskReminderLead = 900;

    // `link` may be null: no groups, and group edits never reclassify.
    DailyGoalModel(ScreenTimeRecorder& recorder, DailyGoalSettings& settings, DailyGoalEngineLink* link,
                   UserNotificationCenter& notifications);
    ~DailyGoalModel() override;

    // The one model of the process, installed by start-up.
    static DailyGoalModel& shared();
    static bool hasShared();
    static void setShared(DailyGoalModel* model);

    const DailyGoalDaySummary& today() const { return *today_; }
    const std::map<QString, DailyGoalVerdict>& ledger() const { return *ledger_; }
    qint64 revision() const { return *revision_; }
    const DailyGoalClassifier& classifier() const { return classifier_; }
    DailyGoalNotifier& notifier() { return notifier_; }

    // --- Life cycle and ledger ---

    // Hooks the recorder and starts it, seals past days, prunes old day logs, checks the notifications, starts
    // the one-minute timer and follows the settings and the groups. Once.
    void start();
    void refreshToday();
    void dayEnded(const QString& day);
    // Adds a verdict for every logged day before today that has none; saves and raises the revision when any.
    void sealPastDays();
    // Throws the ledger away and seals it again from the stored day logs.
    void rebuildLedger();
    // After the set-up: verdicts from before it take the goal just chosen.
    void applyGoalToSetupDays();
    // Recomputes used minutes and hourly minutes of verdicts whose day logs still exist.
    void refreshLedgerUsage();
    void reclassify();
    void groupsChanged();

    struct Streak {
        qint64 days = 0;
        bool forgivenYesterday = false;
        bool operator==(const Streak&) const = default;
    };
    // Calendar days since the current run of days within the goal began; one miss a week is forgiven.
    Streak streak() const;
    // The mean used minutes of the seven days before today that had use, with their number.
    std::optional<std::pair<qint64, qint64>> recentDailyAverage();

    // --- Days and weeks ---

    // Today's live summary for today's key, else a cached one, else one summed from the stored log.
    std::optional<DailyGoalDaySummary> summary(const QString& day);
    std::optional<DailyGoalDaySummary> summary(int daysAgo);
    // The recorder whose days the model judges.
    ScreenTimeRecorder& recorder() const { return recorder_; }
    std::optional<qint64> usedMinutes(int daysAgo);
    qint64 goalMinutes(int daysAgo) const;
    // Days 1 to 28 ago that have a verdict or a readable log, nearest first.
    std::vector<DailyGoalPatternDay> patternDays(bool distractingOnly);
    std::optional<DailyGoalPatternDay> patternDay(int daysAgo, bool distractingOnly, const Calendar& calendar);
    // The shown hurt signals, most severe first; work hours judged on distracting time only.
    std::vector<DailyGoalHurtSignal> hurtSignals();
    struct WeekItems {
        std::vector<DailyGoalWeekItem> items;
        int countedDays = 0;
    };
    WeekItems weekItems(size_t limit);
    // The item that took at least half of an area's time over the last seven days.
    std::optional<ScreenTimeItem> topItem(DailyGoalHurtArea area);
    // Days since the first stored day log, 0 to 6.
    int learningDays() const;
    static void addAreaSeconds(const std::optional<DailyGoalDaySummary>& summary, const std::vector<int>& hours,
                               bool distractingOnly, std::map<QString, qint64>& seconds);

    // --- Notifications ---

    void checkNotifications();
    // Sends, schedules or skips the morning report about yesterday. Returns whether a report was handed to the
    // notification centre at once; only then does `posted` hear the centre's answer.
    bool checkMorningReport(bool force, DailyGoalNotifier::PostCompletion posted = {});
    void scheduleRiskWindowReminder(qint64 usedMinutes, qint64 goalMinutes);

private:
    // Removes a waiting morning report, which then is not stamped as sent.
    void cancelMorningReport();
    // Stamps the waiting morning report's day once the centre has shown it.
    void noteMorningReportDelivered();

    QString dayKeyDaysAgo(int daysAgo, const Calendar& calendar) const;
    qint64 todayUsedMinutes() const;
    void scheduleGroupsCheck();

    ScreenTimeRecorder& recorder_;
    DailyGoalSettings& settings_;
    DailyGoalEngineLink* link_;
    DailyGoalNotifier notifier_;

    Published<DailyGoalDaySummary> today_{this};
    Published<std::map<QString, DailyGoalVerdict>> ledger_{this};
    Published<qint64> revision_{this, 0};
    DailyGoalClassifier classifier_;
    std::map<QString, DailyGoalDaySummary> summaryCache_;
    std::set<QString> missingDays_;
    Date lastNotificationCheck_ = Date::distantPast();
    // The day of the morning report that waits in the centre for its minute. Pending requests live in this
    // process, so the day is stamped only once the report was shown: one lost at quit is sent at the next start.
    std::optional<QString> awaitedReportDay_;
    TimerHandle notificationTimer_;
    TimerHandle settingsDebounce_;
    TimerHandle groupsDebounce_;
    Subscription settingsSubscription_;
    Subscription groupsSubscription_;
    bool started_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
