#include "PlumLoft/daily-goal-ui/daily_goal_day_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/daily_goal_overview.h"
#include "PlumLoft/daily-goal-ui/testing/daily_goal_screen_fixture.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

// The right edge of the longest item bar on screen: the bars are the 6-point-high shapes.
double longestBarEnd(HeadlessHost& screen) {
    double end = 0;
    for (const auto& bar : screen.findAll(Query::predicate(QStringLiteral("item bar"), [](const viewkit::Element& e) {
             return e.kind() == viewkit::NodeKind::Shape && std::abs(e.frame.height() - 6) < 0.01;
         }))) {
        end = std::max(end, bar.frame().right());
    }
    return end;
}

// The right edge of the rows' "Block" buttons, the trailing end of every row's accessory.
double blockButtonsEnd(HeadlessHost& screen) {
    double end = 0;
    for (const auto& button : screen.findAll(Query::predicate(
             QStringLiteral("button"), [](const viewkit::Element& e) { return e.kind() == viewkit::NodeKind::Button; }))) {
        if (button.accessibilityLabel().startsWith(QLatin1String("Block "))) {
            end = std::max(end, button.frame().right());
        }
    }
    return end;
}

class DailyGoalDayViewTest : public testing::DailyGoalScreenFixture {
protected:
    DailyGoalDayViewTest() { sealPastDays(); }

    // The day view as its page holds it: the pager's choice is shown next.
    class Harness : public viewkit::Component {
    public:
        explicit Harness(DailyGoalDayViewTest* test) : test_(test) {}
        viewkit::View body() override {
            test_->day_ = *day_;
            return viewkit::Make<DailyGoalDayView>(
                *day_, 6, [this](int day) { day_ = day; }, [test = test_] { ++test->backs_; },
                [test = test_](const ScreenTimeItem& item) { test->blocked_.push_back(item); }, test_->groupsSource());
        }

    private:
        DailyGoalDayViewTest* test_;
        viewkit::State<int> day_{this, 1};
    };

    std::unique_ptr<HeadlessHost> dayView() {
        return host([this] { return viewkit::Make<Harness>(this); }, QSizeF(760, 1900));
    }
    void goTo(HeadlessHost& screen, int day) {
        while (day_ < day && screen.findLabel("Previous day").isEnabled()) {
            screen.findLabel("Previous day").tap();
        }
    }

    int day_ = 1;
    int backs_ = 0;
    std::vector<ScreenTimeItem> blocked_;
};

// Yesterday from the day logs: its verdict, facts and sections, each row with what it offers.
TEST_F(DailyGoalDayViewTest, ShowsADayFromItsLog) {
    auto screen = dayView();
    EXPECT_TRUE(screen->findText("Tuesday, May 14"));
    EXPECT_TRUE(screen->findText("2h 50m"));
    EXPECT_TRUE(screen->findText("Under 5h goal"));
    EXPECT_TRUE(screen->findText("Screen time"));
    EXPECT_TRUE(screen->findText("Distracting sites and apps"));
    EXPECT_TRUE(screen->findText("Productive"));
    EXPECT_TRUE(screen->findText("Not counted toward your goal."));
    EXPECT_TRUE(screen->findText("Yesterday"));
    // A distracting site held by a group shows the group; an item still to be sorted offers both actions.
    EXPECT_TRUE(screen->findLabel("In Social"));
    EXPECT_TRUE(screen->findLabel("Block Slack"));
    EXPECT_TRUE(screen->findLabel("Mark Slack as productive"));
    // The day's most-used item fills its card: its bar ends where the row's accessory ends.
    EXPECT_NEAR(longestBarEnd(*screen), blockButtonsEnd(*screen), 1);
    expectGolden(*screen, __FILE__, QStringLiteral("day_view_yesterday_dark"));
    expectGolden(*screen, __FILE__, QStringLiteral("day_view_yesterday_dark_2x"), 2.0);
}

// The pager steps between days, the arrows do the same, and neither goes past today or the oldest day.
TEST_F(DailyGoalDayViewTest, PagerMovesBetweenDays) {
    auto screen = dayView();
    screen->findLabel("Next day").tap();
    EXPECT_EQ(day_, 0);
    EXPECT_TRUE(screen->findText("Today, May 15"));
    EXPECT_TRUE(screen->findText("Left on 5h goal"));
    EXPECT_FALSE(screen->findLabel("Next day").isEnabled());
    screen->pressKey(viewkit::Key::Right, viewkit::modifiers::none);
    EXPECT_EQ(day_, 0);
    screen->pressKey(viewkit::Key::Left, viewkit::modifiers::none);
    EXPECT_EQ(day_, 1);
    goTo(*screen, 6);
    EXPECT_EQ(day_, 6);
    EXPECT_TRUE(screen->findText("Thursday, May 9"));
    EXPECT_FALSE(screen->findLabel("Previous day").isEnabled());
    screen->pressKey(viewkit::Key::Left, viewkit::modifiers::none);
    EXPECT_EQ(day_, 6);
    screen->findLabel("Back to Daily goal").tap();
    EXPECT_EQ(backs_, 1);
}

