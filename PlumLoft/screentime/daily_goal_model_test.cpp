#include "PlumLoft/screentime/daily_goal_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/testing/daily_goal_model_fixture.h"

namespace plumloft {
namespace {

using namespace testing;
using ::testing::ElementsAre;

std::vector<QString> ledgerDays(const DailyGoalModel& model) {
    std::vector<QString> days;
    for (const auto& [day, verdict] : model.ledger()) {
        days.push_back(day);
    }
    return days;
}

class DailyGoalModelTest : public DailyGoalModelFixture {};

TEST_F(DailyGoalModelTest, StartSealsEveryPastLoggedDayOnceAndPrunesAfter) {
    storeUse(16, 600);  // about to be pruned: sealed first
    storeUse(3, 3600);
    storeUse(1, 90);
    storeUse(0, 1800);
    DailyGoalModel& m = makeModel();
    m.start();
    EXPECT_THAT(ledgerDays(m), ElementsAre(day(16), day(3), day(1)));
    EXPECT_EQ(m.revision(), 1);
    EXPECT_EQ(m.ledger().at(day(3)).used, 60);
    EXPECT_EQ(m.ledger().at(day(1)).used, 2) << "90 s round to 2 minutes";
    EXPECT_EQ(m.ledger().at(day(3)).hourly[8], 60);
    EXPECT_EQ(m.ledger().at(day(3)).goal, 240);
    EXPECT_EQ(ScreenTimeStore::loadLedger(), m.ledger()) << "the file holds what the model holds";
    EXPECT_THAT(ScreenTimeStore::loggedDays(), ElementsAre(day(3), day(1), day(0)));

    m.sealPastDays();
    EXPECT_EQ(m.revision(), 1) << "nothing new to seal";
    EXPECT_FALSE(m.ledger().count(day(0))) << "today is never sealed";
}

TEST_F(DailyGoalModelTest, BeforeSetupFollowsTheSetupDay) {
    const struct {
        const char* name;
        bool onboarded;
        std::optional<int> setupDaysAgo;
        std::vector<bool> beforeSetup;  // days 3, 2, 1 ago
    } cases[] = {
        {"not set up", false, 2, {true, true, true}},
        {"set up two days ago", true, 2, {true, false, false}},
        {"set up without a day", true, std::nullopt, {true, true, true}},
    };
    for (const auto& c : cases) {
        TemporaryHome home;
        for (int daysAgo : {3, 2, 1}) {
            storeUse(daysAgo, 600);
        }
        DailyGoalModel& m = makeModel();
        settings().setIsOnboarded(c.onboarded);
        settings().setSetupDay(c.setupDaysAgo ? std::optional(day(*c.setupDaysAgo)) : std::nullopt);
        m.sealPastDays();
        std::vector<bool> flags;
        for (int daysAgo : {3, 2, 1}) {
            flags.push_back(m.ledger().at(day(daysAgo)).beforeSetup);
        }
        EXPECT_EQ(flags, c.beforeSetup) << c.name;
    }
}

TEST_F(DailyGoalModelTest, GoalsStayAsSealedExceptForDaysBeforeSetup) {
    storeUse(2, 600);
    storeUse(1, 600);
    storeLedger({verdict(2, 10, 240, true)});
    DailyGoalModel& m = makeModel();
    onboard(day(1));
    m.start();
    settings().setGoalMinutes(120);
    loop_.advance(1);
    EXPECT_EQ(m.ledger().at(day(2)).goal, 240);
    EXPECT_EQ(m.ledger().at(day(1)).goal, 240) << "sealed with the goal in force at start";
    EXPECT_EQ(m.goalMinutes(1), 240);
    EXPECT_EQ(m.goalMinutes(0), 120);

    settings().setGoalMinutes(180);
    const qint64 revision = m.revision();
    m.applyGoalToSetupDays();
    EXPECT_EQ(m.ledger().at(day(2)).goal, 180) << "a day before the set-up takes the chosen goal";
    EXPECT_TRUE(m.ledger().at(day(2)).beforeSetup);
    EXPECT_EQ(m.ledger().at(day(1)).goal, 240);
    EXPECT_EQ(m.revision(), revision + 1);
    EXPECT_EQ(ScreenTimeStore::loadLedger().at(day(2)).goal, 180);
}

TEST_F(DailyGoalModelTest, ReclassifyingFollowsProductiveListsAndGroupsButNotNames) {
    storeUse(1, 3600, "app:work.app");
    storeLedger({verdict(20, 50, 240, false, std::vector<qint64>(24, 2))});
    DailyGoalModel& m = makeModel();
    link_.setGroups({makeGroup({}, {MatchedSiteInfo::make(URLRuleType::contains, "news.test", RuleAction::block)})});
    m.start();
    loop_.advance(1.5);
    const qint64 started = m.revision();
    EXPECT_EQ(m.ledger().at(day(1)).used, 60);

    settings().setProductiveApp("work.app", true);
    loop_.advance(0.2);
    EXPECT_EQ(m.ledger().at(day(1)).used, 60) << "edits settle for 300 ms first";
    loop_.advance(0.2);
    EXPECT_EQ(m.ledger().at(day(1)).used, 0);
    EXPECT_EQ(m.ledger().at(day(1)).hourly[8], 0);
    EXPECT_EQ(m.ledger().at(day(20)).used, 50) << "a day whose log is gone stays as it was";
    EXPECT_EQ(m.revision(), started + 1);
    EXPECT_EQ(ScreenTimeStore::loadLedger().at(day(1)).used, 0);

    auto groups = link_.groups();
    groups[0].groupName = "Renamed";
    groups[0].alwaysActive = false;
    link_.setGroups(groups);
    loop_.advance(1.1);
    EXPECT_EQ(m.revision(), started + 1) << "a new name or schedule changes no category";

    groups[0].customSites.push_back(MatchedSiteInfo::make(URLRuleType::contains, "games.test", RuleAction::block));
    link_.setGroups(groups);
    loop_.advance(0.5);
    link_.setGroups(groups);
    loop_.advance(0.9);
    EXPECT_EQ(m.revision(), started + 1) << "group edits settle for a second";
    loop_.advance(0.2);
    EXPECT_EQ(m.revision(), started + 2);
}

TEST_F(DailyGoalModelTest, StreakCountsCalendarDaysAndForgivesOneMissAWeek) {
    const struct {
        const char* name;
        // (days ago, used) with goal 100; sealed after set-up.
        std::vector<std::pair<int, int>> days;
        DailyGoalModel::Streak expected;
    } cases[] = {
        {"no verdicts", {}, {0, false}},
        {"within, within, yesterday over", {{3, 50}, {2, 60}, {1, 120}}, {3, true}},
        {"used equal to the goal is within", {{2, 100}, {1, 100}}, {2, false}},
        {"first verdict over starts the next day", {{3, 150}, {2, 50}, {1, 50}}, {2, false}},
        {"gaps count as days", {{6, 50}, {1, 50}}, {6, false}},
        {"second miss 3 days later restarts", {{10, 50}, {8, 150}, {5, 150}, {3, 50}}, {4, false}},
        {"a miss 7 days after the last forgiven one is forgiven", {{10, 50}, {8, 150}, {1, 150}}, {10, true}},
        {"a miss on the day the streak began is not forgiven", {{5, 150}, {4, 150}, {2, 50}}, {3, false}},
    };
    for (const auto& c : cases) {
        TemporaryHome home;
        std::map<QString, DailyGoalVerdict> ledger;
        for (auto [daysAgo, used] : c.days) {
            ledger[day(daysAgo)] = verdict(daysAgo, used, 100);
        }
        // Days before the set-up never take part.
        ledger[day(30)] = verdict(30, 999, 100, true);
        ScreenTimeStore::saveLedger(ledger);
        EXPECT_EQ(makeModel().streak(), c.expected) << c.name;
    }
}

TEST_F(DailyGoalModelTest, RecentAverageOfTheWeekBeforeToday) {
    storeUse(7, 3600);
    storeUse(5, 20);  // 20 s is 0 minutes: left out
    storeUse(3, 5400);
    storeUse(8, 9999);  // before the week
    storeUse(0, 9999);  // today never counts
    DailyGoalModel& m = makeModel();
    EXPECT_EQ(m.recentDailyAverage(), std::make_pair(qint64{75}, qint64{2}));

    TemporaryHome empty;
    EXPECT_EQ(makeModel().recentDailyAverage(), std::nullopt);
}

TEST_F(DailyGoalModelTest, RebuildingForgetsWhatNoLogBacksAndSealsTheRestAgain) {
    storeUse(2, 600);
    storeLedger({verdict(20, 50, 240), verdict(2, 999, 240)});
    DailyGoalModel& m = makeModel();
    const qint64 revision = m.revision();
    m.rebuildLedger();
    EXPECT_THAT(ledgerDays(m), ElementsAre(day(2)));
    EXPECT_EQ(m.ledger().at(day(2)).used, 10);
    EXPECT_GE(m.revision(), revision + 2) << "sealing and rebuilding each count";
    EXPECT_EQ(ScreenTimeStore::loadLedger(), m.ledger());
}

TEST_F(DailyGoalModelTest, SummariesOfPastDaysAreReadOnceUntilTheDayEnds) {
    DailyGoalModel& m = makeModel();
    EXPECT_EQ(m.summary(day(1)), std::nullopt);
    storeUse(1, 600);
    EXPECT_EQ(m.summary(day(1)), std::nullopt) << "the missing day is remembered";
    m.dayEnded(day(1));
    ASSERT_TRUE(m.summary(day(1)).has_value()) << "a day end makes the model look again";
    EXPECT_EQ(m.summary(day(1))->usedSeconds, 600);

    storeUse(0, 42);
    useToday(30);
    EXPECT_EQ(m.summary(day(0))->usedSeconds, 30) << "today is always the live summary";
}

// Sealing follows the recorder across midnight, and across the night the clocks go forward.
class DailyGoalModelAcrossDaysTest : public DailyGoalModelFixture {
protected:
    DailyGoalModelAcrossDaysTest() : DailyGoalModelFixture(2024, 3, 30, 23, 50) {}
};

TEST_F(DailyGoalModelAcrossDaysTest, EachEndedDayIsSealedFromWhatTheRecorderWrote) {
    const RunningApplication app{"org.example.game", "Game", 9, std::nullopt, std::nullopt};
    workspace_.userActivates(app);
    DailyGoalModel& m = makeModel();
    onboard(day(3));
    m.start();
    loop_.advance(20 * 60);  // ten minutes of each day
    ASSERT_TRUE(m.ledger().count("2024-03-30"));
    EXPECT_EQ(m.ledger().at("2024-03-30").used, 10);
    EXPECT_EQ(m.ledger().at("2024-03-30").hourly[23], 10);
    EXPECT_FALSE(m.ledger().at("2024-03-30").beforeSetup);
    EXPECT_EQ(m.today().day, "2024-03-31");

    // 01:50 to 03:10 on the night of the change is twenty minutes of use.
    workspace_.setAvailable(false);
    loop_.advance(localTime(2024, 3, 31, 1, 50) - loop_.now());
    workspace_.setAvailable(true);
    loop_.advance(20 * 60);
    EXPECT_EQ(Calendar::current().hour(loop_.now()), 3);
    workspace_.setAvailable(false);
    loop_.advance(localTime(2024, 4, 1, 0, 0, 10) - loop_.now());

    const DailyGoalVerdict& changeDay = m.ledger().at("2024-03-31");
    EXPECT_EQ(changeDay.used, 30) << "ten minutes after midnight and twenty across the change";
    EXPECT_EQ(changeDay.hourly.size(), 24u);
    EXPECT_EQ(changeDay.hourly[0], 10);
    EXPECT_EQ(changeDay.hourly[1], 10);
    EXPECT_EQ(changeDay.hourly[2], 0) << "the skipped hour";
    EXPECT_EQ(changeDay.hourly[3], 10);
    EXPECT_EQ(m.revision(), 2);
    EXPECT_EQ(ScreenTimeStore::loadLedger().size(), 2u);
}

}  // namespace
}  // namespace plumloft
