#include "PlumLoft/daily-goal-ui/daily_goal_setup_flow.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"

namespace plumloft {
namespace {

using Step = DailyGoalSetupFlow::Step;
using WorkChoice = DailyGoalSetupFlow::WorkChoice;

// A person who recorded two weeks before setting the goal up.
class DailyGoalSetupFlowTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalSetupFlowTest() {
        settings().reset();
        model().reclassify();
    }

    std::vector<QVariant> stepsSent() const {
        std::vector<QVariant> steps;
        for (const TrackedEvent& event : events()) {
            if (event.name == QLatin1String("dailyGoalSetupStep")) {
                steps.push_back(event.properties->value(QStringLiteral("step")));
            }
        }
        return steps;
    }

    int finished_ = 0;
    DailyGoalSetupFlow flow_{settings(), model(), [this] { ++finished_; }};
};

TEST_F(DailyGoalSetupFlowTest, AStraightRunThrough) {
    flow_.appeared();
    EXPECT_EQ(eventCount("dailyGoalSetupShown"), 1);
    EXPECT_EQ(flow_.step(), Step::goal);
    EXPECT_FALSE(flow_.showsBackButton());
    EXPECT_EQ(flow_.progress(), 0.2);
    EXPECT_EQ(flow_.progressAccessibilityLabel(), "Step 1 of 5");
    EXPECT_EQ(flow_.goalStepper(), (DailyGoalSetupFlow::GoalStepper{"4h", true, true}));
    flow_.raiseGoal();
    flow_.raiseGoal();
    flow_.lowerGoal();
    EXPECT_EQ(sharedDefaults().integerForKey(QString::fromLatin1(daily_goal_keys::goalMinutes)), 255) << "stored at every press";

    flow_.pressReturn();
    EXPECT_TRUE(settings().isOnboarded());
    EXPECT_EQ(settings().setupDay(), QStringLiteral("2024-05-15"));
    EXPECT_EQ(center_.authorizationRequests, 1);
    EXPECT_EQ(eventCount("dailyGoalOnboarded"), 1);
    // The days recorded before the set-up were sealed with the goal just chosen.
    ASSERT_EQ(model().ledger().size(), 14u);
    for (const auto& [day, verdict] : model().ledger()) {
        EXPECT_TRUE(verdict.beforeSetup);
        EXPECT_EQ(verdict.goal, 255);
    }

    EXPECT_EQ(flow_.step(), Step::productive);
    EXPECT_TRUE(flow_.showsBackButton());
    flow_.pressReturn();
    EXPECT_EQ(flow_.step(), Step::productive) << "Return does not leave the picker";
    flow_.pressMainButton();

    EXPECT_EQ(flow_.step(), Step::bedtime);
    EXPECT_FALSE(flow_.mainButton().isEnabled);
    flow_.pressReturn();
    EXPECT_EQ(flow_.step(), Step::bedtime);
    QStringList titles;
    for (const auto& row : flow_.bedtimeRows()) {
        titles << row.title;
    }
    EXPECT_EQ(titles, (QStringList{"9 PM", "10 PM", "11 PM", "12 AM", "1 AM", "2 AM"}));
    flow_.chooseBedtime(0);
    EXPECT_TRUE(flow_.bedtimeRows()[3].isSelected);
    EXPECT_EQ(settings().bedtimeHour(), 23) << "stored when the step is left";
    flow_.pressReturn();
    EXPECT_EQ(settings().bedtimeHour(), 0);

    EXPECT_EQ(flow_.step(), Step::work);
    EXPECT_FALSE(flow_.mainButton().isEnabled);
    flow_.chooseWork(WorkChoice::specific);
    EXPECT_TRUE(flow_.showsHoursEditor());
    flow_.setWorkStart(22);
    flow_.setWorkEnd(6);
    flow_.pressMainButton();
    EXPECT_EQ(settings().workStartHour(), 22);
    EXPECT_EQ(settings().workEndHour(), 6);
    EXPECT_TRUE(settings().workEnabled());

    EXPECT_EQ(flow_.step(), Step::done);
    EXPECT_FALSE(flow_.showsProgress());
    EXPECT_FALSE(flow_.showsBackButton());
    EXPECT_EQ(flow_.mainButton().title, "Done");
    EXPECT_EQ(flow_.doneGoalText(), "4h 15m");
    EXPECT_EQ(eventCount("dailyGoalSetupFinished"), 0);
    flow_.pressReturn();
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(eventCount("dailyGoalSetupFinished"), 1);
    EXPECT_EQ(stepsSent(), (std::vector<QVariant>{1, 2, 3, 4}));
    flow_.advance();
    EXPECT_EQ(flow_.step(), Step::done) << "nothing after the last step";
}

TEST_F(DailyGoalSetupFlowTest, GoingBackKeepsTheChoicesAndRepeatsTheGoalStep) {
    flow_.pressMainButton();
    flow_.goBack();
    EXPECT_EQ(flow_.step(), Step::goal);
    flow_.lowerGoal();
    flow_.pressMainButton();
    EXPECT_EQ(eventCount("dailyGoalOnboarded"), 1) << "once only";
    EXPECT_EQ(center_.authorizationRequests, 2);
    EXPECT_EQ(model().ledger().begin()->second.goal, 225) << "the days before the set-up follow the goal as it now stands";
    EXPECT_EQ(stepsSent(), (std::vector<QVariant>{1, 1}));

    flow_.pressMainButton();
    flow_.chooseBedtime(22);
    flow_.pressMainButton();
    flow_.chooseWork(WorkChoice::nineToFive);
    flow_.goBack();
    flow_.goBack();
    EXPECT_EQ(flow_.step(), Step::productive);
    flow_.pressMainButton();
    EXPECT_EQ(flow_.bedtime(), 22);
    flow_.pressMainButton();
    EXPECT_EQ(flow_.work(), WorkChoice::nineToFive);
}

TEST_F(DailyGoalSetupFlowTest, GoalStepperAtItsEnds) {
    struct Case {
        qint64 stored;
        bool canLower;
        bool canRaise;
        qint64 lowered;
        qint64 raised;
    };
    const Case cases[] = {
        {15, false, true, 15, 30},
        {720, true, false, 705, 720},
        {240, true, true, 225, 255},
        // A goal between two choices steps to the nearer choice on each side.
        {250, true, true, 240, 255},
        {5, false, true, 5, 15},
        {800, true, false, 720, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings().setGoalMinutes(c.stored);
        const auto stepper = flow_.goalStepper();
        EXPECT_EQ(stepper.canLower, c.canLower);
        EXPECT_EQ(stepper.canRaise, c.canRaise);
        flow_.lowerGoal();
        EXPECT_EQ(settings().goalMinutes(), c.lowered);
        settings().setGoalMinutes(c.stored);
        flow_.raiseGoal();
        EXPECT_EQ(settings().goalMinutes(), c.raised);
    }
    EXPECT_EQ(eventCount("dailyGoalChanged"), 0) << "the card sends no event";
}

TEST_F(DailyGoalSetupFlowTest, WorkChoices) {
    settings().setWorkStartHour(7);
    settings().setWorkEndHour(15);
    settings().setWorkDays(DayFlags(uint8_t{2}));
    struct Row {
        WorkChoice choice;
        bool selected;
    };
    auto rows = [&] {
        std::vector<std::pair<WorkChoice, bool>> list;
        for (const auto& row : flow_.workRows()) {
            list.emplace_back(row.choice, row.row.isSelected);
        }
        return list;
    };
    using Rows = std::vector<std::pair<WorkChoice, bool>>;
    EXPECT_EQ(rows(), (Rows{{WorkChoice::nineToFive, false}, {WorkChoice::specific, false}, {WorkChoice::noSchedule, false}}));
    EXPECT_EQ(flow_.workRows()[0].row.accessibilityLabel, "9 to 5, Weekdays");
    EXPECT_EQ(flow_.workStart(), 9) << "the editor starts at 9 to 17 whatever is stored";
    EXPECT_EQ(flow_.workDays(), DayFlags::weekdays);

    flow_.chooseWork(WorkChoice::specific);
    EXPECT_EQ(rows(), (Rows{{WorkChoice::specific, true}}));
    flow_.chooseWork(WorkChoice::specific);
    EXPECT_EQ(flow_.work(), std::nullopt);
    EXPECT_EQ(rows().size(), 3u);

    flow_.chooseWork(WorkChoice::noSchedule);
    flow_.saveWork();
    EXPECT_FALSE(settings().workEnabled());
    EXPECT_EQ(settings().workStartHour(), 7) << "the stored hours stay";
    EXPECT_EQ(settings().workDays(), DayFlags(uint8_t{2}));

    flow_.chooseWork(WorkChoice::nineToFive);
    flow_.saveWork();
    EXPECT_TRUE(settings().workEnabled());
    EXPECT_EQ(settings().workStartHour(), 9);
    EXPECT_EQ(settings().workEndHour(), 17);
    EXPECT_EQ(settings().workDays(), DayFlags::weekdays);
}

TEST_F(DailyGoalSetupFlowTest, AverageLine) {
    // The seven days before today, 8 to 14 May, nothing productive yet: (525 + 504 + 507 + 226 + 233 + 521 + 517) / 7.
    EXPECT_EQ(flow_.averageText(), "Your 7-day average is 7h 13m.");

    ScreenTimeStore::clearHistory();
    DailyGoalModel empty(*recorder_, settings(), &link_, center_);
    DailyGoalSetupFlow fresh(settings(), empty, {});
    EXPECT_EQ(fresh.averageText(), std::nullopt);

    testing::storeDayLog(QStringLiteral("2024-05-12"), {{"app:org.gnome.Terminal", 3600, 3600 + 200 * 60}});
    DailyGoalModel oneDay(*recorder_, settings(), &link_, center_);
    EXPECT_EQ(DailyGoalSetupFlow(settings(), oneDay, {}).averageText(), "Your last full day was 3h 20m.");
}

}  // namespace
}  // namespace plumloft
