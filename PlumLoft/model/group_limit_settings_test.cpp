#include "PlumLoft/model/group_limit_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/model/time_window_week_coverage.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;
using Edit = std::function<void(GroupLimitSettings&)>;

TEST(GroupLimitSettingsTest, CopiesTheFifteenFieldsBothWays) {
    RizovOdurivInstance group;
    group.pauseMessageCustom = QStringLiteral("Why?");
    group.passwordNumberIndex = 9;
    group.customPasswordCount = 12;
    GroupLimitSettings settings(group);
    EXPECT_EQ(settings.pauseMessageCustom, QStringLiteral("Why?"));
    EXPECT_EQ(settings.passwordCount(), 12);
    EXPECT_EQ(GroupLimitSettings(RizovOdurivInstance()), GroupLimitSettings()) << "the defaults are a new group's";

    settings = GroupLimitSettings();
    settings.breathingTimeIndex = 7;
    settings.customUnlockTimeSeconds = 15;
    RizovOdurivInstance edited = group;
    settings.applyTo(edited);
    EXPECT_EQ(edited.breathingTimeIndex, 7);
    EXPECT_EQ(edited.customUnlockTimeSeconds, 15);
    EXPECT_EQ(edited.passwordNumberIndex, 0);
    EXPECT_EQ(GroupLimitSettings(edited), settings);
    edited.groupName = group.groupName;
    edited.isDisabled = true;
    EXPECT_EQ(GroupLimitSettings(edited), settings) << "other fields are not limit settings";
}

TEST(GroupLimitSettingsTest, LooseningsAndTheGate) {
    struct Case {
        const char* what;
        Edit before;
        Edit after;
        bool needsGate;
        std::vector<QString> reasons;
    };
    const auto none = [](GroupLimitSettings&) {};
    const Case cases[] = {
        {"equal settings", none, none, false, {}},
        {"custom five opens to ten",
         [](auto& s) {
             s.dailyOpenGoalIndex = 11;
             s.customDailyOpenGoal = 5;
         },
         [](auto& s) { s.dailyOpenGoalIndex = 6; }, true, texts({"Daily opens increased"})},
        {"ten opens to no limit", [](auto& s) { s.dailyOpenGoalIndex = 6; }, [](auto& s) { s.dailyOpenGoalIndex = 0; }, true,
         texts({"Daily opens increased"})},
        {"fewer opens", [](auto& s) { s.dailyOpenGoalIndex = 0; }, [](auto& s) { s.dailyOpenGoalIndex = 1; }, false, {}},
        // A custom goal of 0 or less means no daily limit, the loosest of all; a large custom goal is still a limit.
        {"custom goal of 0", none,
         [](auto& s) {
             s.dailyOpenGoalIndex = 11;
             s.customDailyOpenGoal = 0;
         },
         true, texts({"Daily opens increased"})},
        {"negative custom goal to no limit",
         [](auto& s) {
             s.dailyOpenGoalIndex = 11;
             s.customDailyOpenGoal = -2;
         },
         [](auto& s) { s.dailyOpenGoalIndex = 0; },
         false,
         {}},
        {"no limit to a custom 5000",
         [](auto& s) { s.dailyOpenGoalIndex = 0; },
         [](auto& s) {
             s.dailyOpenGoalIndex = 11;
             s.customDailyOpenGoal = 5000;
         },
         false,
         {}},
        {"shorter pause and longer unlock",
         [](auto& s) {
             s.pauseTimeIndex = 4;
             s.unlockTimeIndex = 3;
         },
         [](auto& s) {
             s.pauseTimeIndex = 3;
             s.unlockTimeIndex = 5;
         },
         true, texts({"Pause time reduced", "Unlock time increased"})},
        {"all five in their order",
         [](auto& s) {
             s.pauseTimeIndex = 4;
             s.blockAfterMaxOpens = true;
             s.passwordNumberIndex = 3;
         },
         [](auto& s) {
             s.pauseTimeIndex = 0;
             s.unlockTimeIndex = 13;
             s.dailyOpenGoalIndex = 10;
             s.blockAfterMaxOpens = false;
             s.passwordNumberIndex = 9;
             s.customPasswordCount = 1;
         },
         true,
         texts({"Pause time reduced", "Unlock time increased", "Daily opens increased", "Block after opens disabled",
                "Password count reduced"})},
        {"same unlock through the custom slot",
         none,
         [](auto& s) {
             s.unlockTimeIndex = 14;
             s.customUnlockTimeMinutes = 7;
         },
         false,
         {}},
        {"custom unlock seconds tip it over", none,
         [](auto& s) {
             s.unlockTimeIndex = 14;
             s.customUnlockTimeMinutes = 7;
             s.customUnlockTimeSeconds = 1;
         },
         true, texts({"Unlock time increased"})},
        {"intervention switched on", none, [](auto& s) { s.alternativeExerciseIndex = 2; }, true, {}},
        {"intervention changed back",
         [](auto& s) { s.alternativeExerciseIndex = 2; },
         [](auto& s) { s.alternativeExerciseIndex = 1; },
         true,
         {}},
        {"longer breathing", [](auto& s) { s.breathingTimeIndex = 3; }, [](auto& s) { s.breathingTimeIndex = 5; }, false, {}},
        {"shorter breathing", [](auto& s) { s.breathingTimeIndex = 5; }, [](auto& s) { s.breathingTimeIndex = 3; }, true, {}},
        {"growing passwords off",
         [](auto& s) { s.passwordIncreasePerOpen = true; },
         [](auto& s) { s.passwordIncreasePerOpen = false; },
         true,
         {}},
        {"stricter all round",
         none,
         [](auto& s) {
             s.pauseTimeIndex = 10;
             s.unlockTimeIndex = 0;
             s.dailyOpenGoalIndex = 1;
             s.blockAfterMaxOpens = true;
             s.passwordNumberIndex = 8;
             s.passwordIncreasePerOpen = true;
             s.pauseMessageIndex = 0;
             s.pauseMessageCustom = QStringLiteral("mine");
         },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupLimitSettings before;
        c.before(before);
        GroupLimitSettings after = before;
        c.after(after);
        const auto result = GroupLimitSettings::loosenings(before, after);
        EXPECT_EQ(result.needsGate, c.needsGate);
        EXPECT_EQ(result.reasons, c.reasons);
    }
}

class ReportChangesTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::setClients(&profile_, &selfHosted_); }
    void TearDown() override { Logger::setClients(nullptr, nullptr); }
    testing::TemporaryHome home_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
};

