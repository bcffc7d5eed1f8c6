#include "PlumLoft/daily-goal-ui/daily_goal_debug_card_model.h"

#include <algorithm>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_notification_texts.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/duration_text.h"
#include "PlumLoft/screentime/screen_time_day_log.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "PlumLoft/screentime/video_site.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

constexpr int kSeededDays = 14;
constexpr qint64 kLastSecond = 86399;

// Applications of this desktop stand where the designed ones would.
constexpr std::array<const char*, 4> kWorkItems = {"app:com.microsoft.VSCode", "site:docs.google.com", "site:github.com",
                                                   "app:org.gnome.Terminal"};
constexpr std::array<const char*, 5> kLeisureItems = {"site:youtube.com", "site:x.com", "site:reddit.com", "site:theguardian.com",
                                                      "app:org.signal.Signal"};
constexpr std::array<const char*, 4> kInterruptionItems = {"site:reddit.com", "site:x.com", "app:com.tinyspeck.slackmacgap",
                                                           "app:org.signal.Signal"};
constexpr int kWorkInputs[] = {0, 0, 0, 1, 3, 2};
constexpr int kVideoInputs[] = {4, 1, 3};
constexpr int kOtherInputs[] = {1, 1, 3};

QString videoSiteKey() {
    return QString::fromLatin1(kSiteKeyPrefix) + QString::fromLatin1(kVideoSite.host);
}

template <size_t N>
QString pick(const std::array<const char*, N>& items, SeededGenerator& generator) {
    return QString::fromLatin1(items[static_cast<size_t>(generator.next(static_cast<int>(N)))]);
}

// Adds [from, to) minute by minute, each minute with a drawn input class; nothing reaches past the day.
void fill(ScreenTimeDayLog& log, const QString& key, qint64 from, qint64 to, SeededGenerator& generator) {
    to = std::min(to, kLastSecond);
    for (qint64 start = from; start < to; start += 60) {
        const int inputClass = seededInputClass(key, generator);
        log.appendRun(key, start, std::min(start + 60, to), inputClass, std::nullopt);
    }
}

// A stretch of `item` after which an interruption may follow; returns where the stretch (with it) ended.
qint64 workBlock(ScreenTimeDayLog& log, const QString& item, qint64 start, qint64 end, int interruptionMinutes,
                 SeededGenerator& generator) {
    end = std::min(end, kLastSecond);
    fill(log, item, start, end, generator);
    if (generator.next(3) == 0) {
        return end;
    }
    const QString interruption = pick(kInterruptionItems, generator);
    const qint64 length = 120 + 60 * generator.next(interruptionMinutes);
    fill(log, interruption, end, end + length, generator);
    return end + length;
}

bool isWeekend(Date date) {
    const int weekday = Calendar::current().weekday(date);
    return weekday == 1 || weekday == 7;
}

}  // namespace

int seededInputClass(const QString& key, SeededGenerator& generator) {
    if (std::any_of(kWorkItems.begin(), kWorkItems.end(), [&](const char* item) { return key == QLatin1String(item); })) {
        return kWorkInputs[generator.next(6)];
    }
    if (key == videoSiteKey()) {
        return kVideoInputs[generator.next(3)];
    }
    return kOtherInputs[generator.next(3)];
}

ScreenTimeDayLog makeSeededDayLog(const QString& day, int daysAgo, bool weekend) {
    SeededGenerator generator(daysAgo);
    ScreenTimeDayLog log = ScreenTimeDayLog::empty(day);
    qint64 t = (weekend ? 36000 : 28800) + 60 * generator.next(41);
    const int k = generator.next(4);
    if (!weekend) {
        for (int block = 0; block < 5 + k; ++block) {
            const QString item = pick(kWorkItems, generator);
            const qint64 end = t + 1200 + 60 * generator.next(51);
            t = workBlock(log, item, t, end, 11, generator) + 60 * generator.next(21);
        }
        // Lunch.
        t += 1200 + 60 * generator.next(41);
        const int afternoonBlocks = 4 + generator.next(4);
        for (int block = 0; block < afternoonBlocks; ++block) {
            const QString item = pick(kWorkItems, generator);
            const qint64 end = t + 900 + 60 * generator.next(46);
            t = workBlock(log, item, t, end, 9, generator) + 60 * generator.next(16);
        }
    } else {
        for (int block = 0; block < 3 + k; ++block) {
            const QString item = pick(kLeisureItems, generator);
            const qint64 end = t + 600 + 60 * generator.next(36);
            fill(log, item, t, end, generator);
            t = end + 1800 + 60 * generator.next(91);
        }
    }
    t = std::max<qint64>(t, 68400 + 60 * generator.next(61));
    const int eveningBlocks = 2 + generator.next(4);
    for (int block = 0; block < eveningBlocks; ++block) {
        const QString item = pick(kLeisureItems, generator);
        const qint64 end = t + 600 + 60 * generator.next(46);
        fill(log, item, t, end, generator);
        t = end + 60 * generator.next(21);
    }
    if (generator.next(4) == 0) {
        const qint64 start = std::max<qint64>(t, 82800);
        fill(log, videoSiteKey(), start, start + 1200 + 60 * generator.next(36), generator);
    }
    return log;
}

