#include "PlumLoft/daily-goal-ui/daily_goal_debug_card_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/screentime/daily_goal_notification_texts.h"

namespace plumloft {
namespace {

using Action = DailyGoalDebugCardModel::Action;
using testing::dayLogFile;
using testing::readFile;

class DailyGoalDebugCardTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalDebugCardModel card_{model(), settings(), *recorder_};
};

TEST(SeededDayLogTest, SameDaySameLogAndNothingPastMidnight) {
    for (int daysAgo = 1; daysAgo <= 14; ++daysAgo) {
        for (bool weekend : {false, true}) {
            SCOPED_TRACE(::testing::Message() << daysAgo << (weekend ? " weekend" : " weekday"));
            const ScreenTimeDayLog log = makeSeededDayLog(QStringLiteral("2024-05-01"), daysAgo, weekend);
            EXPECT_EQ(log, makeSeededDayLog(QStringLiteral("2024-05-01"), daysAgo, weekend));
            ASSERT_FALSE(log.runs.empty());
            qint64 previousEnd = 0;
            for (const ScreenTimeRun& run : log.runs) {
                EXPECT_GE(run.start, previousEnd);
                EXPECT_LT(run.start, run.end);
                EXPECT_LE(run.end, 86399);
                EXPECT_LE(run.end - run.start, ScreenTimeRun::kLongestExtendedRun);
                previousEnd = run.end;
            }
            // Weekends have no work and weekdays start with it.
            const bool hasWork =
                std::find(log.keys.begin(), log.keys.end(), QStringLiteral("site:github.com")) != log.keys.end() ||
                std::find(log.keys.begin(), log.keys.end(), QStringLiteral("app:com.microsoft.VSCode")) != log.keys.end();
            EXPECT_EQ(hasWork, !weekend);
            EXPECT_EQ(log.runs.front().start, (weekend ? 36000 : 28800) + (log.runs.front().start % 3600));
        }
    }
    EXPECT_NE(makeSeededDayLog(QStringLiteral("2024-05-01"), 1, false), makeSeededDayLog(QStringLiteral("2024-05-01"), 2, false));
}

TEST(SeededDayLogTest, InputClassesFollowTheItem) {
    SeededGenerator generator(3);
    for (int draw = 0; draw < 200; ++draw) {
        EXPECT_TRUE((std::set<int>{0, 1, 2, 3}.count(seededInputClass(QStringLiteral("site:github.com"), generator))));
        EXPECT_TRUE((std::set<int>{1, 3, 4}.count(seededInputClass(QStringLiteral("site:youtube.com"), generator))));
        EXPECT_TRUE((std::set<int>{1, 3}.count(seededInputClass(QStringLiteral("site:reddit.com"), generator))));
    }
}

TEST_F(DailyGoalDebugCardTest, SeedingWritesFourteenPastDays) {
    settings().reset();
    const QByteArray today = readFile(dayLogFile(QStringLiteral("2024-05-15")));
    card_.perform(Action::seedHistory);
    EXPECT_EQ(card_.status(), "Seeded 14 days");
    EXPECT_TRUE(settings().isOnboarded());
    EXPECT_EQ(settings().setupDay(), QStringLiteral("2024-04-30"));
    EXPECT_EQ(eventCount("dailyGoalOnboarded"), 1);
    EXPECT_EQ(readFile(dayLogFile(QStringLiteral("2024-05-15"))), today) << "today is left alone";
    ASSERT_EQ(model().ledger().size(), 14u);
    for (const auto& [day, verdict] : model().ledger()) {
        EXPECT_FALSE(verdict.beforeSetup) << day.toStdString();
    }
    // Saturday 11 May is a weekend day, Friday 10 May a weekday.
    const auto saturday = ScreenTimeStore::readDayLog(QStringLiteral("2024-05-11"));
    ASSERT_TRUE(saturday);
    EXPECT_EQ(*saturday, makeSeededDayLog(QStringLiteral("2024-05-11"), 4, true));

    // The same day seeds the same files again.
    const QByteArray friday = readFile(dayLogFile(QStringLiteral("2024-05-10")));
    card_.perform(Action::seedHistory);
    EXPECT_EQ(readFile(dayLogFile(QStringLiteral("2024-05-10"))), friday);
    EXPECT_EQ(eventCount("dailyGoalOnboarded"), 1);
}

TEST_F(DailyGoalDebugCardTest, NotificationsAreReportedAsTheCentreAnswered) {
    card_.perform(Action::sendWarning);
    EXPECT_EQ(card_.status(), "Warning sent");
    card_.perform(Action::sendOverGoal);
    EXPECT_EQ(card_.status(), "Over-goal note sent");
    ASSERT_EQ(center_.shown.size(), 2u);
    EXPECT_EQ(center_.shown[0].identifier, daily_goal_notification::warning);
    EXPECT_EQ(center_.shown[0].body, "30m left of your 5h daily goal");
    EXPECT_EQ(center_.shown[1].identifier, daily_goal_notification::exceeded);
    EXPECT_EQ(center_.shown[1].body, "Over your daily goal of 5h");

    center_.addError = QStringLiteral("The notification service is not running");
    card_.perform(Action::sendWarning);
    EXPECT_EQ(card_.status(), "Warning not sent: The notification service is not running");
    card_.perform(Action::sendOverGoal);
    EXPECT_EQ(card_.status(), "Over-goal note not sent: The notification service is not running");
    center_.addError.reset();

    card_.perform(Action::sendMorningReport);
    EXPECT_EQ(card_.status(), "No morning report: yesterday has no verdict");
    sealPastDays();
    card_.perform(Action::sendMorningReport);
    EXPECT_EQ(card_.status(), "Morning report sent");
    EXPECT_EQ(center_.shown.back().identifier, daily_goal_notification::morningReport);
    center_.addError = QStringLiteral("Refused");
    card_.perform(Action::sendMorningReport);
    EXPECT_EQ(card_.status(), "Morning report not sent: Refused");
    settings().setIsOnboarded(false);
    card_.perform(Action::sendMorningReport);
    EXPECT_EQ(card_.status(), "No morning report: the daily goal is not set up");
}

TEST_F(DailyGoalDebugCardTest, ForgettingStampsAndStartingOver) {
    const QStringList stamps = {"dailyGoal.lastWarningDay", "dailyGoal.lastExceededDay", "dailyGoal.lastReportDay"};
    auto stamp = [&] {
        for (const QString& key : stamps) {
            sharedDefaults().setString(key, QStringLiteral("2024-05-15"));
        }
    };
    auto anyStamp = [&] {
        return std::any_of(stamps.begin(), stamps.end(),
                           [](const QString& key) { return sharedDefaults().object(key).isValid(); });
    };
    stamp();
    card_.perform(Action::forgetNotifications);
    EXPECT_EQ(card_.status(), "Stamps cleared");
    EXPECT_FALSE(anyStamp());
    EXPECT_TRUE(settings().isOnboarded());

    sealPastDays();
    stamp();
    card_.perform(Action::startSetupOver);
    EXPECT_EQ(card_.status(), "Setup reset");
    EXPECT_FALSE(anyStamp());
    EXPECT_FALSE(settings().isOnboarded());
    EXPECT_EQ(settings().goalMinutes(), 240);
    EXPECT_EQ(model().ledger().size(), 14u) << "the history stays";
    EXPECT_TRUE(ScreenTimeStore::readDayLog(QStringLiteral("2024-05-14")));
}

TEST_F(DailyGoalDebugCardTest, ClearingTheHistory) {
    sealPastDays();
    card_.perform(Action::clearHistory);
    EXPECT_EQ(card_.status(), "History cleared");
    EXPECT_TRUE(ScreenTimeStore::loggedDays().empty());
    EXPECT_TRUE(model().ledger().empty());
    EXPECT_EQ(model().today().usedSeconds, 0);
    EXPECT_EQ(model().streak().days, 0);
}

TEST(DailyGoalDebugCardTitlesTest, Buttons) {
    QStringList titles;
    for (Action action : DailyGoalDebugCardModel::kActions) {
        titles << DailyGoalDebugCardModel::title(action);
    }
    EXPECT_EQ(titles, (QStringList{"Seed 14 days of history", "Clear recorded history", "Send the warning now",
                                   "Send the over-goal note now", "Send the morning report now",
                                   "Forget today\u2019s notifications", "Start setup over"}));
}

}  // namespace
}  // namespace plumloft
