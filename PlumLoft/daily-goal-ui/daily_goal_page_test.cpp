#include "PlumLoft/daily-goal-ui/daily_goal_page.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/daily_goal_debug_card_model.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar_row.h"
#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows_content.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet.h"
#include "PlumLoft/daily-goal-ui/testing/daily_goal_screen_fixture.h"
#include "PlumLoft/model/websites_group_store.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

class DailyGoalPageTest : public testing::DailyGoalScreenFixture {
protected:
    DailyGoalPageTest() {
        DailyGoalPageModel::pendingOpen().reset();
        // The application offers its chooser everywhere, so the pictures show the "Add app" tile.
        apps_.setApplicationChooser([](std::function<void(std::optional<QString>)>) {});
    }
    ~DailyGoalPageTest() override { DailyGoalPageModel::pendingOpen().reset(); }

    std::unique_ptr<HeadlessHost> page(viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        pageModel_ = std::make_shared<DailyGoalPageModel>(DailyGoalPageModel::Environment{
            model(),
            settings(),
            groups_,
            apps_,
            [this](std::function<void()> action) {
                ++gateRequests_;
                action();
            },
            [this](const QUuid& id) { openedGroups_.push_back(id); },
            [this]() -> std::optional<QUuid> { return makeNewGroup(groups_); },
            &center_,
        });
        return host([model = pageModel_] { return viewkit::Make<DailyGoalPage>(model); }, QSizeF(900, 1400), scheme);
    }
    void startOver() {
        settings().reset();
        ASSERT_FALSE(settings().isOnboarded());
    }

    NotificationCenter center_;
    std::shared_ptr<DailyGoalPageModel> pageModel_;
    int gateRequests_ = 0;
    std::vector<QUuid> openedGroups_;
};

// The set-up from the first step to "Done": every answer reaches the settings when its step is left, and the page
// then shows the overview.
TEST_F(DailyGoalPageTest, SetupFromStartToFinish) {
    startOver();
    auto screen = page();
    EXPECT_TRUE(screen->findText("Set your daily screen time goal"));
    EXPECT_TRUE(screen->find(viewkit::testing::Query::textContaining("-day average is ")));
    EXPECT_TRUE(screen->findLabel("Step 1 of 5"));
    expectGolden(*screen, __FILE__, QStringLiteral("setup_goal_dark"));

    screen->findLabel("Raise goal").tap();
    screen->pressKey(viewkit::Key::Right, viewkit::modifiers::none);
    EXPECT_EQ(settings().goalMinutes(), 270);
    screen->pressKey(viewkit::Key::Left, viewkit::modifiers::none);
    EXPECT_EQ(settings().goalMinutes(), 255);
    screen->pressKey(viewkit::Key::Return);
    EXPECT_TRUE(settings().isOnboarded());
    EXPECT_TRUE(screen->findText("Any productive apps or websites?"));
    EXPECT_TRUE(screen->findLabel("Step 2 of 5"));
    EXPECT_TRUE(screen->findText("Add app"));

    // Productive: a tile and a typed website are stored at once.
    screen->findLabel("Terminal").tap();
    EXPECT_TRUE(settings().productiveApps().contains(QStringLiteral("org.gnome.Terminal")));
    auto field = screen->findLabel("Another website");
    field.typeText(QStringLiteral("https://www.Wiki.example.org/page"));
    screen->pressKey(viewkit::Key::Return);
    EXPECT_TRUE(settings().productiveSites().contains(QStringLiteral("wiki.example.org")));
    expectGolden(*screen, __FILE__, QStringLiteral("setup_productive_dark"));
    screen->findText("Continue").tap();

    // Bedtime: "Continue" is hidden until an hour is chosen; the hour is stored on leaving.
    EXPECT_TRUE(screen->findText("When do you usually go to bed?"));
    EXPECT_FALSE(screen->findText("Continue").isEnabled());
    screen->findText("12 AM").tap();
    EXPECT_NE(settings().bedtimeHour(), 0);
    expectGolden(*screen, __FILE__, QStringLiteral("setup_bedtime_dark"));
    screen->findText("Continue").tap();
    EXPECT_EQ(settings().bedtimeHour(), 0);

    // Work: specific hours replace the other rows until chosen again.
    screen->findText("Specific times").tap();
    EXPECT_FALSE(screen->findText("9 to 5"));
    EXPECT_TRUE(screen->findLabel("Work start"));
    expectGolden(*screen, __FILE__, QStringLiteral("setup_work_dark"));
    screen->findText("Specific times").tap();
    EXPECT_TRUE(screen->findText("9 to 5"));
    screen->findText("No scheduled time").tap();
    screen->findText("Continue").tap();
    EXPECT_FALSE(settings().workEnabled());

    EXPECT_TRUE(screen->findText("You\u2019re all set"));
    EXPECT_TRUE(screen->findText("4h 15m"));
    EXPECT_TRUE(screen->findLabel("Daily goal warning"));
    expectGolden(*screen, __FILE__, QStringLiteral("setup_done_dark"));
    screen->findText("Done").tap();
    EXPECT_EQ(eventCount("dailyGoalSetupStep"), 4);
    EXPECT_TRUE(screen->findText("Daily goal"));
    EXPECT_TRUE(screen->findLabel("Daily goal settings"));
}

