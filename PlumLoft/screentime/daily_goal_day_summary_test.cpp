#include "PlumLoft/screentime/daily_goal_day_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/blockable_item.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/testing/fake_daily_goal_engine_link.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/defaults.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using namespace testing;
using Category = DailyGoalCategory;

MatchedSiteInfo rule(URLRuleType type, const char* pattern, RuleAction action = RuleAction::block) {
    return MatchedSiteInfo::make(type, QString::fromUtf8(pattern), action);
}

class DailyGoalClassifierTest : public ::testing::Test {
protected:
    DailyGoalClassifier classifier() { return DailyGoalClassifier::build(settings_, &link_); }

    TemporaryHome home_;
    DailyGoalSettings settings_{sharedDefaults()};
    FakeDailyGoalEngineLink link_;
};

TEST_F(DailyGoalClassifierTest, ProductiveBeatsDistractingAndTheRestIsOther) {
    settings_.setProductiveApps({"com.microsoft.VSCode", "com.tinyspeck.slackmacgap"});
    settings_.setProductiveSites({"docs.test", "youtube.com/@lectures"});
    link_.setGroups({
        makeGroup(
            {"com.tinyspeck.slackmacgap", "com.valve.steam"},
            {rule(URLRuleType::contains, "https://www.News.Test"), rule(URLRuleType::contains, "allowed.test", RuleAction::allow),
             rule(URLRuleType::exact, "https://exact.test/"), rule(URLRuleType::prefix, "https://pre"),
             rule(URLRuleType::suffix, ".games/"), rule(URLRuleType::specific, "www.page.test/?x=1"),
             rule(URLRuleType::specific, "video.test"), rule(URLRuleType::offWhitelist, "anything"),
             rule(URLRuleType::contains, "docs.test"), rule(URLRuleType::contains, "youtube.com"),
             // Nothing is left of this pattern once the scheme and "www." go: it matches no site.
             rule(URLRuleType::contains, "https://www.")}),
        // An allow-list group limits nothing here: its rules say what is allowed.
        makeGroup({"com.spotify.client"}, {rule(URLRuleType::contains, "music.test")}, true),
    });
    // A disabled group still names what the user wants less of.
    auto groups = link_.groups();
    groups[0].isDisabled = true;
    link_.setGroups(groups);

    const DailyGoalClassifier c = classifier();
    const struct {
        ScreenTimeItem item;
        Category expected;
    } cases[] = {
        {ScreenTimeItem::app("com.microsoft.VSCode"), Category::productive},
        {ScreenTimeItem::app("com.tinyspeck.slackmacgap"), Category::productive},  // listed as both
        {ScreenTimeItem::app("com.valve.steam"), Category::distracting},
        {ScreenTimeItem::app("com.spotify.client"), Category::other},
        {ScreenTimeItem::app("org.gnome.Terminal"), Category::other},
        // Time spent in PlumLoft itself never counts against the goal.
        {ScreenTimeItem::app("com.quenbrook.plumloftapp"), Category::productive},
        {ScreenTimeItem::site("docs.test"), Category::productive},  // also matches a block rule
        {ScreenTimeItem::site("api.docs.test"), Category::productive},
        // Ends in the listed text but is another site: not productive, so the block rule takes it.
        {ScreenTimeItem::site("mydocs.test"), Category::distracting},
        {ScreenTimeItem::site("news.test"), Category::distracting},  // scheme, "www." and capitals are dropped
        {ScreenTimeItem::site("allowed.test"), Category::other},
        {ScreenTimeItem::site("exact.test"), Category::distracting},
        {ScreenTimeItem::site("exact.test.org"), Category::other},
        {ScreenTimeItem::site("presents.test"), Category::distracting},
        {ScreenTimeItem::site("free.games"), Category::distracting},
        {ScreenTimeItem::site("page.test"), Category::other},  // the pattern asks for a query the site has not
        {ScreenTimeItem::site("video.test"), Category::distracting},
        {ScreenTimeItem::site("music.test"), Category::other},
        {ScreenTimeItem::site("youtube.com/@lectures"), Category::productive},  // the very key is listed
        {ScreenTimeItem::site("youtube.com/@fun"), Category::distracting},      // the plain host rule covers it
        {ScreenTimeItem::site("anything"), Category::other},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(c.category(testCase.item), testCase.expected) << testCase.item.key().toStdString();
    }
}

