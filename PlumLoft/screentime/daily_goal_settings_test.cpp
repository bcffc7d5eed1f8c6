#include "PlumLoft/screentime/daily_goal_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

using testing::localTime;

class DailyGoalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::setClients(&profile_, &selfHosted_); }
    void TearDown() override { Logger::setClients(nullptr, nullptr); }

    Defaults& suite() { return sharedDefaults(); }

    testing::TemporaryHome home_;
    testing::CurrentTimeZone zone_{"Europe/Berlin"};
    ManualRunLoop loop_{localTime(2024, 5, 20, 9, 0)};
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
};

TEST_F(DailyGoalSettingsTest, AFreshSuiteGivesTheDefaults) {
    const DailyGoalSettings settings(suite());
    EXPECT_FALSE(settings.isOnboarded());
    EXPECT_EQ(settings.setupDay(), std::nullopt);
    EXPECT_EQ(settings.goalMinutes(), 240);
    EXPECT_TRUE(settings.productiveApps().isEmpty() && settings.productiveSites().isEmpty());
    EXPECT_TRUE(settings.addedApps().isEmpty() && settings.addedSites().isEmpty());
    EXPECT_EQ(settings.bedtimeHour(), 23);
    EXPECT_EQ(settings.workStartHour(), 9);
    EXPECT_EQ(settings.workEndHour(), 17);
    EXPECT_EQ(settings.workDays(), DayFlags::weekdays);
    EXPECT_TRUE(settings.workEnabled());
    EXPECT_EQ(settings.warningMinutes(), 30);
    EXPECT_TRUE(settings.morningReport());
    EXPECT_TRUE(settings.showInMenuBar());
    EXPECT_EQ(DailyGoalSettings::goalChoices().size(), 48u);
    EXPECT_EQ(DailyGoalSettings::goalChoices().front(), 15);
    EXPECT_EQ(DailyGoalSettings::goalChoices().back(), 720);
}

TEST_F(DailyGoalSettingsTest, StoredValuesAreReadWithTheirFallbacks) {
    const struct {
        const char* name;
        const char* key;
        QVariant stored;
        std::function<qint64(const DailyGoalSettings&)> read;
        qint64 expected;
    } cases[] = {
        {"goal of 45", "dailyGoal.goalMinutes", qint64{45}, [](auto& s) { return s.goalMinutes(); }, 45},
        {"goal as text", "dailyGoal.goalMinutes", QString("abc"), [](auto& s) { return s.goalMinutes(); }, 240},
        {"warning 0 stays", "dailyGoal.warningMinutes", qint64{0}, [](auto& s) { return s.warningMinutes(); }, 0},
        {"warning as text", "dailyGoal.warningMinutes", QString("15"), [](auto& s) { return s.warningMinutes(); }, 30},
        {"bedtime 0 stays", "dailyGoal.bedtimeHour", qint64{0}, [](auto& s) { return s.bedtimeHour(); }, 0},
        {"work days 65", "dailyGoal.workDays", qint64{65}, [](auto& s) { return s.workDays().rawValue(); }, 65},
        {"work days 318", "dailyGoal.workDays", qint64{318}, [](auto& s) { return s.workDays().rawValue(); }, 62},
        {"work enabled false", "dailyGoal.workEnabled", false, [](auto& s) { return s.workEnabled(); }, 0},
        {"work enabled as 0", "dailyGoal.workEnabled", qint64{0}, [](auto& s) { return s.workEnabled(); }, 0},
        {"work enabled as 2", "dailyGoal.workEnabled", qint64{2}, [](auto& s) { return s.workEnabled(); }, 1},
        {"menu bar as text", "dailyGoal.showInMenuBar", QString("no"), [](auto& s) { return s.showInMenuBar(); }, 1},
        {"report off", "dailyGoal.morningReport", false, [](auto& s) { return s.morningReport(); }, 0},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        sharedDefaults().setObject(QString::fromLatin1(c.key), c.stored);
        const DailyGoalSettings settings(sharedDefaults());
        EXPECT_EQ(c.read(settings), c.expected) << c.name;
    }
}