void seedDailyGoalHistory(DailyGoalModel& model, DailyGoalSettings& settings) {
    settings.markOnboarded();
    const Date now = Clock::current().now();
    // Every seeded day counts as a day after the set-up.
    settings.setSetupDay(ScreenTimeStore::dayKey(dateByAddingDays(-15, now)));
    for (int daysAgo = 1; daysAgo <= kSeededDays; ++daysAgo) {
        const Date date = dateByAddingDays(-daysAgo, now);
        ScreenTimeStore::writeDayLog(makeSeededDayLog(ScreenTimeStore::dayKey(date), daysAgo, isWeekend(date)));
    }
    model.rebuildLedger();
}

DailyGoalDebugCardModel::DailyGoalDebugCardModel(DailyGoalModel& model, DailyGoalSettings& settings, ScreenTimeRecorder& recorder)
    : model_(model), settings_(settings), recorder_(recorder) {}

DailyGoalDebugCardModel::~DailyGoalDebugCardModel() {
    liveness_.invalidate();
}

QString DailyGoalDebugCardModel::title(Action action) {
    switch (action) {
    case Action::seedHistory:
        return QStringLiteral("Seed 14 days of history");
    case Action::clearHistory:
        return QStringLiteral("Clear recorded history");
    case Action::sendWarning:
        return QStringLiteral("Send the warning now");
    case Action::sendOverGoal:
        return QStringLiteral("Send the over-goal note now");
    case Action::sendMorningReport:
        return QStringLiteral("Send the morning report now");
    case Action::forgetNotifications:
        return QStringLiteral("Forget today\u2019s notifications");
    case Action::startSetupOver:
        return QStringLiteral("Start setup over");
    }
    return {};
}

void DailyGoalDebugCardModel::perform(Action action) {
    auto forgetStamps = [this] {
        for (const char* key :
             {daily_goal_keys::lastWarningDay, daily_goal_keys::lastExceededDay, daily_goal_keys::lastReportDay}) {
            settings_.defaults().remove(QString::fromLatin1(key));
        }
    };
    const QString goal = formatMinutes(settings_.goalMinutes());
    switch (action) {
    case Action::seedHistory:
        seedDailyGoalHistory(model_, settings_);
        status_.set(QStringLiteral("Seeded 14 days"));
        break;
    case Action::clearHistory:
        ScreenTimeStore::clearHistory();
        recorder_.reloadToday();
        model_.rebuildLedger();
        status_.set(QStringLiteral("History cleared"));
        break;
    case Action::sendWarning:
        send(QStringLiteral("30m left of your ") + goal + QStringLiteral(" daily goal"),
             QString::fromLatin1(daily_goal_notification::warning), QStringLiteral("Warning"));
        break;
    case Action::sendOverGoal:
        send(QStringLiteral("Over your daily goal of ") + goal, QString::fromLatin1(daily_goal_notification::exceeded),
             QStringLiteral("Over-goal note"));
        break;
    case Action::sendMorningReport: {
        const LivenessToken::Watch alive = liveness_.watch();
        const bool handedOver = model_.checkMorningReport(true, [this, alive](const std::optional<QString>& error) {
            if (alive.alive()) {
                status_.set(error ? QStringLiteral("Morning report not sent: ") + *error : QStringLiteral("Morning report sent"));
            }
        });
        if (!handedOver) {
            status_.set(settings_.isOnboarded() ? QStringLiteral("No morning report: yesterday has no verdict")
                                                : QStringLiteral("No morning report: the daily goal is not set up"));
        }
        break;
    }
    case Action::forgetNotifications:
        forgetStamps();
        status_.set(QStringLiteral("Stamps cleared"));
        break;
    case Action::startSetupOver:
        settings_.reset();
        forgetStamps();
        status_.set(QStringLiteral("Setup reset"));
        break;
    }
}

void DailyGoalDebugCardModel::send(const QString& body, const QString& identifier, const QString& what) {
    const LivenessToken::Watch alive = liveness_.watch();
    model_.notifier().post(body, identifier, [this, alive, what](const std::optional<QString>& error) {
        if (alive.alive()) {
            status_.set(error ? what + QStringLiteral(" not sent: ") + *error : what + QStringLiteral(" sent"));
        }
    });
}

}  // namespace plumloft