// A row's "Block" hands the item to the owner; "Productive" marks it at once and the row's actions give way.
TEST_F(DailyGoalDayViewTest, RowActions) {
    auto screen = dayView();
    screen->findLabel("Block Slack").tap();
    ASSERT_EQ(blocked_.size(), 1u);
    EXPECT_EQ(blocked_[0], ScreenTimeItem::app(QStringLiteral("com.tinyspeck.slackmacgap")));
    screen->findLabel("Mark Slack as productive").tap();
    EXPECT_TRUE(settings().productiveApps().contains(QStringLiteral("com.tinyspeck.slackmacgap")));
    EXPECT_EQ(eventCount("dailyGoalMarkedProductive"), 1);
    screen->advance(1);
    EXPECT_FALSE(screen->findLabel("Block Slack")) << screen->dump().toStdString();
}

// A day without a log says so, and the pager still works.
TEST_F(DailyGoalDayViewTest, ADayWithoutALog) {
    QFile::remove(ScreenTimeStore::folderPath() + QStringLiteral("/2024-05-12.json"));
    model().rebuildLedger();
    auto screen = dayView();
    goTo(*screen, 3);
    EXPECT_TRUE(screen->findText("Nothing was recorded on this day."));
    EXPECT_FALSE(screen->findText("Screen time"));
    screen->findLabel("Previous day").tap();
    EXPECT_EQ(day_, 4);
}

class DailyGoalOverviewTest : public testing::DailyGoalScreenFixture {
protected:
    DailyGoalOverviewTest() { sealPastDays(); }

    std::unique_ptr<HeadlessHost> overview() {
        return host(
            [this] {
                return viewkit::Make<DailyGoalOverview>(
                    [this](int day) { opened_.push_back(day); }, [this] { ++settingsOpened_; },
                    [this](const ScreenTimeItem& item) { blocked_.push_back(item); }, groupsSource());
            },
            QSizeF(760, 2100));
    }

    std::vector<int> opened_;
    int settingsOpened_ = 0;
    std::vector<ScreenTimeItem> blocked_;
};

// The fixture's two weeks: streak, goal, the two day cards, the week, the average, the most used and the areas.
TEST_F(DailyGoalOverviewTest, ShowsTheWeekFromTheDayLogs) {
    auto screen = overview();
    EXPECT_TRUE(screen->findLabel("8 day streak"));
    EXPECT_TRUE(screen->findLabel("Daily goal 5h"));
    EXPECT_TRUE(screen->findText("2h 10m under goal"));
    EXPECT_TRUE(screen->findText("2h 37m left"));
    EXPECT_TRUE(screen->findText("Explore your screen habits from your last 7 days"));
    EXPECT_TRUE(screen->findText("Average screen time"));
    EXPECT_TRUE(screen->findText("Most used"));
    EXPECT_TRUE(screen->findText("Productive sites and apps are left out."));
    // The first of the most used fills its card: its bar ends where the rows' accessories end.
    EXPECT_NEAR(longestBarEnd(*screen), blockButtonsEnd(*screen), 1);
    // The average and area cards line up with the blocks above them (their titles sit 56 points into a card,
    // the "Most used" heading 4 points into its block).
    const double edge = screen->findText("Most used").frame().left() - 4;
    for (const char* title : {"Average screen time", "Evenings", "After bedtime"}) {
        EXPECT_NEAR(screen->findText(title).frame().left() - 56, edge, 1) << title;
    }
    expectGolden(*screen, __FILE__, QStringLiteral("overview_dark"));
    expectGolden(*screen, __FILE__, QStringLiteral("overview_dark_2x"), 2.0);
}

// Days open from the cards and the week's columns; the settings button asks for the sheet.
TEST_F(DailyGoalOverviewTest, OpensDaysAndSettings) {
    auto screen = overview();
    screen->findText("Yesterday").tap();
    screen->findText("Today").tap();
    screen->findLabel("Monday").tap();
    screen->findLabel("Daily goal settings").tap();
    EXPECT_EQ(opened_, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(settingsOpened_, 1);
}

}  // namespace
}  // namespace plumloft
