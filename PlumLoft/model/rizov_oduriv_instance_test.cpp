#include "PlumLoft/model/rizov_oduriv_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoftMacCore/group_naming.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/uuid.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::testWindow;
using testing::texts;

MatchedSiteInfo rule(const char* pattern, RuleAction action = RuleAction::block) {
    return MatchedSiteInfo::make(URLRuleType::contains, QString::fromUtf8(pattern), action);
}

BlockedAppInfo blockedApp(const char* name) {
    return BlockedAppInfo::make(QStringLiteral("/apps/") + QString::fromUtf8(name), QString::fromUtf8(name),
                                QStringLiteral("org.example.") + QString::fromUtf8(name));
}

TEST(RizovOdurivInstanceTest, NewGroupTakesOneMomentAndFreshIdentity) {
    TestClock clock(Date::fromSecondsSince1970(1'700'000'000.25));
    Clock::setCurrentForTesting(&clock);
    const RizovOdurivInstance a;
    const RizovOdurivInstance b;
    Clock::setCurrentForTesting(nullptr);

    EXPECT_EQ(a.streakStart, clock.now());
    EXPECT_EQ(a.date1, clock.now());
    EXPECT_EQ(a.date3, clock.now());
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    RizovOdurivInstance sameContent = b;
    sameContent.id = a.id;
    EXPECT_EQ(a, sameContent);

    // Fields nothing reads still count, so the store saves a change to them.
    for (auto change : {+[](RizovOdurivInstance& g) { g.whitelisted = false; }, +[](RizovOdurivInstance& g) { g.int7 = 1; },
                        +[](RizovOdurivInstance& g) { g.schedule.string2 = QStringLiteral("x"); },
                        +[](RizovOdurivInstance& g) { g.date2 = g.date2 + 0.001; }}) {
        RizovOdurivInstance copy = a;
        change(copy);
        EXPECT_NE(copy, a);
    }
}

TEST(RizovOdurivInstanceTest, UnlockSecondsFollowTheTableAndClampStrayIndexes) {
    testing::TemporaryHome home;
    struct Case {
        qint64 index;
        qint64 minutes;
        qint64 seconds;
        qint64 expected;
    };
    const Case cases[] = {
        {4, 7, 0, 420}, {0, 7, 0, 60}, {13, 7, 0, 7200}, {14, 0, 45, 45}, {14, 2, 5, 125}, {-3, 7, 0, 60}, {15, 7, 0, 7200},
    };
    for (const Case& c : cases) {
        RizovOdurivInstance group;
        group.unlockTimeIndex = c.index;
        group.customUnlockTimeMinutes = c.minutes;
        group.customUnlockTimeSeconds = c.seconds;
        EXPECT_EQ(group.unlockSeconds(), c.expected) << "index " << c.index;
    }
    EXPECT_THAT(home.readLog().toStdString(), HasSubstr("{GRPS} Stored unlock time index 15 is outside its table; using 13"));
}

TEST(RizovOdurivInstanceTest, SummaryTextKeepsItsBlanks) {
    struct Case {
        int apps;
        int sites;
        const char* expected;
    };
    const Case cases[] = {{0, 0, "None Selected"},  {1, 0, "1 app "},  {0, 2, "2 sites"},
                          {2, 3, "2 apps 3 sites"}, {0, 1, "1 site "}, {3, 1, "3 apps 1 site "}};
    for (const Case& c : cases) {
        RizovOdurivInstance group;
        for (int i = 0; i < c.apps; ++i) {
            group.apps.push_back(blockedApp("a"));
        }
        for (int i = 0; i < c.sites; ++i) {
            group.customSites.push_back(rule("s", i % 2 ? RuleAction::allow : RuleAction::block));
        }
        EXPECT_EQ(group.summaryText(), QString::fromUtf8(c.expected));
    }
}

TEST(RizovOdurivInstanceTest, OpensKeyNamesARuleOfThisGroupOnly) {
    RizovOdurivInstance group;
    group.customSites = {rule("a.test"), rule("b.test")};
    const QString groupId = uuidString(group.id);
    const QString ruleId = group.customSites[1].id;
    EXPECT_EQ(group.rule(groupId + QLatin1Char('|') + ruleId), group.customSites[1]);
    EXPECT_EQ(group.rule(QLatin1Char('|') + groupId + QStringLiteral("||") + ruleId + QLatin1Char('|')), group.customSites[1])
        << "empty parts are dropped";
    const QString misses[] = {
        groupId + QLatin1Char('|') + ruleId + QStringLiteral("|x"),
        groupId + ruleId,
        QLatin1Char('|') + ruleId,
        groupId.toLower() + QLatin1Char('|') + ruleId,
        uuidString(makeUuid()) + QLatin1Char('|') + ruleId,
        groupId + QStringLiteral("|gone"),
    };
    for (const QString& key : misses) {
        EXPECT_EQ(group.rule(key), std::nullopt) << key.toStdString();
    }
}

TEST(RizovOdurivInstanceTest, AnalyticsDictionaryCarriesTheCustomUnlockWhateverTheIndex) {
    RizovOdurivInstance group;
    const QVariantMap properties = group.analyticsDictionary();
    EXPECT_EQ(properties.value(QStringLiteral("customUnlockTime")).toLongLong(), 420);
    EXPECT_EQ(properties.value(QStringLiteral("alwaysActive")), QVariant(true));
    EXPECT_EQ(properties.size(), 13);
    group.customUnlockTimeSeconds = 30;
    group.unlockTimeIndex = 0;
    EXPECT_EQ(group.analyticsDictionary().value(QStringLiteral("customUnlockTime")).toLongLong(), 450);
}

TEST(RizovOdurivInstanceTest, AddingASiteSkipsOnlyAnExactBlockRule) {
    RizovOdurivInstance group;
    group.customSites = {rule("example.com"), rule("allowed.test", RuleAction::allow)};
    group.addBlockedSite(QStringLiteral("example.com"));
    EXPECT_EQ(group.customSites.size(), 2u);
    group.addBlockedSite(QStringLiteral("allowed.test"));
    group.addBlockedSite(QStringLiteral("Example.com"));
    group.addBlockedSite(QStringLiteral("video.test/watch?v=1"));
    ASSERT_EQ(group.customSites.size(), 5u);
    EXPECT_EQ(group.customSites[2].action, RuleAction::block);
    EXPECT_EQ(group.customSites[2].pattern, QStringLiteral("allowed.test"));
    EXPECT_EQ(group.customSites[3].pattern, QStringLiteral("Example.com"));
    EXPECT_EQ(group.customSites[4].ruleType, URLRuleType::specific);
}

TEST(RizovOdurivInstanceTest, ReplacingARuleKeepsItsIdAndPlace) {
    RizovOdurivInstance group;
    group.customSites = {rule("a.test"), rule("b.test"), rule("c.test")};
    const RizovOdurivInstance before = group;
    MatchedSiteInfo replacement = MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("z.test"), RuleAction::allow);
    group.replaceRule(group.customSites[1].id, replacement);
    EXPECT_EQ(group.customSites[1].id, before.customSites[1].id);
    EXPECT_EQ(group.customSites[1].pattern, QStringLiteral("z.test"));
    EXPECT_EQ(group.customSites[2], before.customSites[2]);
    group.replaceRule(QStringLiteral("no such rule"), replacement);
    EXPECT_EQ(group.customSites.size(), 3u);
}

TEST(DerivedGroupValuesTest, ListModeDecidesPatternsSiteCountAndHosts) {
    RizovOdurivInstance group;
    group.customSites = {rule("https://www.news.test/a"),
                         rule("ok.test", RuleAction::allow),
                         rule("news.test/b"),
                         rule("*.shop.test:8080"),
                         rule("localhost"),
                         rule("fine.test", RuleAction::allow)};
    EXPECT_EQ(group.listModePatterns(), texts({"https://www.news.test/a", "news.test/b", "*.shop.test:8080", "localhost"}));
    EXPECT_EQ(group.blockedSiteHosts(), texts({"news.test", "shop.test"})) << "one host per site, first kept";
    EXPECT_EQ(group.ruleInputs(true).siteCount, 4);

    group.bool9 = true;
    EXPECT_EQ(group.listModePatterns(), texts({"ok.test", "fine.test"}));
    EXPECT_TRUE(group.blockedSiteHosts().empty());
    EXPECT_EQ(group.ruleInputs(true).siteCount, 5) << "the block rules plus one for the list";
}

TEST(DerivedGroupValuesTest, BlankGroupsHaveNothingButWhiteSpace) {
    RizovOdurivInstance group;
    group.groupName = QStringLiteral(" \n\t ");
    EXPECT_TRUE(group.isBlank());
    for (auto fill : {+[](RizovOdurivInstance& g) { g.bool1 = true; }, +[](RizovOdurivInstance& g) { g.bool9 = true; },
                      +[](RizovOdurivInstance& g) { g.groupName = QStringLiteral(" x "); },
                      +[](RizovOdurivInstance& g) { g.apps.push_back(blockedApp("a")); },
                      +[](RizovOdurivInstance& g) { g.customSites.push_back(rule("a", RuleAction::allow)); }}) {
        RizovOdurivInstance filled = group;
        fill(filled);
        EXPECT_FALSE(filled.isBlank());
    }
}

TEST(DerivedGroupValuesTest, DefaultNameUsesListModePatternsAndAppNames) {
    RizovOdurivInstance group;
    group.customSites = {rule("youtube.com"), rule("allowed.test", RuleAction::allow)};
    group.apps = {blockedApp("Mail")};
    EXPECT_EQ(group.defaultName(), GroupNaming::defaultName(texts({"youtube.com"}), texts({"Mail"}), false, false));
}

TEST(DerivedGroupValuesTest, RuleInputsReadTablesAndClampStrayIndexes) {
    RizovOdurivInstance group;
    group.apps = {blockedApp("a"), blockedApp("b")};
    group.bool1 = true;
    group.alternativeExerciseIndex = 3;
    GroupRuleInputs inputs = group.ruleInputs(false);
    EXPECT_EQ(inputs.pauseSeconds, 5);
    EXPECT_EQ(inputs.unlockSeconds, 420);
    EXPECT_EQ(inputs.dailyOpensGoal, 5);
    EXPECT_EQ(inputs.interventionName, QStringLiteral("Math Problems"));
    EXPECT_EQ(inputs.appCount, 2);
    EXPECT_TRUE(inputs.includesSiteList);
    EXPECT_FALSE(inputs.countOpensPerApp);
    ASSERT_EQ(inputs.timeWindows.size(), 1u);
    EXPECT_TRUE(inputs.timeWindows[0].intervals.at(0).isAllDay()) << "a new group's legacy schedule: all day";

    group.dailyOpenGoalIndex = 0;
    group.pauseTimeIndex = 40;
    group.unlockTimeIndex = -2;
    group.alternativeExerciseIndex = 6;
    inputs = group.ruleInputs(true);
    EXPECT_EQ(inputs.dailyOpensGoal, std::nullopt) << "999 is no limit";
    EXPECT_EQ(inputs.pauseSeconds, 300);
    EXPECT_EQ(inputs.unlockSeconds, 60);
    EXPECT_EQ(inputs.interventionName, std::nullopt);
    group.dailyOpenGoalIndex = 10;
    EXPECT_EQ(group.ruleInputs(true).dailyOpensGoal, 30);
    group.dailyOpenGoalIndex = 11;
    group.customDailyOpenGoal = 42;
    EXPECT_EQ(group.ruleInputs(true).dailyOpensGoal, 42);
}

TEST(DerivedGroupValuesTest, WindowsResolveFromEitherScheduleAndStoreWithTheirLegacyFields) {
    RizovOdurivInstance group;
    group.alwaysActive = false;
    group.schedule.daysActive = {false, true, true, true, true, true, false};
    group.schedule.startTime = {9, 0};
    group.schedule.endTime = {17, 0};
    const std::vector<ScheduleBucket> strictNights{{ScheduleKind::strict, {testWindow(1320, 360, DayFlags::everyDay)}}};

    // No windows: the legacy span, nothing stored.
    auto resolved = group.resolvedTimeWindows();
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].intervals[0].startMinute, 540);
    EXPECT_EQ(resolved[0].intervals[0].days, DayFlags::weekdays);
    EXPECT_FALSE(group.timeWindows);

    group.setTimeWindows(strictNights);
    EXPECT_EQ(group.validTimeWindows(), strictNights);
    EXPECT_EQ(group.schedule.startTime, (SpecificTime{22, 0}));
    EXPECT_EQ(group.schedule.endTime, (SpecificTime{6, 0}));
    EXPECT_EQ(group.schedule.daysActive, std::vector<bool>(7, true));
    EXPECT_TRUE(group.strictBlockedEnabled);
    EXPECT_EQ(group.resolvedTimeWindows(), strictNights);

    // Legacy fields changed behind the windows: the legacy schedule decides again, and materialising stores it.
    group.schedule.daysActive[0] = false;
    EXPECT_EQ(group.validTimeWindows(), std::nullopt);
    resolved = group.resolvedTimeWindows();
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].intervals[0].days, DayFlags(uint8_t{126}));
    const auto materialized = group.materializeTimeWindows();
    EXPECT_EQ(group.timeWindows, materialized);
    EXPECT_EQ(group.validTimeWindows(), materialized);
    EXPECT_EQ(materialized[0].kind, ScheduleKind::strict);
}

