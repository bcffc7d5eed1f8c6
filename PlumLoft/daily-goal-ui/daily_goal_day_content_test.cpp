#include "PlumLoft/daily-goal-ui/daily_goal_day_content.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/screentime/calendar_days.h"

namespace plumloft {
namespace {

using Kind = DailyGoalRowAccessoryContent::Kind;

class DailyGoalDayContentTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalDayContent day(int daysAgo, int maxDaysAgo = 6) {
        return DailyGoalDayContent::make(daysAgo, maxDaysAgo, model(), settings(), groups_.groups(), apps_);
    }
    static std::vector<QString> names(const DailyGoalDaySection& section) {
        std::vector<QString> list;
        for (const DailyGoalItemRow& row : section.rows) {
            list.push_back(row.name + QLatin1Char(' ') + row.timeText);
        }
        return list;
    }
};

TEST_F(DailyGoalDayContentTest, Yesterday) {
    sealPastDays();
    const DailyGoalDayContent content = day(1);
    EXPECT_EQ(content.title, "Tuesday, May 14");
    EXPECT_EQ(content.dayLabel, "Yesterday");
    EXPECT_TRUE(content.canGoToPreviousDay);
    EXPECT_TRUE(content.canGoToNextDay);
    ASSERT_TRUE(content.hasSummary);
    EXPECT_EQ(content.usedMinutes, 170);
    EXPECT_EQ(content.goalMinutes, 300);
    EXPECT_EQ(content.largeText, "2h 50m");
    EXPECT_EQ(content.caption, "Under 5h goal");
    EXPECT_EQ(content.factsValueText, "2h 50m");
    std::vector<QString> facts;
    for (const auto& fact : content.facts) {
        facts.push_back(fact.text);
    }
    EXPECT_EQ(facts,
              (std::vector<QString>{"Longest stretch 57m, ended 4:32 PM", "Sites and apps you limit were 52% of your screen time",
                                    "First 9:30 AM, last 8:33 PM"}));

    ASSERT_EQ(content.sections.size(), 3u);
    const DailyGoalDaySection& distracting = content.sections[0];
    EXPECT_EQ(distracting.title, "Distracting sites and apps");
    EXPECT_EQ(distracting.valueText, "1h 29m");
    EXPECT_EQ(names(distracting), (std::vector<QString>{"youtube.com 46m", "x.com 22m", "Signal 13m", "reddit.com 8m"}));
    EXPECT_EQ(distracting.rows[2].accessory.groupName, "Social");
    const DailyGoalDaySection& other = content.sections[1];
    EXPECT_EQ(other.title, "Other sites and apps");
    EXPECT_EQ(names(other),
              (std::vector<QString>{"Terminal 40m", "news.ycombinator.com 18m", "Slack 15m", "Chrome, other pages 8m"}));
    EXPECT_EQ(other.rows[0].accessory.kind, Kind::actions);
    EXPECT_EQ(other.rows[3].accessory.kind, Kind::empty) << "a browser's own time is never blocked";
    const DailyGoalDaySection& productive = content.sections[2];
    EXPECT_EQ(productive.title, "Productive");
    EXPECT_EQ(productive.note, "Not counted toward your goal.");
    EXPECT_EQ(names(productive), (std::vector<QString>{"Visual Studio Code 4h 50m", "github.com 57m"}));
    // The day's most-used item sets the scale of every bar.
    EXPECT_EQ(productive.rows[0].barFraction, 1.0);
    EXPECT_NEAR(distracting.rows[0].barFraction, 46.0 / 290.0, 0.01);
    EXPECT_FALSE(content.emptyText);
}

TEST_F(DailyGoalDayContentTest, TodayIsLive) {
    DailyGoalDayContent content = day(0);
    EXPECT_EQ(content.title, "Today, May 15");
    EXPECT_FALSE(content.canGoToNextDay);
    EXPECT_EQ(content.largeText, "2h 37m");
    EXPECT_EQ(content.caption, "Left on 5h goal");
    EXPECT_EQ(content.facts.back().text, "First 9:43 AM");

    useToday({{"site:reddit.com", 9 * 3600, 9 * 3600 + 300 * 60}});
    content = day(0);
    EXPECT_EQ(content.largeText, "5h");
    EXPECT_EQ(content.caption, "Right on 5h goal");

    useToday({});
    content = day(0);
    EXPECT_EQ(content.largeText, "5h");
    EXPECT_EQ(content.caption, "Left on 5h goal");
    EXPECT_TRUE(content.facts.empty());
    EXPECT_TRUE(content.sections.empty());
    EXPECT_EQ(content.emptyText, "No screen time yet today.");
}

TEST_F(DailyGoalDayContentTest, PastDaysAgainstTheirSealedGoal) {
    sealPastDays();
    const DailyGoalDayContent over = day(7);
    EXPECT_EQ(over.largeText, "6h 20m");
    EXPECT_EQ(over.caption, "Over 5h goal");
    EXPECT_FALSE(over.canGoToPreviousDay) << "past the oldest day the pager may reach";

    // A goal changed later leaves sealed days as they were.
    settings().setGoalMinutes(120);
    EXPECT_EQ(day(1).caption, "Under 5h goal");

    const DailyGoalDayContent gone = day(20, 30);
    EXPECT_FALSE(gone.hasSummary);
    EXPECT_TRUE(gone.sections.empty());
    EXPECT_TRUE(gone.canGoToPreviousDay);
    EXPECT_EQ(gone.dayLabel, "Thursday");
}

TEST_F(DailyGoalDayContentTest, OtherRow) {
    using testing::RunSpec;
    struct Case {
        const char* name;
        std::vector<RunSpec> runs;
        QStringList rowTimes;
        std::optional<DailyGoalOtherRow> other;
    };
    // Subdomains of a blocked site are distracting items of their own.
    const Case cases[] = {
        {"the largest five and the rest",
         {{"site:a.reddit.com", 0, 600},
          {"site:b.reddit.com", 600, 1140},
          {"site:c.reddit.com", 1140, 1620},
          {"site:d.reddit.com", 1620, 2040},
          {"site:e.reddit.com", 2040, 2400},
          {"site:f.reddit.com", 2400, 2700},
          {"site:g.reddit.com", 2700, 2730}},
         {"10m", "9m", "8m", "7m", "6m"},
         DailyGoalOtherRow{2, "2 more", "6m", 330.0 / 600.0}},
        {"five and 29 seconds",
         {{"site:a.reddit.com", 0, 60},
          {"site:b.reddit.com", 60, 120},
          {"site:c.reddit.com", 120, 180},
          {"site:d.reddit.com", 180, 240},
          {"site:e.reddit.com", 240, 300},
          {"site:f.reddit.com", 300, 329}},
         {"1m", "1m", "1m", "1m", "1m"},
         std::nullopt},
        {"five and 30 seconds",
         {{"site:a.reddit.com", 0, 60},
          {"site:b.reddit.com", 60, 120},
          {"site:c.reddit.com", 120, 180},
          {"site:d.reddit.com", 180, 240},
          {"site:e.reddit.com", 240, 300},
          {"site:f.reddit.com", 300, 330}},
         {"1m", "1m", "1m", "1m", "1m"},
         DailyGoalOtherRow{1, "1 more", "1m", 0.5}},
        {"only seconds", {{"site:a.reddit.com", 0, 10}, {"site:b.reddit.com", 10, 25}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenTimeDayLog log = ScreenTimeDayLog::empty(ScreenTimeStore::dayKey(loop_.now()));
        for (const RunSpec& run : c.runs) {
            log.appendRun(QString::fromLatin1(run.key), 36000 + run.start, 36000 + run.end, input_class::notMeasured,
                          std::nullopt);
        }
        ScreenTimeStore::writeDayLog(log);
        recorder_->reloadToday();
        model().refreshToday();
        const DailyGoalDayContent content = day(0);
        ASSERT_EQ(content.sections.size(), 1u) << "the header and its card stand even without rows";
        const DailyGoalDaySection& section = content.sections[0];
        QStringList times;
        for (const DailyGoalItemRow& row : section.rows) {
            times << row.timeText;
        }
        EXPECT_EQ(times, c.rowTimes);
        EXPECT_EQ(section.other, c.other);
    }
}

// Items under a minute have no row of their own, but their time is never written as nothing: a header or a
// day total that rounds to no minutes while time was spent reads "<1m".
TEST_F(DailyGoalDayContentTest, TimeUnderAMinuteIsNeverShownAsNone) {
    struct Case {
        const char* key;
        qint64 seconds;
        const char* header;
        QStringList rows;
        std::optional<QString> other;
    };
    const Case cases[] = {
        {"site:reddit.com", 10, "<1m", {}, std::nullopt},
        {"site:reddit.com", 29, "<1m", {}, std::nullopt},
        {"site:reddit.com", 30, "1m", {}, QStringLiteral("1m")},
        {"site:reddit.com", 59, "1m", {}, QStringLiteral("1m")},
        {"site:reddit.com", 61, "1m", {"reddit.com 1m"}, std::nullopt},
        {"app:org.signal.Signal", 29, "<1m", {}, std::nullopt},
        {"app:org.signal.Signal", 59, "1m", {}, QStringLiteral("1m")},
        {"app:org.signal.Signal", 61, "1m", {"Signal 1m"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " for " + std::to_string(c.seconds) + " s");
        ScreenTimeDayLog log = ScreenTimeDayLog::empty(ScreenTimeStore::dayKey(loop_.now()));
        log.appendRun(QString::fromLatin1(c.key), 36000, 36000 + c.seconds, input_class::notMeasured, std::nullopt);
        ScreenTimeStore::writeDayLog(log);
        recorder_->reloadToday();
        model().refreshToday();
        const DailyGoalDayContent content = day(0);
        ASSERT_EQ(content.sections.size(), 1u);
        const DailyGoalDaySection& section = content.sections[0];
        EXPECT_EQ(section.category, DailyGoalCategory::distracting) << "an item of a group is distracting";
        EXPECT_EQ(section.valueText, QString::fromLatin1(c.header));
        EXPECT_EQ(names(section), std::vector<QString>(c.rows.begin(), c.rows.end()));
        EXPECT_EQ(section.other ? std::optional<QString>(section.other->timeText) : std::nullopt, c.other);
    }

    // A past day whose whole use was a few seconds.
    testing::storeDayLog(ScreenTimeStore::dayKey(dateByAddingDays(-20, loop_.now())),
                         {{"site:reddit.com", 9 * 3600, 9 * 3600 + 20}});
    const DailyGoalDayContent past = day(20, 30);
    ASSERT_TRUE(past.hasSummary);
    EXPECT_EQ(past.largeText, "<1m");
    EXPECT_EQ(past.caption, "Under 5h goal");
}

TEST_F(DailyGoalDayContentTest, WithoutDistractionOtherTimeIsJustSitesAndApps) {
    useToday({{"app:org.gnome.Terminal", 9 * 3600, 10 * 3600}, {"app:com.microsoft.VSCode", 10 * 3600, 11 * 3600}});
    const DailyGoalDayContent content = day(0);
    ASSERT_EQ(content.sections.size(), 2u);
    EXPECT_EQ(content.sections[0].title, "Sites and apps");
    EXPECT_EQ(content.sections[1].title, "Productive");
    EXPECT_EQ(content.sections[1].note, "Not counted toward your goal.");
}

}  // namespace
}  // namespace plumloft
