#include "PlumLoft/settings-window/system_today.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/uuid.h"
#include "shared-core/clock_time_display.h"

namespace plumloft {
namespace {

// Wednesday 4 March 2026, 10:00 UTC.
constexpr Date kMoment = Date::fromSecondsSince1970(1772618400.0);
constexpr char kToday[] = "2026-03-04";

ScheduleInterval window(int startMinute, int endMinute, DayFlags days = DayFlags::everyDay) {
    ScheduleInterval interval = ScheduleInterval::allDay();
    interval.startMinute = static_cast<uint16_t>(startMinute);
    interval.endMinute = static_cast<uint16_t>(endMinute);
    interval.days = days;
    return interval;
}

class SystemTodayTest : public testing::HomeFixture {
protected:
    SystemTodayTest() { startHome(); }

    void setGroups(std::vector<RizovOdurivInstance> groups) { engine_->rizovOdurivInstances.set(std::move(groups)); }
    std::vector<SystemToday::GroupRow> rows() { return todayGroupRows(*engine_, *settings_, kMoment, calendar_); }
    std::optional<QString> metaOf(const RizovOdurivInstance& group) {
        setGroups({group});
        const auto found = rows();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::nullopt : found.front().meta;
    }

    static RizovOdurivInstance site(const QString& pattern = QStringLiteral("news.example")) {
        return groupWithSites({pattern}, QStringLiteral("News"));
    }
    static RizovOdurivInstance withWindows(RizovOdurivInstance group, std::vector<ScheduleBucket> buckets) {
        group.setTimeWindows(std::move(buckets));
        return group;
    }
    void opened(const DailyOpensTable::mapped_type& counts, Published<DailyOpensTable>& table) {
        DailyOpensTable value;
        value[QString::fromLatin1(kToday)] = counts;
        table.set(value);
    }

    Calendar calendar_ = Calendar::current();
};

TEST_F(SystemTodayTest, OnlyGroupsThatLimitSomethingGetARowTitledByTheirTrimmedName) {
    RizovOdurivInstance empty;
    RizovOdurivInstance allowList;
    allowList.bool9 = true;
    allowList.groupName = QStringLiteral("  Focus \n");
    RizovOdurivInstance blank = site(QStringLiteral("video.example"));
    blank.groupName = QStringLiteral("   ");
    setGroups({empty, allowList, blank});

    const auto found = rows();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].title, QStringLiteral("Focus")) << "allow-list mode with an empty list still limits";
    EXPECT_EQ(found[1].title, blank.defaultName());
    EXPECT_FALSE(found[1].title.trimmed().isEmpty());

    setGroups({empty});
    EXPECT_TRUE(rows().empty());
}

TEST_F(SystemTodayTest, StatusTextFollowsTheFirstRuleThatApplies) {
    RizovOdurivInstance off = withWindows(site(), {});
    off.isDisabled = true;
    RizovOdurivInstance noLimits = withWindows(site(), {{ScheduleKind::breakTime, {window(600, 660)}}});
    RizovOdurivInstance outside = withWindows(site(), {{ScheduleKind::limited, {window(1200, 1320)}}});
    RizovOdurivInstance noDailyLimit = site();
    noDailyLimit.dailyOpenGoalIndex = 0;
    RizovOdurivInstance customZero = site();
    customZero.dailyOpenGoalIndex = 11;
    customZero.customDailyOpenGoal = 0;
    RizovOdurivInstance outOfTable = site();
    outOfTable.dailyOpenGoalIndex = 12;

    setGroups({off, noLimits, outside, noDailyLimit, customZero, outOfTable});
    const auto found = rows();
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].meta, QStringLiteral("Off")) << "off wins over having no limits";
    EXPECT_EQ(found[0].dot, DSColor::fgQuaternary());
    EXPECT_EQ(found[1].meta, QStringLiteral("No limits set yet"));
    EXPECT_EQ(found[1].dot, DSColor::fgWarning());
    for (size_t i = 2; i < found.size(); ++i) {
        EXPECT_EQ(found[i].meta, std::nullopt) << "row " << i;
        EXPECT_EQ(found[i].dot, DSColor::fgAccent()) << "row " << i;
    }
}

