#include "PlumLoftMacCore/group_rule_facts.h"

#include <gtest/gtest.h>

#include "shared-core/rule_sentence.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

using Unit = RuleFacts::SelectionUnit;

// Pause 30 s, unlock 900 s, 5 opens counted per app and blocked after them, three apps, limited all day.
GroupRuleInputs appsGroup() {
    GroupRuleInputs inputs;
    inputs.pauseSeconds = 30;
    inputs.unlockSeconds = 900;
    inputs.dailyOpensGoal = 5;
    inputs.blockAfterMaxOpens = true;
    inputs.countOpensPerApp = true;
    inputs.appCount = 3;
    inputs.timeWindows = {{ScheduleKind::limited, {testWindow(0, 1440)}}};
    return inputs;
}

std::vector<QString> say(const GroupRuleInputs& inputs) {
    return RuleSentence::sentences(GroupRuleFacts::facts(inputs, false), [](const QString& text) { return text; });
}

TEST(GroupRuleFactsTest, SelectionUnitRule) {
    struct Case {
        int apps;
        int sites;
        bool adultList;
        Unit unit;
    };
    const Case cases[] = {
        {1, 0, false, Unit::single},      {0, 1, false, Unit::single},      {0, 0, false, Unit::single},
        {2, 0, false, Unit::apps},        {2, 0, true, Unit::appsAndSites}, {0, 0, true, Unit::sites},
        {1, 0, true, Unit::appsAndSites}, {0, 2, false, Unit::sites},       {1, 1, false, Unit::appsAndSites},
        {0, 3, true, Unit::sites},        {-1, 3, false, Unit::sites},      {3, -1, false, Unit::apps},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupRuleFacts::selectionUnit(c.apps, c.sites, c.adultList), c.unit)
            << c.apps << " apps, " << c.sites << " sites, list " << c.adultList;
    }
}

TEST(GroupRuleFactsTest, FactsDescribeTheFirstValidWindowOfEachKind) {
    GroupRuleInputs inputs = appsGroup();
    inputs.timeWindows = {
        {ScheduleKind::limited,
         {testWindow(600, 600), testWindow(540, 1020, DayFlags()), testWindow(540, 1020, DayFlags::weekdays),
          testWindow(0, 1439)}},
        {ScheduleKind::strict, {testWindow(1320, 480, DayFlags(uint8_t{65}))}},
        {ScheduleKind::strict, {testWindow(0, 1440)}},  // a second strict bucket is never read
    };
    const RuleFacts facts = GroupRuleFacts::facts(inputs, true);
    ASSERT_TRUE(facts.limitWindows.has_value());
    EXPECT_EQ(*facts.limitWindows,
              (RuleFacts::Window{2, false, false, QStringLiteral("09:00 \u2013 17:00"), QStringLiteral("M, T, W, Th, F")}));
    ASSERT_TRUE(facts.blockWindows.has_value());
    EXPECT_EQ(*facts.blockWindows,
              (RuleFacts::Window{1, false, false, QStringLiteral("22:00 \u2013 08:00"), QStringLiteral("Su, Sa")}));
    EXPECT_EQ(facts.breakWindows, std::nullopt);
    EXPECT_TRUE(facts.hasLimitRule);
    EXPECT_EQ(facts.dailyOpensLimit, 5);
    EXPECT_EQ(facts.selectionUnit, Unit::apps);
    EXPECT_EQ(facts.cooldownSeconds, std::nullopt);
    EXPECT_TRUE(facts.trimlySiteNames.empty());
}

TEST(GroupRuleFactsTest, BlockedAroundTheClockHasNoLimitRule) {
    for (const int end : {1439, 1440}) {
        GroupRuleInputs inputs = appsGroup();
        inputs.timeWindows.push_back({ScheduleKind::strict, {testWindow(0, end)}});
        EXPECT_FALSE(GroupRuleFacts::facts(inputs).hasLimitRule) << end;
        EXPECT_EQ(say(inputs), std::vector<QString>{QStringLiteral("Fully blocked all day, every day.")});
    }
    GroupRuleInputs weekdaysOnly = appsGroup();
    weekdaysOnly.timeWindows.push_back({ScheduleKind::strict, {testWindow(0, 1440, DayFlags::weekdays)}});
    EXPECT_TRUE(GroupRuleFacts::facts(weekdaysOnly).hasLimitRule);
}

TEST(GroupRuleFactsTest, AnExerciseGatesOnlyGroupsWithSites) {
    GroupRuleInputs apps = appsGroup();
    apps.interventionName = QStringLiteral("Breathe");
    EXPECT_EQ(GroupRuleFacts::facts(apps).gateLabel, std::nullopt);
    EXPECT_EQ(say(apps), std::vector<QString>{QStringLiteral(
                             "30 second pause to open. 15 minutes per open, 5 opens per app each day, then blocked.")});

    GroupRuleInputs adult = apps;
    adult.includesSiteList = true;
    EXPECT_EQ(GroupRuleFacts::facts(adult).gateLabel, QStringLiteral("Breathe"));
    EXPECT_EQ(say(adult).front().left(16), QStringLiteral("Breathe to open."));
}

TEST(GroupRuleFactsTest, SummariesOfWholeGroups) {
    GroupRuleInputs withBlock = appsGroup();
    withBlock.timeWindows.push_back({ScheduleKind::strict, {testWindow(1320, 480, DayFlags::weekdays)}});
    EXPECT_EQ(say(withBlock), (std::vector<QString>{QStringLiteral("Fully blocked 10 PM \u2013 8 AM, M, T, W, Th, F."),
                                                    QStringLiteral("Otherwise 30 second pause to open. 15 minutes per "
                                                                   "open, 5 opens per app each day, then blocked.")}));

    GroupRuleInputs nightOnly;
    nightOnly.timeWindows = {{ScheduleKind::strict, {testWindow(1320, 480)}}};
    EXPECT_EQ(say(nightOnly), std::vector<QString>{QStringLiteral("Fully blocked 10 PM \u2013 8 AM, every day.")});

    GroupRuleInputs disabled = withBlock;
    disabled.isDisabled = true;
    EXPECT_EQ(say(disabled), std::vector<QString>{QStringLiteral("Turned off. Not blocking right now.")});

    GroupRuleInputs noGate = appsGroup();
    noGate.dailyOpensGoal.reset();
    noGate.pauseSeconds = 0;
    EXPECT_EQ(say(noGate), std::vector<QString>{QStringLiteral("No limits set yet.")});
}

}  // namespace
}  // namespace plumloft