TEST_F(ReportChangesTest, SendsOneEventPerChangedSettingInOrder) {
    GroupLimitSettings before;
    GroupLimitSettings after;
    GroupLimitSettings::reportChanges(before, after);
    EXPECT_TRUE(selfHosted_.events().empty());

    // Index 4 is five opens, as is the custom slot holding 5: changed, but the same limit.
    after.dailyOpenGoalIndex = 11;
    after.blockAfterMaxOpens = true;
    after.passwordIncreasePerOpen = true;
    GroupLimitSettings::reportChanges(before, after);
    const auto events = selfHosted_.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, QStringLiteral("setDailyOpenGoal"));
    EXPECT_EQ(events[0].properties->value(QStringLiteral("count")).toLongLong(), 5);
    EXPECT_EQ(events[0].properties->value(QStringLiteral("wasChanged")), QVariant(false));
    EXPECT_EQ(events[1].name, QStringLiteral("BlockAfterOpens"));
    EXPECT_EQ(events[1].properties->value(QStringLiteral("enabled")), QVariant(true));
    EXPECT_EQ(events[2].name, QStringLiteral("PasswordIncreasePerOpen"));

    after = before;
    after.customDailyOpenGoal = 9;
    GroupLimitSettings::reportChanges(before, after);
    EXPECT_EQ(selfHosted_.events().back().properties->value(QStringLiteral("wasChanged")), QVariant(false))
        << "a custom value not in use changes no limit";
}

int minuteOfWeek(int day, int hour, int minute = 0) {
    return day * 1440 + hour * 60 + minute;
}