TEST_F(SystemTodayTest, OpensLeftCountAgainstTheGoal) {
    struct Case {
        qint64 goalIndex;
        qint64 opensOfBusiestRule;
        QString expected;
    };
    // Goal table: index 1 is one open, 2 two, 3 three.
    const Case cases[] = {
        {1, 1, QStringLiteral("No opens left")}, {2, 1, QStringLiteral("1 open left")},  {3, 1, QStringLiteral("2 opens left")},
        {1, 4, QStringLiteral("No opens left")}, {3, 0, QStringLiteral("3 opens left")},
    };
    for (const Case& c : cases) {
        RizovOdurivInstance group = groupWithSites({QStringLiteral("a.example"), QStringLiteral("b.example")});
        group.dailyOpenGoalIndex = c.goalIndex;
        const QString prefix = uuidString(group.id) + QLatin1Char('|');
        opened({{prefix + group.customSites[0].id, 0}, {prefix + group.customSites[1].id, c.opensOfBusiestRule}},
               engine_->dailyOpensByWebRule);
        EXPECT_EQ(metaOf(group), c.expected) << "goal index " << c.goalIndex << ", opens " << c.opensOfBusiestRule;
    }
}

TEST_F(SystemTodayTest, PerItemCountingTakesTheBusiestItemAndPerGroupTheGroupCount) {
    RizovOdurivInstance group = groupWithSites({QStringLiteral("a.example"), QStringLiteral("b.example")});
    group.apps.push_back(BlockedAppInfo::make(QStringLiteral("/usr/share/applications/chat.desktop"), QStringLiteral("Chat"),
                                              QStringLiteral("org.example.Chat")));
    group.dailyOpenGoalIndex = 4;  // five opens
    const QString id = uuidString(group.id);
    opened({{id + QLatin1Char('|') + group.customSites[0].id, 2}, {id + QLatin1Char('|') + group.customSites[1].id, 3}},
           engine_->dailyOpensByWebRule);
    opened({{QStringLiteral("org.example.Chat"), 1}}, engine_->dailyOpensByAppBundleId);
    opened({{id, 4}}, engine_->dailyOpensByAppGroupId);

    settings_->countOpenSelectedOptionIndex.set(0);
    EXPECT_EQ(todayOpensLeft(group, *engine_, *settings_, kMoment), std::make_pair(qint64{2}, true)) << "largest, not the sum";
    settings_->countOpenSelectedOptionIndex.set(1);
    EXPECT_EQ(todayOpensLeft(group, *engine_, *settings_, kMoment), std::make_pair(qint64{1}, true));

    // Opens of another day do not count.
    DailyOpensTable yesterday;
    yesterday[QStringLiteral("2026-03-03")][id] = 5;
    engine_->dailyOpensByAppGroupId.set(yesterday);
    EXPECT_EQ(todayOpensLeft(group, *engine_, *settings_, kMoment), std::make_pair(qint64{5}, true));
}

