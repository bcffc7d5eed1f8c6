#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_notification_texts.h"
#include "PlumLoft/screentime/testing/daily_goal_model_fixture.h"
#include "platform/foundation/testing/current_locale.h"

namespace plumloft {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const QString kExceeded = QStringLiteral("dailyGoalExceeded");
const QString kWarning = QStringLiteral("dailyGoalWarning");
const QString kRisk = QStringLiteral("dailyGoalRiskWindow");
const QString kReport = QStringLiteral("dailyGoalMorningReport");

std::vector<QString> bodies(const std::vector<UserNotificationRequest>& requests, const QString& identifier) {
    std::vector<QString> result;
    for (const auto& request : requests) {
        if (request.identifier == identifier) {
            result.push_back(request.body);
        }
    }
    return result;
}

// Monday 20 May 2024 at 19:30, with six evenings of heavy use from 21:00 behind it.
class DailyGoalNotificationsTest : public DailyGoalModelFixture {
protected:
    DailyGoalNotificationsTest() : DailyGoalModelFixture(2024, 5, 20, 19, 30) {}

    // The texts below are those of a locale on the 12-hour clock.
    CurrentLocale locale_{QLocale(QLocale::English, QLocale::UnitedStates)};

    void storeEveningHistory() {
        for (int daysAgo = 1; daysAgo <= 6; ++daysAgo) {
            storeUse(daysAgo, 5400, "app:a", 21 * 3600);
        }
    }
    DailyGoalModel& setUpModel(qint64 goal = 240, qint64 warning = 30) {
        DailyGoalModel& m = makeModel();
        onboard(day(30));
        settings().setGoalMinutes(goal);
        settings().setWarningMinutes(warning);
        return m;
    }
    void check(qint64 usedSeconds) {
        useToday(usedSeconds);
        model().checkNotifications();
    }
};

TEST_F(DailyGoalNotificationsTest, WarningThenOverTheGoalOnceADay) {
    storeEveningHistory();
    setUpModel();
    check(209 * 60);
    EXPECT_TRUE(center_.shown.empty());
    EXPECT_TRUE(center_.pending(kRisk).has_value()) << "below the warning zone the evening reminder waits";

    check(210 * 60);
    EXPECT_THAT(bodies(center_.shown, kWarning), ElementsAre("30m left of your 4h daily goal"));
    EXPECT_FALSE(center_.pending(kRisk).has_value());
    check(240 * 60);
    check(240 * 60 + 29);  // 240 minutes and 29 s are still 240
    EXPECT_EQ(center_.shown.size(), 1u);
    check(240 * 60 + 30);
    EXPECT_THAT(bodies(center_.shown, kExceeded), ElementsAre("Over your daily goal of 4h"));
    check(300 * 60);
    EXPECT_EQ(center_.shown.size(), 2u);
    EXPECT_EQ(sharedDefaults().stringForKey("dailyGoal.lastExceededDay"), "2024-05-20");
    EXPECT_EQ(sharedDefaults().stringForKey("dailyGoal.lastWarningDay"), "2024-05-20");

    // After midnight the next day may be over again.
    loop_.advance(6 * 3600);
    check(250 * 60);
    EXPECT_THAT(bodies(center_.shown, kExceeded), ElementsAre("Over your daily goal of 4h", "Over your daily goal of 4h"));
    EXPECT_THAT(bodies(center_.shown, kWarning).size(), 1u) << "a jump past the goal skips the warning";
}

TEST_F(DailyGoalNotificationsTest, WarningAtExactlyTheGoalAndNoneWhenSwitchedOff) {
    setUpModel(240, 30);
    check(240 * 60);
    EXPECT_THAT(bodies(center_.shown, kWarning), ElementsAre("0m left of your 4h daily goal"));

    TemporaryHome fresh;
    setUpModel(240, 0);
    center_.clearRecords();
    center_.add({kRisk, "old", true, CalendarTrigger{2024, 5, 20, 20, 45}});
    center_.add({kReport, "report", true, CalendarTrigger{2024, 5, 21, 8, 0}});
    check(600 * 60);
    EXPECT_TRUE(center_.shown.empty()) << "no warning means no over-goal notice either";
    EXPECT_FALSE(center_.pending(kRisk).has_value());
    EXPECT_TRUE(center_.pending(kReport).has_value()) << "the morning report is not the warning's";
}

TEST_F(DailyGoalNotificationsTest, NotSetUpSendsNothingAndClearsWhatWaits) {
    makeModel();
    center_.add({kRisk, "old", true, CalendarTrigger{2024, 5, 20, 20, 45}});
    center_.add({kReport, "report", true, CalendarTrigger{2024, 5, 21, 8, 0}});
    check(600 * 60);
    model().checkMorningReport(true);
    EXPECT_TRUE(center_.shown.empty());
    EXPECT_TRUE(center_.pendingRequests().empty());
}

TEST_F(DailyGoalNotificationsTest, EveningReminderBeforeTheRiskHourFollowsTheMinutesLeft) {
    storeEveningHistory();
    setUpModel();
    check(60 * 60);
    const auto reminder = center_.pending(kRisk);
    ASSERT_TRUE(reminder.has_value());
    EXPECT_EQ(reminder->body, "Your heaviest screen time usually starts around 9 PM. 3h left of your 4h goal.");
    EXPECT_EQ(reminder->trigger, (CalendarTrigger{2024, 5, 20, 20, 45}));

    check(60 * 60);
    EXPECT_EQ(bodies(center_.added, kRisk).size(), 1u) << "an unchanged reminder is not added again";
    check(61 * 60);
    EXPECT_EQ(center_.pending(kRisk)->body, "Your heaviest screen time usually starts around 9 PM. 2h 59m left of your 4h goal.");
    EXPECT_EQ(bodies(center_.added, kRisk).size(), 2u);

    loop_.advance(76 * 60);  // 20:46
    check(61 * 60);
    EXPECT_FALSE(center_.pending(kRisk).has_value()) << "too late for today's reminder";

    TemporaryHome noHistory;
    setUpModel();
    center_.add({kRisk, "old", true, CalendarTrigger{2024, 5, 20, 23, 45}});
    check(10 * 60);
    EXPECT_FALSE(center_.pending(kRisk).has_value()) << "without a risk hour nothing waits";
}

TEST_F(DailyGoalNotificationsTest, MorningReportTexts) {
    std::vector<qint64> lateHours(24, 0);
    lateHours[21] = 100;
    lateHours[22] = 100;
    EXPECT_EQ(DailyGoalNotificationTexts::morningReport({"2024-05-19", 200, 180, lateHours, false}, 0, true),
              "Over your goal yesterday: 3h 20m of 3h. Your streak held. One miss a week doesn't break it. "
              "Most of it came between 9 PM and 11 PM.");
    EXPECT_EQ(DailyGoalNotificationTexts::morningReport({"2024-05-19", 200, 180, std::vector<qint64>(24, 8), false}, 0, false),
              "Over your goal yesterday: 3h 20m of 3h.")
        << "no hours stand out";
    const struct {
        qint64 streak;
        const char* body;
    } within[] = {{0, "Under your goal yesterday: 1h of 3h."},
                  {1, "Under your goal yesterday: 1h of 3h. Streak: 1 day."},
                  {5, "Under your goal yesterday: 1h of 3h. Streak: 5 days."}};
    for (const auto& w : within) {
        EXPECT_EQ(DailyGoalNotificationTexts::morningReport({"2024-05-19", 60, 180, {}, false}, w.streak, false), w.body);
    }

    const struct {
        const char* name;
        std::vector<std::pair<int, qint64>> minutes;
        std::optional<std::pair<int, int>> peak;
    } peaks[] = {
        // Lone hours of 10 minutes, two apart, never make a pair of more than 10.
        {"a third exactly",
         {{10, 20}, {11, 20}, {0, 10}, {2, 10}, {4, 10}, {6, 10}, {14, 10}, {16, 10}, {18, 10}, {20, 10}},
         std::make_pair(10, 12)},
        {"below a third",
         {{10, 20}, {11, 19}, {0, 10}, {2, 10}, {4, 10}, {6, 10}, {14, 10}, {16, 10}, {18, 10}, {20, 10}},
         std::nullopt},
        {"equal pairs: the earlier", {{3, 30}, {4, 30}, {15, 30}, {16, 30}}, std::make_pair(3, 5)},
        {"22 and 23 end at midnight", {{22, 50}, {23, 50}}, std::make_pair(22, 0)},
        // Together 23:00 and 00:00 would hold 60 of 100 minutes.
        {"23 and 0 are not a pair", {{23, 30}, {0, 30}, {12, 10}, {14, 10}, {6, 10}, {8, 10}}, std::nullopt},
        {"no use", {}, std::nullopt},
    };
    for (const auto& p : peaks) {
        std::vector<qint64> hourly(24, 0);
        for (auto [hour, minutes] : p.minutes) {
            hourly[hour] = minutes;
        }
        EXPECT_EQ(peakTwoHourWindow(hourly), p.peak) << p.name;
    }
    EXPECT_EQ(peakTwoHourWindow(std::vector<qint64>(23, 5)), std::nullopt);
}

TEST_F(DailyGoalNotificationsTest, MorningReportIsPlannedForEightAndNotSentAfterNoon) {
    const struct {
        const char* name;
        int hour;
        int minute;
        bool shownNow;
        std::optional<CalendarTrigger> scheduled;
        bool stamped;
    } cases[] = {
        {"before eight", 7, 30, false, CalendarTrigger{2024, 5, 20, 8, 0}, false},
        {"in the morning", 9, 0, true, std::nullopt, true},
        {"at noon", 12, 0, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        TemporaryHome home;
        FakeUserNotificationCenter center;
        ManualRunLoop loop(localTime(2024, 5, 20, c.hour, c.minute));
        storeLedger({verdict(2, 50, 100), verdict(1, 60, 100)});
        settings_ = std::make_unique<DailyGoalSettings>(sharedDefaults());
        onboard(day(10));
        ScreenTimeRecorder recorder(workspace_, input_, nullptr, Defaults::standard());
        DailyGoalModel m(recorder, *settings_, &link_, center);
        m.checkMorningReport(false);
        EXPECT_EQ(bodies(center.shown, kReport).size(), c.shownNow ? 1u : 0u) << c.name;
        if (c.shownNow) {
            EXPECT_EQ(center.shown[0].body, "Under your goal yesterday: 1h of 1h 40m. Streak: 2 days.");
        }
        const auto pending = center.pending(kReport);
        EXPECT_EQ(pending ? pending->trigger : std::nullopt, c.scheduled) << c.name;
        EXPECT_EQ(sharedDefaults().stringForKey("dailyGoal.lastReportDay"),
                  c.stamped ? std::optional<QString>(QStringLiteral("2024-05-19")) : std::nullopt)
            << c.name << ": a planned report is stamped once shown";
        m.checkMorningReport(false);
        EXPECT_EQ(center.added.size(), c.shownNow || c.scheduled ? 1u : 0u) << c.name << ": once a day";
    }
}

TEST_F(DailyGoalNotificationsTest, ReportsOnlyDaysAfterTheSetupUnlessForced) {
    storeLedger({verdict(1, 60, 100, true)});
    DailyGoalModel& m = setUpModel();
    m.checkMorningReport(false);
    EXPECT_TRUE(center_.added.empty());
    EXPECT_FALSE(sharedDefaults().contains("dailyGoal.lastReportDay"));
    sharedDefaults().setString("dailyGoal.lastReportDay", day(1));
    m.checkMorningReport(true);
    EXPECT_THAT(bodies(center_.shown, kReport), ElementsAre("Under your goal yesterday: 1h of 1h 40m."))
        << "forced: whatever the hour, the stamp and the set-up";

    TemporaryHome noVerdict;
    DailyGoalModel& empty = setUpModel();
    center_.clearRecords();
    empty.checkMorningReport(true);
    EXPECT_TRUE(center_.added.empty());
    EXPECT_FALSE(sharedDefaults().contains("dailyGoal.lastReportDay")) << "tried again at the next start or day end";
}

// Started before eight: the report waits, and switching the report off takes it back once the edit settles.
class DailyGoalMorningTest : public DailyGoalModelFixture {
protected:
    DailyGoalMorningTest() : DailyGoalModelFixture(2024, 5, 20, 7, 30) {}
};

TEST_F(DailyGoalMorningTest, SwitchingTheReportOffRemovesTheWaitingOne) {
    storeUse(1, 3600);
    DailyGoalModel& m = makeModel();
    onboard(day(5));
    m.start();
    ASSERT_TRUE(center_.pending(kReport).has_value());
    EXPECT_EQ(center_.pending(kReport)->body, "Under your goal yesterday: 1h of 4h. Streak: 1 day.");
    settings().setMorningReport(false);
    loop_.advance(0.2);
    EXPECT_TRUE(center_.pending(kReport).has_value());
    loop_.advance(0.2);
    EXPECT_FALSE(center_.pending(kReport).has_value());
}

TEST_F(DailyGoalMorningTest, APlannedReportCountsAsSentOnlyOnceShown) {
    storeUse(1, 3600);
    DailyGoalModel& m = makeModel();
    onboard(day(5));
    m.start();
    ASSERT_TRUE(center_.pending(kReport).has_value());
    loop_.advance(60);
    EXPECT_FALSE(sharedDefaults().contains("dailyGoal.lastReportDay")) << "still waiting for eight";

    // The application quits before eight, and its waiting report with it: the next start in the morning sends it.
    makeModel();
    center_.removePendingRequests({kReport});
    loop_.advance(89 * 60);
    model().start();
    EXPECT_EQ(bodies(center_.shown, kReport).size(), 1u);
    EXPECT_EQ(sharedDefaults().stringForKey("dailyGoal.lastReportDay"), day(1));
}

TEST_F(DailyGoalMorningTest, AReportShownAtEightIsStampedAndNotSentAgain) {
    storeUse(1, 3600);
    DailyGoalModel& m = makeModel();
    onboard(day(5));
    m.start();
    loop_.advance(30 * 60);
    center_.deliverPending(kReport);
    loop_.advance(60);
    EXPECT_EQ(sharedDefaults().stringForKey("dailyGoal.lastReportDay"), day(1));

    makeModel();
    model().start();
    EXPECT_EQ(bodies(center_.shown, kReport).size(), 1u) << "a restart after it was shown sends it no more";
}

TEST_F(DailyGoalMorningTest, LogLinesOfPostingAndPermission) {
    DailyGoalModel& m = makeModel();
    center_.addError = QStringLiteral("The notification server is gone");
    m.notifier().post("body", kWarning);
    center_.authorizationGranted = false;
    center_.authorizationError = QStringLiteral("No server");
    m.notifier().requestPermission();
    DailyGoalNotifier::logPermission(true, std::nullopt);
    const std::string log = home_.readLog().toStdString();
    EXPECT_THAT(log, HasSubstr("{ APP} Daily goal notification: dailyGoalWarning\n"));
    EXPECT_THAT(log, HasSubstr("{ APP} Daily goal notification failed: The notification server is gone\n"));
    EXPECT_THAT(log, HasSubstr("{ APP} Daily goal notifications not allowed No server\n"));
    EXPECT_THAT(log, HasSubstr("{ APP} Daily goal notifications allowed \n"));
}

}  // namespace
}  // namespace plumloft
