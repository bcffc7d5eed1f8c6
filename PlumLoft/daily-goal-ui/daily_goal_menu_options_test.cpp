#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows_content.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet_content.h"
#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"

namespace plumloft {
namespace {

TEST(DailyGoalMenuOptionsTest, WarningOptionsShowWhatIsStored) {
    struct Case {
        qint64 stored;
        QStringList labels;
        int selection;
    };
    const QStringList standard = {"Off", "15m before", "30m before", "60m before"};
    const Case cases[] = {
        {30, standard, 2},
        {0, standard, 0},
        {60, standard, 3},
        // A warning that is on never reads "Off".
        {45, {"Off", "15m before", "30m before", "45m before", "60m before"}, 3},
        {90, {"Off", "15m before", "30m before", "60m before", "90m before"}, 4},
        {5, {"Off", "5m before", "15m before", "30m before", "60m before"}, 1},
        // Any value of 0 or less keeps the warnings off.
        {-10, standard, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const DailyGoalMenuOptions options = dailyGoalWarningOptions(c.stored);
        EXPECT_EQ(options.labels, c.labels);
        EXPECT_EQ(options.selection, c.selection);
        EXPECT_EQ(options.values.size(), static_cast<size_t>(c.labels.size()));
    }
}

TEST(DailyGoalMenuOptionsTest, GoalOptionsShowWhatIsStored) {
    const DailyGoalMenuOptions standard = dailyGoalGoalOptions(240);
    ASSERT_EQ(standard.labels.size(), 48);
    EXPECT_EQ(standard.labels.front(), "15m");
    EXPECT_EQ(standard.labels[4], "1h 15m");
    EXPECT_EQ(standard.labels.back(), "12h");
    EXPECT_EQ(standard.labels[standard.selection], "4h");

    const DailyGoalMenuOptions between = dailyGoalGoalOptions(250);
    ASSERT_EQ(between.labels.size(), 49);
    EXPECT_EQ(between.labels[between.selection], "4h 10m");
    EXPECT_EQ(between.value(between.selection - 1), 240);
    EXPECT_EQ(between.value(between.selection + 1), 255);
    EXPECT_EQ(dailyGoalGoalOptions(800).labels.back(), "13h 20m");
    EXPECT_EQ(between.value(-1), std::nullopt);
    EXPECT_EQ(between.value(49), std::nullopt);
}

// The bedtime hours follow the user's clock.
TEST(DailyGoalMenuOptionsTest, HourOptions) {
    const struct {
        const char* locale;
        const char* hours[4];  // 0, 9, 12 and 23
    } cases[] = {
        {"en_US", {"12 AM", "9 AM", "12 PM", "11 PM"}},
        {"de_DE", {"00:00", "09:00", "12:00", "23:00"}},
    };
    for (const auto& c : cases) {
        testing::CurrentLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const QStringList hours = dailyGoalHourOptions();
        ASSERT_EQ(hours.size(), 24);
        EXPECT_EQ((QStringList{hours[0], hours[9], hours[12], hours[23]}),
                  (QStringList{c.hours[0], c.hours[1], c.hours[2], c.hours[3]}))
            << c.locale;
    }
}

using DailyGoalSettingsOptionsTest = testing::DailyGoalUiFixture;

TEST_F(DailyGoalSettingsOptionsTest, ChoosingWritesTheSettingAtOnce) {
    const QString warningKey = QString::fromLatin1(daily_goal_keys::warningMinutes);
    DailyGoalNotificationRowsContent rows =
        DailyGoalNotificationRowsContent::make(settings(), UserNotificationCenter::Availability::available);
    EXPECT_EQ(rows.warning.labels[rows.warning.selection], "30m before") << "the default";
    EXPECT_TRUE(rows.morningReport);
    EXPECT_TRUE(rows.showInMenuBar);

    chooseDailyGoalWarning(settings(), 0);
    EXPECT_EQ(sharedDefaults().integerForKey(warningKey), 0);
    chooseDailyGoalWarning(settings(), 3);
    EXPECT_EQ(sharedDefaults().integerForKey(warningKey), 60);
    settings().setWarningMinutes(45);
    chooseDailyGoalWarning(settings(), 3);
    EXPECT_EQ(settings().warningMinutes(), 45) << "the extra option is the stored time itself";
    chooseDailyGoalWarning(settings(), 7);
    EXPECT_EQ(settings().warningMinutes(), 45) << "outside the list";
    EXPECT_TRUE(events().empty()) << "the rows send no event";

    // Every choice of goal is stored and reported, also the goal already stored.
    settings().setGoalMinutes(250);
    const DailyGoalSettingsSheetContent sheet = DailyGoalSettingsSheetContent::make(settings(), Defaults::standard());
    EXPECT_EQ(sheet.goal.labels[sheet.goal.selection], "4h 10m");
    chooseDailyGoalGoal(settings(), sheet.goal.selection);
    chooseDailyGoalGoal(settings(), 0);
    EXPECT_EQ(settings().goalMinutes(), 15);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].name, "dailyGoalChanged");
    EXPECT_EQ(events()[0].properties, (QVariantMap{{"goalMinutes", 250}}));
    EXPECT_EQ(events()[1].properties, (QVariantMap{{"goalMinutes", 15}}));
}

TEST_F(DailyGoalSettingsOptionsTest, SheetContent) {
    settings().setWorkEnabled(false);
    settings().setWorkStartHour(22);
    settings().setWorkEndHour(6);
    DailyGoalSettingsSheetContent sheet = DailyGoalSettingsSheetContent::make(settings(), Defaults::standard());
    EXPECT_EQ(sheet.productiveSummary, "1 app, 1 website");
    EXPECT_FALSE(sheet.workEnabled);
    EXPECT_EQ(sheet.hourOptions[sheet.workStartHour], "10 PM");
    EXPECT_EQ(sheet.hourOptions[sheet.workEndHour], "6 AM");
    EXPECT_EQ(sheet.hourOptions[sheet.bedtimeHour], "11 PM");
    EXPECT_FALSE(sheet.showsDebugCard);

    // Only the per-user switch shows the debug card.
    sharedDefaults().setBool(QStringLiteral("dailyGoal.debug"), true);
    EXPECT_FALSE(DailyGoalSettingsSheetContent::make(settings(), Defaults::standard()).showsDebugCard);
    Defaults::standard().setBool(QStringLiteral("dailyGoal.debug"), true);
    EXPECT_TRUE(DailyGoalSettingsSheetContent::make(settings(), Defaults::standard()).showsDebugCard);
}

}  // namespace
}  // namespace plumloft
