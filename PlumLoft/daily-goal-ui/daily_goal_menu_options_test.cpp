#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows_content.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet_content.h"
#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"

namespace plumloft {
namespace {

TEST(DailyGoalMenuOptionsTest, WarningOptionsAreTheFourChoices) {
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
        // A stored time that is none of the choices is not offered: the first option stands selected.
        {45, standard, 0},
        {90, standard, 0},
        {5, standard, 0},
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

TEST(DailyGoalMenuOptionsTest, GoalOptionsAreTheAcceptedGoals) {
    const DailyGoalMenuOptions standard = dailyGoalGoalOptions(240);
    ASSERT_EQ(standard.labels.size(), 48);
    EXPECT_EQ(standard.labels.front(), "15m");
    EXPECT_EQ(standard.labels[4], "1h 15m");
    EXPECT_EQ(standard.labels.back(), "12h");
    EXPECT_EQ(standard.labels[standard.selection], "4h");

    for (const qint64 stored : {250, 800, 0}) {
        SCOPED_TRACE(stored);
        const DailyGoalMenuOptions other = dailyGoalGoalOptions(stored);
        EXPECT_EQ(other.labels, standard.labels) << "a goal that is none of the choices is not offered";
        EXPECT_EQ(other.selection, 0);
    }
    EXPECT_EQ(standard.value(-1), std::nullopt);
    EXPECT_EQ(standard.value(48), std::nullopt);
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
    EXPECT_EQ(
        DailyGoalNotificationRowsContent::make(settings(), UserNotificationCenter::Availability::available).warning.labels.size(),
        4);
    EXPECT_EQ(settings().warningMinutes(), 45) << "kept until an option is chosen";
    chooseDailyGoalWarning(settings(), 7);
    EXPECT_EQ(settings().warningMinutes(), 45) << "outside the list";
    chooseDailyGoalWarning(settings(), 3);
    EXPECT_EQ(settings().warningMinutes(), 60);
    EXPECT_TRUE(events().empty()) << "the rows send no event";

    // Every choice of goal is stored and reported, also the goal already stored.
    settings().setGoalMinutes(240);
    const DailyGoalSettingsSheetContent sheet = DailyGoalSettingsSheetContent::make(settings(), Defaults::standard());
    EXPECT_EQ(sheet.goal.labels[sheet.goal.selection], "4h");
    chooseDailyGoalGoal(settings(), sheet.goal.selection);
    chooseDailyGoalGoal(settings(), 0);
    EXPECT_EQ(settings().goalMinutes(), 15);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].name, "dailyGoalChanged");
    EXPECT_EQ(events()[0].properties, (QVariantMap{{"goalMinutes", 240}}));
    EXPECT_EQ(events()[1].properties, (QVariantMap{{"goalMinutes", 15}}));
}

// A lead time written by an older version selects the choice the warnings then use, not "Off".
TEST_F(DailyGoalSettingsOptionsTest, AStoredValueOffTheChoicesShowsTheValueInForce) {
    sharedDefaults().setInteger(QString::fromLatin1(daily_goal_keys::warningMinutes), 45);
    sharedDefaults().setInteger(QString::fromLatin1(daily_goal_keys::goalMinutes), 100);
    DailyGoalSettings reread(sharedDefaults());
    const DailyGoalNotificationRowsContent rows =
        DailyGoalNotificationRowsContent::make(reread, UserNotificationCenter::Availability::available);
    EXPECT_EQ(rows.warning.labels[rows.warning.selection], "60m before");
    EXPECT_EQ(rows.warning.value(rows.warning.selection), reread.warningMinutes());
    const DailyGoalSettingsSheetContent sheet = DailyGoalSettingsSheetContent::make(reread, Defaults::standard());
    EXPECT_EQ(sheet.goal.labels[sheet.goal.selection], "1h 45m");
    EXPECT_EQ(sheet.goal.value(sheet.goal.selection), reread.goalMinutes());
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