// The settings sheet: the goal picker stores and reports, "Work or study" hides the hours, the productive sheet
// opens over it, and closing undoes nothing.
TEST_F(DailyGoalPageTest, SettingsSheet) {
    auto screen = page();
    screen->findLabel("Daily goal settings").tap();

    ASSERT_EQ(screen->sheetCount(), 1u);
    EXPECT_TRUE(screen->findText("Screen habits"));
    EXPECT_TRUE(screen->findLabel("Work start"));
    expectGolden(*screen, __FILE__, QStringLiteral("settings_sheet_dark"));

    // The row's title and its picker both read "Daily goal"; the picker is the one with a menu.
    bool opened = false;
    for (const auto& node : screen->findAll(viewkit::testing::Query::label(QStringLiteral("Daily goal")))) {
        opened = opened || node.openMenu();
    }
    ASSERT_TRUE(opened);
    ASSERT_TRUE(screen->chooseMenuItem(QStringLiteral("4h")));
    EXPECT_EQ(settings().goalMinutes(), 240);
    EXPECT_EQ(eventCount("dailyGoalChanged"), 1);

    // The row's title and its switch both read "Work or study"; only the switch takes clicks.
    screen->findAll(viewkit::testing::Query::label(QStringLiteral("Work or study")))[1].tap();
    EXPECT_FALSE(settings().workEnabled());
    EXPECT_FALSE(screen->findLabel("Work start"));
    EXPECT_EQ(settings().workStartHour(), 9);

    screen->findText("Productive").tap();
    ASSERT_EQ(screen->sheetCount(), 2u);
    EXPECT_TRUE(screen->findText("Apps on this computer"));
    EXPECT_TRUE(screen->findText("Add app"));
    expectGolden(*screen, __FILE__, QStringLiteral("productive_sheet_dark"));
    screen->findLabel("GitHub").tap();
    EXPECT_FALSE(settings().productiveSites().contains(QStringLiteral("github.com")));
    screen->findText("Done").tap();
    ASSERT_EQ(screen->sheetCount(), 1u);
    EXPECT_TRUE(screen->findText("None").exists() || screen->findText("1 app").exists());
    screen->findLabel("Close").tap();
    EXPECT_FALSE(pageModel_->showsSettings());
    EXPECT_EQ(screen->sheetCount(), 0u);
    EXPECT_EQ(settings().goalMinutes(), 240);
}

// The developer tools sit in a dashed outline on the sheet's own background, not on a card.
TEST_F(DailyGoalPageTest, TheDebugCardIsADashedOutline) {
    auto screen = host([] { return viewkit::Make<DailyGoalDebugCard>().padding(24); }, QSizeF(520, 440));
    const QRectF title = screen->findText(QString::fromUtf8(DailyGoalDebugCardModel::kTitle)).frame();
    const QImage image = screen->snapshot(1.0);
    // In the outline's 16-point padding, left of the title.
    EXPECT_EQ(image.pixelColor(int(title.left()) - 8, int(title.center().y())).rgb(),
              DSColor::bgPrimary().resolved(viewkit::ColorScheme::Dark).rgb());
    const QRectF seed = screen->findLabel(QStringLiteral("Seed 14 days of history")).frame();
    EXPECT_EQ(seed.height(), 32);
    EXPECT_NEAR(seed.top() - title.bottom(), 10, 0.5);
    expectGolden(*screen, __FILE__, QStringLiteral("debug_card_dark"));
}

// "Add app" opens the application chooser the groups use (no bare file dialog), and the chosen application, an
// open program without a desktop entry too, counts as productive. Without a chooser "Add app" is not offered.
TEST_F(DailyGoalPageTest, AddAppOpensTheApplicationChooserOfTheGroups) {
    std::vector<std::function<void(std::optional<QString>)>> asked;
    apps_.setApplicationChooser([&](std::function<void(std::optional<QString>)> chosen) { asked.push_back(std::move(chosen)); });
    auto screen = page();
    screen->findLabel("Daily goal settings").tap();
    screen->findText("Productive").tap();
    ASSERT_EQ(screen->sheetCount(), 2u);
    screen->findText("Add app").tap();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(screen->fileImporter());
    asked[0](QStringLiteral("XEyes"));
    screen->advance(0);
    EXPECT_TRUE(settings().productiveApps().contains(QStringLiteral("XEyes")));
    EXPECT_TRUE(screen->findLabel("XEyes")) << "the chosen application's tile";

    apps_.setApplicationChooser(nullptr);
    screen->findText("Done").tap();
    screen->findText("Productive").tap();
    ASSERT_EQ(screen->sheetCount(), 2u);
    EXPECT_FALSE(screen->findText("Add app"));
}