TEST(WeekCoverageTest, MarksEachMinuteByTheStrongestWindow) {
    const auto saturdayNight = timeWindowsWeekCoverage({{ScheduleKind::limited, {testWindow(1320, 420, DayFlags::saturday)}}});
    ASSERT_EQ(saturdayNight.size(), static_cast<size_t>(kMinutesPerWeek));
    EXPECT_EQ(saturdayNight[minuteOfWeek(6, 21, 59)], CoverageLevel::none);
    EXPECT_EQ(saturdayNight[minuteOfWeek(6, 22)], CoverageLevel::limited);
    EXPECT_EQ(saturdayNight[minuteOfWeek(0, 6, 59)], CoverageLevel::limited) << "Saturday night runs into this week's Sunday";
    EXPECT_EQ(saturdayNight[minuteOfWeek(0, 7)], CoverageLevel::none);

    const auto mixed = timeWindowsWeekCoverage({{ScheduleKind::limited, {testWindow(540, 1020)}},
                                                {ScheduleKind::strict, {testWindow(600, 660)}},
                                                {ScheduleKind::breakTime, {testWindow(630, 720)}},
                                                {ScheduleKind::strict, {testWindow(0, 1440, DayFlags::sunday)}}});
    EXPECT_EQ(mixed[minuteOfWeek(1, 9)], CoverageLevel::limited);
    EXPECT_EQ(mixed[minuteOfWeek(1, 10, 15)], CoverageLevel::strict);
    EXPECT_EQ(mixed[minuteOfWeek(1, 10, 45)], CoverageLevel::none) << "a break lifts even strict windows";
    EXPECT_EQ(mixed[minuteOfWeek(1, 12, 0)], CoverageLevel::limited);
    EXPECT_EQ(mixed[minuteOfWeek(0, 23, 59)], CoverageLevel::strict) << "a later bucket of a kind counts too";

    for (const auto& window : {testWindow(600, 600), testWindow(1440, 1500), testWindow(1500, 60)}) {
        const auto levels = timeWindowsWeekCoverage({{ScheduleKind::limited, {window}}});
        EXPECT_EQ(std::count(levels.begin(), levels.end(), CoverageLevel::none), kMinutesPerWeek)
            << window.startMinute << "-" << window.endMinute;
    }
    const auto whole = timeWindowsWeekCoverage({{ScheduleKind::limited, {testWindow(0, 1440)}}});
    EXPECT_EQ(std::count(whole.begin(), whole.end(), CoverageLevel::limited), kMinutesPerWeek);
    const auto pastMidnight = timeWindowsWeekCoverage({{ScheduleKind::limited, {testWindow(1380, 2000, DayFlags::monday)}}});
    EXPECT_EQ(std::count(pastMidnight.begin(), pastMidnight.end(), CoverageLevel::limited), 60)
        << "an end past 1440 stops at midnight";
}

TEST(WeekCoverageTest, LooseningIsLessCoverAtSomeMinute) {
    const ScheduleBucket workLimited{ScheduleKind::limited, {testWindow(540, 1020, DayFlags::weekdays)}};
    const ScheduleBucket workStrict{ScheduleKind::strict, {testWindow(540, 1020, DayFlags::weekdays)}};
    const ScheduleBucket lunchBreak{ScheduleKind::breakTime, {testWindow(720, 780)}};
    struct Case {
        const char* what;
        std::vector<ScheduleBucket> before;
        std::vector<ScheduleBucket> after;
        bool loosened;
    };
    const Case cases[] = {
        {"unchanged", {workLimited}, {workLimited}, false},
        {"limited to strict", {workLimited}, {workStrict}, false},
        {"strict to limited", {workStrict}, {workLimited}, true},
        {"a break inside the window", {workLimited}, {workLimited, lunchBreak}, true},
        {"the break removed", {workLimited, lunchBreak}, {workLimited}, false},
        {"a day dropped", {workLimited}, {{ScheduleKind::limited, {testWindow(540, 1020, DayFlags(uint8_t{30}))}}}, true},
        {"widened", {workLimited}, {{ScheduleKind::limited, {testWindow(480, 1080, DayFlags::weekdays)}}}, false},
        {"moved", {workLimited}, {{ScheduleKind::limited, {testWindow(600, 1080, DayFlags::weekdays)}}}, true},
        {"a window added", {workLimited}, {workLimited, {ScheduleKind::strict, {testWindow(1320, 420)}}}, false},
        {"all removed", {workLimited}, {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeWindowsLoosened(c.before, c.after), c.loosened) << c.what;
    }
}

}  // namespace
}  // namespace plumloft
