#include "PlumLoft/model/group_setting_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/model/time_window_presets.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using testing::texts;

std::vector<QString> labels(const std::vector<WebsitesOption>& options) {
    std::vector<QString> result;
    for (size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].index, static_cast<int>(i)) << "options are in index order";
        result.push_back(options[i].label);
    }
    return result;
}

TEST(GroupSettingOptionsTest, PickerOptionsEndWithTheirCustomSlot) {
    using namespace GroupSettingOptions;
    EXPECT_EQ(labels(dailyOpenOptions()), texts({"No daily limit", "1 time", "2 times", "3 times", "5 times", "7 times",
                                                 "10 times", "15 times", "20 times", "25 times", "30 times", "Custom"}));
    EXPECT_EQ(labels(unlockTimeOptions()),
              texts({"1 minute", "2 minutes", "3 minutes", "5 minutes", "7 minutes", "10 minutes", "15 minutes", "20 minutes",
                     "25 minutes", "30 minutes", "45 minutes", "60 minutes", "90 minutes", "2 hours", "Custom"}));
    EXPECT_EQ(labels(pauseTimeOptions()),
              texts({"0 seconds", "5 seconds", "10 seconds", "20 seconds", "30 seconds", "45 seconds", "60 seconds", "90 seconds",
                     "120 seconds", "180 seconds", "300 seconds", "Custom"}));
    EXPECT_EQ(labels(passwordOptions()), texts({"1 password", "2 passwords", "3 passwords", "4 passwords", "5 passwords",
                                                "6 passwords", "7 passwords", "8 passwords", "9 passwords", "Custom"}));
    EXPECT_EQ(labels(pauseMessageOptions()).front(), QStringLiteral("Write your own..."));
    EXPECT_EQ(labels(pauseMessageOptions()).back(), QStringLiteral("Relax your shoulders."));
    EXPECT_EQ(labels(breathingTimeOptions()), texts({"12s", "30s", "45s", "1m", "1m 30s", "2m", "4m", "7m"}));

    // The custom index is the one just past each table, so the tables and their custom slots stay in step.
    EXPECT_EQ(dailyOpenOptions().size(), static_cast<size_t>(kCustomDailyOpenGoalIndex + 1));
    EXPECT_EQ(unlockTimeOptions().size(), static_cast<size_t>(kCustomUnlockTimeIndex + 1));
    EXPECT_EQ(pauseTimeOptions().size(), static_cast<size_t>(kCustomPauseTimeIndex + 1));
    EXPECT_EQ(passwordOptions().size(), static_cast<size_t>(kCustomPasswordIndex + 1));
    for (size_t i = 0; i < unlockTimeTable.size(); ++i) {
        EXPECT_EQ(unlockTimeTable[i], unlockMinutesTable[i] * 60);
    }
}

TEST(GroupSettingOptionsTest, DurationLabels) {
    using namespace GroupSettingOptions;
    const std::pair<qint64, const char*> seconds[] = {
        {90, "90 seconds"},        {119, "119 seconds"},
        {120, "2 minutes"},        {3599, "59 minutes"},
        {3600, "1 hour"},          {3630, "1 hour"},
        {3660, "1 hour 1 minute"}, {5400, "1 hour 30 minutes"},
        {7200, "2 hours"},         {10860, "3 hours 1 minute"},
    };
    for (const auto& [value, text] : seconds) {
        EXPECT_EQ(secondsLabel(value), QString::fromUtf8(text)) << value;
    }
    const std::pair<qint64, const char*> minutes[] = {
        {1, "1 minute"}, {60, "60 minutes"}, {90, "90 minutes"}, {120, "2 hours"}, {150, "150 minutes"}, {180, "3 hours"},
    };
    for (const auto& [value, text] : minutes) {
        EXPECT_EQ(minutesLabel(value), QString::fromUtf8(text)) << value;
    }
}

TEST(GroupSettingOptionsTest, StoredCustomValuesNeitherWrapNorMeanNothing) {
    using namespace GroupSettingOptions;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    EXPECT_EQ(unlockSeconds(kCustomUnlockTimeIndex, kMax / 2, 59), kMax) << "saturates instead of turning negative";
    EXPECT_EQ(unlockSeconds(kCustomUnlockTimeIndex, kMin / 2, -1), kMin);
    EXPECT_EQ(unlockSeconds(kCustomUnlockTimeIndex, 4, 30), 270);

    const std::pair<qint64, qint64> goals[] = {
        {0, kNoDailyLimit}, {-3, kNoDailyLimit}, {999, kNoDailyLimit}, {1, 1}, {1500, 1500}};
    for (const auto& [custom, goal] : goals) {
        EXPECT_EQ(dailyOpenGoal(kCustomDailyOpenGoalIndex, custom), goal) << custom;
    }
    EXPECT_FALSE(dailyOpenGoalReached(kNoDailyLimit, 5000));
    EXPECT_TRUE(dailyOpenGoalReached(3, 3));
    EXPECT_FALSE(dailyOpenGoalReached(3, 2));
    EXPECT_GT(dailyOpenGoalLooseness(kNoDailyLimit), dailyOpenGoalLooseness(1500));
    EXPECT_EQ(dailyOpenGoalLooseness(0), dailyOpenGoalLooseness(kNoDailyLimit));
}