TEST_F(SystemTodayTest, StrictBlockEndFollowsChainsStopsAtBreaksAndGivesUpPastADay) {
    struct Case {
        const char* name;
        std::vector<ScheduleBucket> buckets;
        std::optional<double> hoursUntilEnd;
    };
    const Case cases[] = {
        {"one window", {{ScheduleKind::strict, {window(540, 720)}}}, 2},
        {"back to back", {{ScheduleKind::strict, {window(540, 720), window(720, 900)}}}, 5},
        {"break cuts the chain", {{ScheduleKind::strict, {window(540, 900)}}, {ScheduleKind::breakTime, {window(780, 840)}}}, 3},
        {"all day", {{ScheduleKind::strict, {window(0, 1440)}}}, std::nullopt},
        {"ends tomorrow after a day",
         {{ScheduleKind::strict, {window(540, 1440), window(0, 1439, DayFlags::thursday)}}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const RizovOdurivInstance group = withWindows(site(), c.buckets);
        const auto end = todayStrictBlockEnd(group, kMoment, calendar_);
        if (c.hoursUntilEnd) {
            ASSERT_TRUE(end) << c.name;
            EXPECT_DOUBLE_EQ(*end - kMoment, *c.hoursUntilEnd * 3600) << c.name;
        } else {
            EXPECT_FALSE(end) << c.name;
        }
    }

    std::vector<ScheduleInterval> chain;
    for (int i = 0; i < 10; ++i) {
        chain.push_back(window(600 + i * 10, 610 + i * 10));
    }
    EXPECT_FALSE(todayStrictBlockEnd(withWindows(site(), {{ScheduleKind::strict, chain}}), kMoment, calendar_))
        << "the eighth window still leaves the cursor inside the chain";

    RizovOdurivInstance legacyAlways = site();
    legacyAlways.alwaysActive = true;
    legacyAlways.strictBlockedEnabled = true;
    EXPECT_FALSE(todayStrictBlockEnd(legacyAlways, kMoment, calendar_));
    EXPECT_EQ(metaOf(legacyAlways), QStringLiteral("Blocked"));
}

TEST_F(SystemTodayTest, StrictRowNamesTheEndInTheClockOfTheLocale) {
    const RizovOdurivInstance group = withWindows(site(), {{ScheduleKind::strict, {window(540, 1050)}}});
    const Date end = kMoment + 7.5 * 3600;
    EXPECT_EQ(metaOf(group), QStringLiteral("Blocked until ") +
                                 ClockTimeDisplay::text(end, calendar_, ClockTimeDisplay::TwelveHourStyle::spacedUppercase));
    setGroups({group});
    EXPECT_EQ(rows().front().dot, DSColor::fgAccent());
}

TEST_F(SystemTodayTest, UnlockRowsListOpenWindowsFewestSecondsFirst) {
    const double now = kMoment.timeIntervalSince1970();
    engine_->unlocksById.set({
        {QStringLiteral("org.example.Long"), UnlockWindow{now - 60, now + 300}},
        {QStringLiteral("org.example.Short"), UnlockWindow{now - 9.8, now + 90.2}},
        {QStringLiteral("org.example.Ended"), UnlockWindow{now - 60, now}},
        {QStringLiteral("org.example.Tiny"), UnlockWindow{now - 0.25, now + 0.5}},
    });
    const auto found = todayUnlockRows(*engine_, kMoment);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].id, QStringLiteral("org.example.Tiny"));
    EXPECT_EQ(found[0].remainingSeconds, 1);
    EXPECT_DOUBLE_EQ(found[0].fractionLeft, 0.5) << "a window under a second divides by one";
    EXPECT_EQ(found[1].id, QStringLiteral("org.example.Short"));
    EXPECT_EQ(found[1].remainingSeconds, 91) << "rounded up";
    EXPECT_NEAR(found[1].fractionLeft, 0.902, 1e-9);
    EXPECT_EQ(found[2].remainingSeconds, 300);
}

TEST_F(SystemTodayTest, UnlockTitlesAndRoutesFallBackToWhatStillExists) {
    RizovOdurivInstance group = site(QStringLiteral("news.example"));
    group.apps.push_back(BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("org.example.Chat")));
    setGroups({group});
    const QString id = uuidString(group.id);
    const QString ruleKey = id + QLatin1Char('|') + group.customSites[0].id;
    workspace_.launch(
        {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 42, std::nullopt, std::nullopt, std::nullopt});

    struct Case {
        QString unlockId;
        QString title;
        RedesignRoute route;
    };
    const Case cases[] = {
        {ruleKey, QStringLiteral("news.example"), RedesignRoute::group(group.id)},
        {id + QStringLiteral("|removed-rule"), QStringLiteral("News"), RedesignRoute::group(group.id)},
        {id + QStringLiteral("|off-whitelist"), QStringLiteral("News"), RedesignRoute::group(group.id)},
        {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("|rule-7"), QStringLiteral("rule-7"),
         RedesignRoute::websites()},
        {QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), RedesignRoute::websites()},
        {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), RedesignRoute::websites()},
        {QStringLiteral("org.example.Gone"), QStringLiteral("org.example.Gone"), RedesignRoute::websites()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(todayUnlockTitle(c.unlockId, *engine_, &workspace_), c.title) << c.unlockId.toStdString();
        EXPECT_EQ(unlockRowRoute(c.unlockId, *engine_), c.route) << c.unlockId.toStdString();
    }
}

}  // namespace
}  // namespace plumloft
