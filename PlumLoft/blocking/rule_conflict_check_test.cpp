#include "PlumLoft/blocking/rule_conflict_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/model/testing/rules.h"

namespace plumloft {
namespace {

using testing::group;
using testing::rule;

QString messageFor(std::vector<RizovOdurivInstance> groups) {
    return RuleConflictCheck::message(GroupsView(std::move(groups)));
}

RizovOdurivInstance scheduled(RizovOdurivInstance made, std::vector<bool> days, SpecificTime start, SpecificTime end) {
    made.schedule.daysActive = std::move(days);
    made.schedule.startTime = start;
    made.schedule.endTime = end;
    return made;
}

const std::vector<bool> kMondayOnly = {false, true, false, false, false, false, false};

TEST(RuleConflictCheckTest, OppositeRulesOfEqualStrengthInsideAGroup) {
    const auto exact = [](const char* pattern, RuleAction action) {
        return rule(URLRuleType::exact, QString::fromLatin1(pattern), action);
    };
    EXPECT_EQ(
        messageFor({group(QStringLiteral("Focus"), {exact("a.com", RuleAction::block), exact("a.com", RuleAction::allow)})}),
        QStringLiteral("\n⚠️ Focus has conflicting allow/block rules for a.com."));
    // Two patterns: the shorter one and "1 other"; three: "2 others". The unnamed group is labelled by position.
    EXPECT_EQ(
        messageFor({group(QStringLiteral("Named"), {}),
                    group(QString(), {exact("b.org", RuleAction::block), exact("b.org", RuleAction::allow),
                                      exact("long.example", RuleAction::block), exact("long.example", RuleAction::allow)})}),
        QStringLiteral("\n⚠️ Group #2 has conflicting allow/block rules for b.org and 1 other."));
    EXPECT_TRUE(messageFor({group(QString(), {exact("x.io", RuleAction::block), exact("x.io", RuleAction::allow),
                                              exact("yy.io", RuleAction::block), exact("yy.io", RuleAction::allow),
                                              exact("zzz.io", RuleAction::block), exact("zzz.io", RuleAction::allow)})})
                    .endsWith(QStringLiteral("for x.io and 2 others.")));
    // Different strengths or equal actions do not conflict.
    EXPECT_TRUE(messageFor({group(QStringLiteral("G"), {rule(URLRuleType::contains, QStringLiteral("a.com")),
                                                        rule(URLRuleType::exact, QStringLiteral("a.com"), RuleAction::allow)})})
                    .isEmpty());
}

TEST(RuleConflictCheckTest, GroupsOverlappingInTimeAndDaysWithSharedAppsOrOppositeRules) {
    RizovOdurivInstance first = scheduled(group(QStringLiteral("Morning"), {}, 1), kMondayOnly, {8, 0}, {12, 0});
    first.apps = {testing::app(QStringLiteral("org.example.Chat"))};
    RizovOdurivInstance second = scheduled(group(QStringLiteral("Work"), {}, 2), kMondayOnly, {11, 0}, {17, 0});
    second.apps = {testing::app(QStringLiteral("org.example.Chat"))};
    EXPECT_EQ(messageFor({first, second}), QStringLiteral("\n⚠️ Morning conflicts with Work on Mon. Common apps detected."));

    // Touching times, no common day, or a disabled group: nothing.
    EXPECT_TRUE(messageFor({first, scheduled(second, kMondayOnly, {12, 0}, {17, 0})}).isEmpty());
    EXPECT_TRUE(messageFor({first, scheduled(second, {true, false, true}, {11, 0}, {17, 0})}).isEmpty());
    RizovOdurivInstance disabled = first;
    disabled.isDisabled = true;
    EXPECT_TRUE(messageFor({disabled, second}).isEmpty());

    // Opposite rules of equal strength; a disabled group still counts in the numbering.
    RizovOdurivInstance blocks = scheduled(group(QString(), {rule(URLRuleType::contains, QStringLiteral("video.com"))}, 3),
                                           std::vector<bool>(7, true), {0, 0}, {23, 59});
    RizovOdurivInstance allows =
        scheduled(group(QString(), {rule(URLRuleType::contains, QStringLiteral("video.com"), RuleAction::allow)}, 4), kMondayOnly,
                  {9, 0}, {10, 0});
    EXPECT_EQ(messageFor({disabled, blocks, allows}),
              QStringLiteral("\n⚠️ Group #2 conflicts with Group #3 on Mon. Rule conflicts: video.com."));
}

// Every pair is compared on the patterns of both of its groups, whatever the pairs before it held.
TEST(RuleConflictCheckTest, EachPairOfManyGroupsOnItsOwnPatterns) {
    const auto allDay = [](std::vector<MatchedSiteInfo> rules, int seed) {
        return scheduled(group(QString(), std::move(rules), seed), std::vector<bool>(7, true), {0, 0}, {23, 59});
    };
    const auto exact = [](const char* pattern, RuleAction action) {
        return rule(URLRuleType::exact, QString::fromLatin1(pattern), action);
    };
    const QString everyDay = QStringLiteral(" on Sun, Mon, Tue, Wed, Thu, Fri, Sat. Rule conflicts: ");
    EXPECT_EQ(
        messageFor(
            {allDay({exact("x.com", RuleAction::block)}, 1), allDay({exact("y.com", RuleAction::allow)}, 2),
             allDay({exact("x.com", RuleAction::allow), exact("y.com", RuleAction::block), exact("x.com", RuleAction::allow)}, 3),
             allDay({exact("z.com", RuleAction::block), exact("y.com", RuleAction::block)}, 4)}),
        QStringLiteral("\n⚠️ Group #1 conflicts with Group #3") + everyDay + QStringLiteral("x.com.") +
            QStringLiteral("\n⚠️ Group #2 conflicts with Group #3") + everyDay + QStringLiteral("y.com.") +
            QStringLiteral("\n⚠️ Group #2 conflicts with Group #4") + everyDay + QStringLiteral("y.com."));
}

// An edit that leaves the findings alone lets the message before it stand; every other edit changes the message.
TEST(RuleConflictCheckTest, EditsThatLeaveTheFindingsAloneAreToldApartFromTheOthers) {
    RizovOdurivInstance first =
        scheduled(group(QStringLiteral("Morning"), {rule(URLRuleType::contains, QStringLiteral("video.com"))}, 1), kMondayOnly,
                  {8, 0}, {12, 0});
    first.apps = {testing::app(QStringLiteral("org.example.Chat"))};
    RizovOdurivInstance second =
        scheduled(group(QStringLiteral("Work"), {rule(URLRuleType::contains, QStringLiteral("video.com"), RuleAction::allow)}, 2),
                  kMondayOnly, {11, 0}, {17, 0});
    second.apps = first.apps;
    const std::vector<RizovOdurivInstance> before = {first, second};
    struct Case {
        const char* name;
        std::function<void(std::vector<RizovOdurivInstance>&)> edit;
        bool same;
    };
    const Case cases[] = {
        {"list mode switched", [](auto& groups) { groups[0].bool9 = !groups[0].bool9; }, true},
        {"daily limit and pause changed",
         [](auto& groups) {
             groups[1].dailyOpenGoalIndex = 3;
             groups[1].customPauseTime = 9;
         },
         true},
        {"renamed", [](auto& groups) { groups[1].groupName = QStringLiteral("Office"); }, false},
        {"disabled", [](auto& groups) { groups[0].isDisabled = true; }, false},
        {"moved to another day",
         [](auto& groups) {
             groups[1].schedule.daysActive = {false, false, true};
         },
         false},
        {"app removed", [](auto& groups) { groups[1].apps.clear(); }, false},
        {"rule made to agree", [](auto& groups) { groups[1].customSites[0].action = RuleAction::block; }, false},
    };
    const QString was = messageFor(before);
    ASSERT_FALSE(was.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RizovOdurivInstance> after = before;
        c.edit(after);
        EXPECT_EQ(RuleConflictCheck::sameFindings(before, after), c.same);
        EXPECT_EQ(messageFor(after) == was, c.same);
    }
}

TEST(RuleConflictCheckTest, NothingToReport) {
    EXPECT_TRUE(messageFor({}).isEmpty());
    EXPECT_TRUE(messageFor({group(QStringLiteral("A"), {rule(URLRuleType::contains, QStringLiteral("a"))})}).isEmpty());
    EXPECT_EQ(RuleConflictCheck::listText({}), QStringLiteral("unknown"));
}

TEST(RuleConflictCheckTest, RepresentativePrefersShortThenSchemeFreeThenSmallerText) {
    const auto conflict = [](const char* a, const char* b) {
        return RuleConflictCheck::Conflict{QString(), rule(URLRuleType::exact, QString::fromLatin1(a)),
                                           rule(URLRuleType::exact, QString::fromLatin1(b), RuleAction::allow)};
    };
    EXPECT_EQ(RuleConflictCheck::listText({conflict("http://ab", "zz.example.x")}), QStringLiteral("http://ab and 1 other"));
    EXPECT_EQ(RuleConflictCheck::listText({conflict("a://bcde", "zzzzzzzz")}), QStringLiteral("zzzzzzzz and 1 other"));
    EXPECT_EQ(RuleConflictCheck::listText({conflict("bbb", "aaa"), conflict("aaa", "bbb")}), QStringLiteral("aaa and 1 other"));
    EXPECT_EQ(RuleConflictCheck::listText({conflict("same", "same")}), QStringLiteral("same"));
}

}  // namespace
}  // namespace plumloft