TEST(GroupSettingOptionsTest, InterventionsKeepTheirOfferedOrder) {
    std::vector<int> order;
    for (const auto& intervention : GroupSettingOptions::interventions()) {
        order.push_back(intervention.index);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 5, 4}));
    EXPECT_EQ(GroupSettingOptions::interventions()[0].symbol, QStringLiteral("wind"));
    EXPECT_EQ(GroupSettingOptions::interventionName(2), QStringLiteral("Intentional Reason"));
    EXPECT_EQ(GroupSettingOptions::interventionName(0), std::nullopt);
    EXPECT_EQ(GroupSettingOptions::interventionName(6), std::nullopt);
    EXPECT_EQ(&GroupSettingOptions::interventions(), &GroupSettingOptions::interventions()) << "built once";

    for (const qint64 code : {1, 2, 3, 4, 5}) {
        const auto chosen = GroupSettingOptions::chosenIntervention(code);
        ASSERT_TRUE(chosen) << code;
        EXPECT_EQ(chosen->index, code);
    }
    EXPECT_EQ(GroupSettingOptions::chosenIntervention(3)->description,
              QStringLiteral("Math problems of varying difficulty to train your brain instead of scrolling"));
    for (const qint64 code : {0, -1, 6}) {
        EXPECT_FALSE(GroupSettingOptions::chosenIntervention(code)) << code;
    }
}

TEST(GroupSettingOptionsTest, StrayIndexesReadTheNearestEntryAndAreLoggedOnce) {
    testing::TemporaryHome home;
    using namespace GroupSettingOptions;
    EXPECT_EQ(pauseSeconds(11, 17), 17);
    EXPECT_EQ(pauseSeconds(-1, 17), 0);
    EXPECT_EQ(pauseSeconds(-1, 17), 0);
    EXPECT_EQ(pauseSeconds(12, 17), 300);
    EXPECT_EQ(dailyOpenGoal(99, 3), 30);
    EXPECT_EQ(passwordCount(9, 12), 12);
    EXPECT_EQ(passwordCount(4, 12), 5);
    const std::string log = home.readLog().toStdString();
    EXPECT_THAT(log, HasSubstr("{GRPS} Stored pause time index -1 is outside its table; using 0"));
    EXPECT_THAT(log, HasSubstr("{GRPS} Stored daily opens index 99 is outside its table; using 10"));
    EXPECT_EQ(log.find("index -1"), log.rfind("index -1")) << "one line per table and value";
}

TEST(TimeWindowPresetsTest, IntervalsAreNamedAfterThePresetTheyMatch) {
    const auto presets = timeWindowPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[2].startMinute, 1320);
    EXPECT_EQ(presets[2].endMinute, 420);
    EXPECT_EQ(presets[1].days, DayFlags::weekdays);

    struct Case {
        const char* what;
        ScheduleInterval interval;
        const char* label;
        std::optional<QString> icon;
    };
    ScheduleInterval nearlyAllDay = testing::testWindow(0, 1439);
    nearlyAllDay.iconName = QStringLiteral("clock");
    ScheduleInterval staleBedtime = testing::testWindow(1320, 420, DayFlags::weekdays);
    staleBedtime.label = QStringLiteral("BEDTIME");
    ScheduleInterval namedLunch = testing::testWindow(720, 780);
    namedLunch.label = QStringLiteral("Lunch");
    namedLunch.iconName = QStringLiteral("kept");
    const Case cases[] = {
        {"custom all day takes the name", nearlyAllDay, "All Day", QStringLiteral("infinity")},
        {"work day times on weekdays", testing::testWindow(540, 1020, DayFlags::weekdays), "Work Day",
         QStringLiteral("briefcase")},
        {"bedtime on weekdays only loses the name", staleBedtime, "Custom", QStringLiteral("clock")},
        {"custom overnight on weekdays keeps its label", testing::testWindow(1320, 420, DayFlags::weekdays), "Custom",
         std::nullopt},
        {"already named stays as it is", namedLunch, "Lunch", QStringLiteral("kept")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScheduleInterval result = relabelTimeWindowInterval(c.interval);
        EXPECT_EQ(result.label, QString::fromUtf8(c.label));
        EXPECT_EQ(result.iconName, c.icon);
        EXPECT_EQ(result.id, c.interval.id);
        EXPECT_EQ(result.startMinute, c.interval.startMinute);
        EXPECT_EQ(result.days, c.interval.days);
    }
    EXPECT_TRUE(isTimeWindowPresetLabel(QStringLiteral("work DAY")));
    EXPECT_FALSE(isTimeWindowPresetLabel(QStringLiteral("Work")));
}

}  // namespace
}  // namespace plumloft