// What the pickers show must be what the notifications use: a stored value off the choices moves to the
// nearest one and is written back; a value already on them is not rewritten.
TEST_F(DailyGoalSettingsTest, StoredValuesOffTheChoicesSnapToTheNearestAndAreWritten) {
    const struct {
        const char* key;
        qint64 stored;
        qint64 expected;
    } cases[] = {
        {"dailyGoal.warningMinutes", 45, 60},  // halfway: warned no later than asked
        {"dailyGoal.warningMinutes", 40, 30}, {"dailyGoal.warningMinutes", 7, 0},   {"dailyGoal.warningMinutes", 8, 15},
        {"dailyGoal.warningMinutes", 90, 60}, {"dailyGoal.warningMinutes", -10, 0}, {"dailyGoal.warningMinutes", 15, 15},
        {"dailyGoal.goalMinutes", 50, 45},    {"dailyGoal.goalMinutes", 53, 60},    {"dailyGoal.goalMinutes", 0, 15},
        {"dailyGoal.goalMinutes", 1000, 720}, {"dailyGoal.goalMinutes", 45, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.stored);
        testing::TemporaryHome home;
        const QString key = QString::fromLatin1(c.key);
        sharedDefaults().setInteger(key, c.stored);
        const DailyGoalSettings settings(sharedDefaults());
        const qint64 read = key == "dailyGoal.goalMinutes" ? settings.goalMinutes() : settings.warningMinutes();
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(sharedDefaults().integerForKey(key), c.expected);
    }
}

TEST_F(DailyGoalSettingsTest, EverySetterWritesAtOnceAndAnnouncesTheChange) {
    DailyGoalSettings settings(suite());
    int announcements = 0;
    Subscription subscription = settings.objectWillChange().connect([&] { ++announcements; });
    settings.setGoalMinutes(120);
    settings.setWorkDays(DayFlags{DayFlags::monday, DayFlags::friday});
    settings.setSetupDay(QStringLiteral("2024-05-01"));
    settings.setSetupDay(std::nullopt);
    EXPECT_EQ(suite().integerForKey("dailyGoal.goalMinutes"), 120);
    EXPECT_EQ(suite().integerForKey("dailyGoal.workDays"), 34);
    EXPECT_FALSE(suite().contains("dailyGoal.setupDay"));
    EXPECT_EQ(announcements, 4);

    // Another process reads what this one wrote.
    suite().synchronize();
    const DailyGoalSettings reread(suite());
    EXPECT_EQ(reread.goalMinutes(), 120);
}

TEST_F(DailyGoalSettingsTest, ProductiveListsKeepAnIncludedEntryOnceAtTheEnd) {
    DailyGoalSettings settings(suite());
    settings.setProductiveSite("docs.test", true);
    settings.setProductiveSite("wiki.test", true);
    settings.setProductiveSite("docs.test", true);
    EXPECT_EQ(settings.productiveSites(), QStringList({"wiki.test", "docs.test"}));
    settings.setProductiveSites({"a", "x", "a"});
    settings.setProductiveSite("a", false);
    EXPECT_EQ(settings.productiveSites(), QStringList({"x"}));
    settings.setProductiveApp("app.one", true);
    EXPECT_EQ(suite().stringArrayForKey("dailyGoal.productiveApps"), QStringList({"app.one"}));
}

TEST_F(DailyGoalSettingsTest, OnboardingOnceResetAndWindows) {
    DailyGoalSettings settings(suite());
    settings.setGoalMinutes(180);
    settings.markOnboarded();
    loop_.advance(86400);
    settings.markOnboarded();
    EXPECT_TRUE(settings.isOnboarded());
    EXPECT_EQ(settings.setupDay(), "2024-05-20") << "the first set-up day stays";
    const auto events = profile_.events();
    ASSERT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == "dailyGoalOnboarded"; }), 1);
    EXPECT_EQ(events.front().properties->value("goalMinutes").toLongLong(), 180);

    settings.setBedtimeHour(25);
    settings.setWorkStartHour(-1);
    EXPECT_EQ(settings.hurtWindows().bedtimeHour, 23);
    EXPECT_EQ(settings.hurtWindows().workStartHour, 0);

    suite().setString("dailyGoal.lastReportDay", "2024-05-20");
    settings.reset();
    EXPECT_FALSE(suite().contains("dailyGoal.setupDay"));
    for (const char* key : {"dailyGoal.onboarded", "dailyGoal.goalMinutes", "dailyGoal.productiveApps",
                            "dailyGoal.productiveSites", "dailyGoal.addedApps", "dailyGoal.addedSites", "dailyGoal.bedtimeHour",
                            "dailyGoal.workStartHour", "dailyGoal.workEndHour", "dailyGoal.workDays", "dailyGoal.workEnabled",
                            "dailyGoal.warningMinutes", "dailyGoal.morningReport", "dailyGoal.showInMenuBar"}) {
        EXPECT_TRUE(suite().contains(key)) << key;
    }
    EXPECT_EQ(suite().integerForKey("dailyGoal.goalMinutes"), 240);
    EXPECT_EQ(suite().integerForKey("dailyGoal.workDays"), 62);
    EXPECT_EQ(suite().stringForKey("dailyGoal.lastReportDay"), "2024-05-20") << "the day stamps are not settings";
    EXPECT_FALSE(settings.isOnboarded());
}

}  // namespace
}  // namespace plumloft