TEST(DerivedGroupValuesTest, DailyLimitTextMultipliesOpensByUnlockTime) {
    struct Case {
        const char* what;
        qint64 opensIndex;
        qint64 customOpens;
        qint64 unlockIndex;
        qint64 unlockMinutes;
        qint64 unlockSeconds;
        int blockRules;
        bool perItem;
        const char* expected;
    };
    const Case cases[] = {
        {"5 opens of 5 minutes", 4, 5, 3, 7, 0, 0, false, "25 minutes"},
        {"10 opens of 15 minutes", 6, 5, 6, 7, 0, 0, false, "2h 30m"},
        {"1 open of 1 minute", 1, 5, 0, 7, 0, 0, false, "1 minute"},
        {"under a minute", 11, 1, 14, 0, 45, 0, false, "0 minutes"},
        {"one hour", 11, 1, 11, 7, 0, 0, false, "1 hour"},
        {"three hours", 11, 3, 11, 7, 0, 0, false, "3 hours"},
        {"no limit whatever the unlock", 0, 5, 13, 7, 0, 0, false, "No daily limit"},
        {"negative custom unlock", 11, 3, 14, -5, 0, 0, false, "0 minutes"},
        {"custom goal of 0", 11, 0, 3, 7, 0, 0, false, "No daily limit"},
        {"huge custom unlock saturates", 11, 998, 14, 4'000'000'000'000'000'000, 0, 0, false, "2562047788015215h 30m"},
        {"two sites counted per item", 4, 5, 3, 7, 0, 2, true, "25 minutes each"},
        {"two sites counted together", 4, 5, 3, 7, 0, 2, false, "25 minutes total"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RizovOdurivInstance group;
        group.dailyOpenGoalIndex = c.opensIndex;
        group.customDailyOpenGoal = c.customOpens;
        group.unlockTimeIndex = c.unlockIndex;
        group.customUnlockTimeMinutes = c.unlockMinutes;
        group.customUnlockTimeSeconds = c.unlockSeconds;
        for (int i = 0; i < c.blockRules; ++i) {
            group.customSites.push_back(rule("s"));
        }
        EXPECT_EQ(group.dailyLimitText(c.perItem), QString::fromUtf8(c.expected));
    }
}

TEST(DerivedGroupValuesTest, SeveralItemsCountsBlockRulesAndAppsTogether) {
    RizovOdurivInstance group;
    EXPECT_FALSE(group.coversSeveralItems());
    group.customSites = {rule("a"), rule("b", RuleAction::allow)};
    EXPECT_FALSE(group.coversSeveralItems()) << "an allow rule is not an item";
    group.apps = {blockedApp("x")};
    EXPECT_TRUE(group.coversSeveralItems());
    RizovOdurivInstance flagged;
    flagged.bool1 = true;
    EXPECT_TRUE(flagged.coversSeveralItems());
}

}  // namespace
}  // namespace plumloft