// Without a notification service on the desktop the warning and the morning report cannot do what they say: the
// rows wait, and a line under them says why, until a service starts.
TEST_F(DailyGoalPageTest, WithoutANotificationServiceTheNotificationRowsSaySoAndWait) {
    auto screen = page();
    screen->findLabel("Daily goal settings").tap();
    ASSERT_EQ(screen->sheetCount(), 1u);
    const QString note = QString::fromUtf8(DailyGoalNotificationRowsContent::kUnavailableNote);
    const auto morningSwitch = [&] {
        return screen->findAll(viewkit::testing::Query::label(QStringLiteral("Morning report"))).back();
    };
    EXPECT_FALSE(screen->findText(note)) << "said while notifications can be shown";

    testing::DailyGoalUiFixture::center_.setAvailabilityForTesting(UserNotificationCenter::Availability::unavailable);
    screen->advance(0);
    EXPECT_TRUE(screen->findText(note));
    EXPECT_FALSE(morningSwitch().isEnabled());
    morningSwitch().tap();
    EXPECT_TRUE(settings().morningReport()) << "a waiting row changed its setting";
    morningSwitch().scroll(400);
    expectGolden(*screen, __FILE__, QStringLiteral("settings_sheet_no_notifications_dark"));

    testing::DailyGoalUiFixture::center_.setAvailabilityForTesting(UserNotificationCenter::Availability::available);
    screen->advance(0);
    EXPECT_FALSE(screen->findText(note));
    EXPECT_TRUE(morningSwitch().isEnabled());
    morningSwitch().tap();
    EXPECT_FALSE(settings().morningReport());
}

// "Block" on a row: the group sheet lists the groups that can take a site, and the chosen group gets the site.
TEST_F(DailyGoalPageTest, BlockingARowAddsItToAGroup) {
    sealPastDays();
    auto screen = page();
    screen->findLabel("Block docs.google.com").tap();
    ASSERT_EQ(screen->sheetCount(), 1u);
    EXPECT_TRUE(screen->findText("Block docs.google.com"));
    EXPECT_TRUE(screen->findLabel("Social"));
    EXPECT_FALSE(screen->findLabel("Deep work")) << "an allow-list group cannot take a site";
    EXPECT_TRUE(screen->findLabel("With its own rules"));
    expectGolden(*screen, __FILE__, QStringLiteral("block_choice_dark"));
    expectGolden(*screen, __FILE__, QStringLiteral("block_choice_dark_2x"), 2.0);
    screen->findLabel("Social").tap();
    EXPECT_EQ(screen->sheetCount(), 0u);
    EXPECT_EQ(gateRequests_, 1);
    const RizovOdurivInstance& social = groups_.groups().at(0);
    EXPECT_TRUE(std::any_of(social.customSites.begin(), social.customSites.end(),
                            [](const MatchedSiteInfo& rule) { return rule.pattern == QStringLiteral("docs.google.com"); }));
    EXPECT_EQ(eventCount("dailyGoalBlocked"), 1);
    screen->advance(1);
    EXPECT_TRUE(screen->findLabel("In Social"));
}

// Other parts of the application open a day through the page's request.
TEST_F(DailyGoalPageTest, OpenRequestShowsToday) {
    auto screen = page();
    DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::day(0), center_);
    screen->update();
    EXPECT_TRUE(screen->findText("Today, May 15"));
    screen->findLabel("Back to Daily goal").tap();
    EXPECT_TRUE(screen->findLabel("Daily goal settings"));
}

// The tray's row: today against the goal and the streak; a click asks to open today.
TEST_F(DailyGoalPageTest, MenuBarRow) {
    sealPastDays();
    int opened = 0;
    auto screen = host([&opened] { return viewkit::Make<DailyGoalMenuBarRow>([&opened] { ++opened; }); }, QSizeF(320, 80));
    EXPECT_TRUE(screen->findText("2h 37m left"));
    EXPECT_TRUE(screen->findText("Daily goal 5h"));
    expectGolden(*screen, __FILE__, QStringLiteral("menu_bar_row_dark"));
    screen->findText("2h 37m left").tap();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dailyGoalMenuBarTitle(settings(), model()), QStringLiteral(" 2.6h"));
}

// In the tray's popover the row is 284 wide: with a long streak and a goal of hours and minutes, each of its two
// lines still reads on one line.
TEST_F(DailyGoalPageTest, MenuBarRowLinesDoNotWrapInThePopover) {
    sealPastDays();
    settings().setGoalMinutes(225);
    auto screen = host([] { return viewkit::Make<DailyGoalMenuBarRow>([] {}); }, QSizeF(284, 80));
    const auto goal = screen->findText("Daily goal 3h 45m");
    ASSERT_TRUE(goal);
    EXPECT_LT(goal.frame().height(), 20) << "one line of 13-point text";
    EXPECT_LE(goal.frame().right(), 284);
}

}  // namespace
}  // namespace plumloft