TEST_F(DailyGoalClassifierTest, EqualityFollowsWhatClassifies) {
    const RizovOdurivInstance group = makeGroup({"com.valve.steam"}, {rule(URLRuleType::contains, "news.test")});
    link_.setGroups({group});
    const DailyGoalClassifier before = classifier();

    RizovOdurivInstance renamed = group;
    renamed.groupName = "Evenings";
    renamed.alwaysActive = false;
    link_.setGroups({renamed});
    EXPECT_EQ(classifier(), before) << "name and schedule do not classify";

    link_.setGroups({group, makeGroup({}, {rule(URLRuleType::contains, "more.test")})});
    EXPECT_FALSE(classifier() == before);

    RizovOdurivInstance allowList = group;
    allowList.bool9 = true;
    link_.setGroups({allowList});
    EXPECT_FALSE(classifier() == before);

    EXPECT_TRUE(DailyGoalClassifier::build(settings_, nullptr).limitedRules.empty());
}

class DailyGoalDaySummaryTest : public ::testing::Test {
protected:
    DailyGoalDaySummary summarize(const ScreenTimeDayLog& log, qint64 goalMinutes = 240) {
        return summarizeDay(log, DailyGoalClassifier::build(settings_, &link_), goalMinutes);
    }

    TemporaryHome home_;
    CurrentTimeZone zone_{"Europe/Berlin"};
    ManualRunLoop loop_{localTime(2024, 5, 20, 12, 0)};
    DailyGoalSettings settings_{sharedDefaults()};
    FakeDailyGoalEngineLink link_;
};

TEST_F(DailyGoalDaySummaryTest, SumsCategoriesHoursItemsAndStretches) {
    settings_.setProductiveApps({"app.work"});
    link_.setGroups({makeGroup({"app.games"}, {rule(URLRuleType::contains, "news.test")})});
    // Built by hand: appending would cut the overlap of the first two runs.
    ScreenTimeDayLog log = ScreenTimeDayLog::empty("2024-05-19");
    log.keys = {"app.games", "app:app.games", "app:app.work", "site:news.test", "app:app.other"};
    log.runs = {{3000, 4000, 0, {}, {}},  // a key without a prefix counts nowhere
                {3000, 4000, 1, {}, {}}, {4000, 7000, 2, {}, {}}, {7100, 7200, 3, {}, {}},
                {7320, 7400, 4, {}, {}}, {7521, 7529, 4, {}, {}}};
    const DailyGoalDaySummary s = summarize(log, 18);
    EXPECT_EQ(s.day, "2024-05-19");
    EXPECT_EQ(s.date, localTime(2024, 5, 19));
    EXPECT_EQ(s.distractingSeconds, 1100);
    EXPECT_EQ(s.otherSeconds, 88);
    EXPECT_EQ(s.productiveSeconds, 3000);
    EXPECT_EQ(s.usedSeconds, 1188);
    EXPECT_EQ(s.hourlyUsed[0], 10) << "600 s of the first run before 01:00";
    EXPECT_EQ(s.hourlyUsed[1], 8) << "400 s after it and 100 s of news";
    EXPECT_EQ(s.hourlyUsed[2], 1) << "88 s round to one minute";
    EXPECT_EQ(s.hourlyDistracting[1], 8);
    EXPECT_EQ(s.hourlyDistracting[2], 0);
    EXPECT_EQ(s.itemHours.at("app:app.games")[0], 600);
    EXPECT_FALSE(s.itemHours.count("app:app.work")) << "productive items have no hours";
    EXPECT_EQ(s.firstUse, 3000);
    EXPECT_EQ(s.lastUse, 7529);
    // Productive time neither joins nor breaks stretches; after news a gap of 120 s joins, one of 121 s does not.
    EXPECT_EQ(s.longestStretch, std::make_pair(qint64{1000}, qint64{4000}));
    EXPECT_EQ(s.crossedGoalAt, 7100 + 80) << "1080 s of goal: 1000 s of games, then 80 s into the news";
    ASSERT_EQ(s.items.size(), 4u);
    EXPECT_EQ(s.items[0].item, ScreenTimeItem::app("app.work"));
    EXPECT_EQ(s.items[0].category, Category::productive);
    EXPECT_EQ(s.items[3].seconds, 88);

    const DailyGoalDaySummary joined = summarize(dayLog("2024-05-19", {{"app:a", 0, 100}, {"app:a", 220, 300}}));
    EXPECT_EQ(joined.longestStretch, std::make_pair(qint64{300}, qint64{300})) << "gap of exactly 120 s joins";
}

TEST_F(DailyGoalDaySummaryTest, GoalCrossingAndEmptyDays) {
    const DailyGoalDaySummary crossed = summarize(dayLog("2024-05-19", {{"app:a", 0, 3000}, {"app:a", 5000, 6000}}), 60);
    EXPECT_EQ(crossed.crossedGoalAt, 5600);
    EXPECT_EQ(summarize(dayLog("2024-05-19", {{"app:a", 0, 3600}}), 60).crossedGoalAt, std::nullopt) << "exactly at the goal";
    EXPECT_EQ(summarize(dayLog("2024-05-19", {{"app:a", 0, 3600}}), 0).crossedGoalAt, std::nullopt) << "no goal";

    const DailyGoalDaySummary empty = summarize(ScreenTimeDayLog::empty("2024-05-19"));
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.hourlyUsed, std::vector<qint64>(24, 0));
    EXPECT_TRUE(empty.itemHours.empty());
    EXPECT_FALSE(empty.firstUse || empty.lastUse || empty.longestStretch || empty.crossedGoalAt);

    settings_.setProductiveApps({"app.work"});
    const DailyGoalDaySummary working = summarize(dayLog("2024-05-19", {{"app:app.work", 0, 500}}));
    EXPECT_EQ(working.usedSeconds, 0);
    EXPECT_EQ(working.productiveSeconds, 500);
    EXPECT_FALSE(working.firstUse || working.longestStretch);

    // Out-of-range indexes and runs that end before they start take nothing.
    ScreenTimeDayLog broken = dayLog("2024-05-19", {{"app:a", 10, 20}});
    broken.runs.push_back({30, 40, 7, std::nullopt, std::nullopt});
    broken.runs.push_back({60, 50, 0, std::nullopt, std::nullopt});
    EXPECT_EQ(summarize(broken).usedSeconds, 10);

    const DailyGoalDaySummary unparsable = summarize(ScreenTimeDayLog::empty("yesterday"));
    EXPECT_EQ(unparsable.date, loop_.now());
}

TEST_F(DailyGoalDaySummaryTest, ClockHoursOnDaysWithAClockChange) {
    // 31 March 2024 has no 02:00 hour in Berlin; 27 October has two.
    const DailyGoalDaySummary spring = summarize(dayLog("2024-03-31", {{"app:a", 2 * 3600, 3 * 3600}}));
    EXPECT_EQ(spring.hourlyUsed[3], 60) << "the third hour of the day is 03:00";
    EXPECT_EQ(spring.hourlyUsed[2], 0);
    const DailyGoalDaySummary autumn = summarize(dayLog("2024-10-27", {{"app:a", 2 * 3600, 4 * 3600}}));
    EXPECT_EQ(autumn.hourlyUsed[2], 120) << "both hours that show 02:00 add up";
    EXPECT_EQ(autumn.hourlyUsed[3], 0);
}

TEST_F(DailyGoalDaySummaryTest, ADayWhoseClockWentBackCountsEachLapAndNoStretchSpansTheStep) {
    // 09:00 to 15:00 here, then from 10:00 to 20:00 in a zone five hours west.
    constexpr qint64 kHour = 3600;
    const DailyGoalDaySummary s = summarize(
        dayLog("2024-05-19",
               {{"app:a", 9 * kHour, 15 * kHour}, {"app:a", 10 * kHour, 10 * kHour + 5}, {"app:a", 10 * kHour + 5, 20 * kHour}}));
    EXPECT_EQ(s.usedSeconds, 16 * kHour);
    EXPECT_EQ(s.hourlyUsed[9], 60);
    EXPECT_EQ(s.hourlyUsed[10], 120) << "10:00 came twice";
    EXPECT_EQ(s.hourlyUsed[19], 60);
    EXPECT_EQ(s.longestStretch, std::make_pair(10 * kHour, 20 * kHour));
    EXPECT_EQ(s.firstUse, 9 * kHour);
    EXPECT_EQ(s.lastUse, 20 * kHour);
}

TEST(BlockableItemTest, SitesWithTextAndInstalledApplicationsOtherThanBrowsersAndOurselves) {
    FakeWorkspace workspace;
    workspace.addInstalled({"org.gnome.Maps", "Maps", "/usr/share/applications/org.gnome.Maps.desktop", ""});
    workspace.addInstalled({"com.apple.Safari", "Safari", "/x/safari.desktop", ""});
    workspace.addInstalled({"plumloft", "PlumLoft", "/x/plumloft.desktop", ""});
    EXPECT_TRUE(isBlockableDailyGoalItem(ScreenTimeItem::site("news.test"), workspace, "plumloft"));
    EXPECT_FALSE(isBlockableDailyGoalItem(ScreenTimeItem::site(""), workspace, "plumloft"));
    EXPECT_TRUE(isBlockableDailyGoalItem(ScreenTimeItem::app("org.gnome.Maps"), workspace, "plumloft"));
    EXPECT_FALSE(isBlockableDailyGoalItem(ScreenTimeItem::app("com.apple.Safari"), workspace, "plumloft"));
    EXPECT_FALSE(isBlockableDailyGoalItem(ScreenTimeItem::app("com.apple.finder"), workspace, "plumloft"));
    EXPECT_FALSE(isBlockableDailyGoalItem(ScreenTimeItem::app("plumloft"), workspace, "plumloft"));
    EXPECT_FALSE(isBlockableDailyGoalItem(ScreenTimeItem::app("org.removed.App"), workspace, "plumloft"));
}

}  // namespace
}  // namespace plumloft
