#include "PlumLoft/blocking/engine_snapshot.h"

#include <gtest/gtest.h>

#include <functional>

#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/calendar.h"

namespace plumloft {
namespace {

// The view works out each group's valid windows once; its answers must stay those of the group itself.
TEST(GroupsViewTest, ActivityAndStrictnessAreThoseOfTheGroups) {
    std::vector<RizovOdurivInstance> groups;
    RizovOdurivInstance evening = testing::group(QStringLiteral("Evening"), {});
    evening.alwaysActive = false;
    evening.schedule.daysActive = {true, false, true, false, true, false, true};
    evening.schedule.startTime = {18, 30};
    evening.schedule.endTime = {23, 0};
    groups.push_back(evening);
    RizovOdurivInstance overnight = evening;
    overnight.schedule.startTime = {22, 0};
    overnight.schedule.endTime = {6, 15};
    overnight.strictBlockedEnabled = true;
    groups.push_back(overnight);
    ScheduleInterval mornings = ScheduleInterval::allDay();
    mornings.startMinute = 9 * 60;
    mornings.endMinute = 12 * 60;
    mornings.days = DayFlags::weekdays;
    RizovOdurivInstance windows = testing::group(QStringLiteral("Windows"), {});
    windows.setTimeWindows(
        {ScheduleBucket{ScheduleKind::strict, {mornings}}, ScheduleBucket{ScheduleKind::limited, {ScheduleInterval::allDay()}}});
    groups.push_back(windows);
    RizovOdurivInstance stale = windows;
    stale.schedule.startTime = {1, 1};  // the windows no longer match the legacy fields: not valid
    groups.push_back(stale);
    RizovOdurivInstance disabled = windows;
    disabled.isDisabled = true;
    groups.push_back(disabled);

    const GroupsView view(groups);
    const Calendar calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    // Every 7 minutes for eight days, across the end of daylight saving time.
    const Date start = *calendar.date(2023, 10, 25, 0, 3);
    for (Date moment = start; moment < start + 8 * 86400; moment = moment + 7 * 60) {
        for (size_t g = 0; g < groups.size(); ++g) {
            ASSERT_EQ(view.isActive(g, moment, calendar), groups[g].isActive(moment, calendar))
                << groups[g].groupName.toStdString() << " at "
                << calendar.format(moment, QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
            ASSERT_EQ(view.isStrictBlocked(g, moment, calendar), groups[g].isStrictBlocked(moment, calendar));
        }
    }
    EXPECT_TRUE(view.validWindows(2));
    EXPECT_FALSE(view.validWindows(3));
    EXPECT_EQ(view.offWhitelistKey(0), view.idText(0) + QStringLiteral("|off-whitelist"));
}

// A view made after an edit answers from the groups as they are now, whether it took the index of the view before it
// (no rule changed) or compiled its own, and whether it shares what was worked out of a group (the group at its
// place is unchanged) or works it out again.
TEST(GroupsViewTest, AViewAfterAnEditMatchesTheGroupsAsTheyAreNow) {
    using testing::contains;
    const std::vector<RizovOdurivInstance> before = {
        testing::group(QStringLiteral("News"), {contains(QStringLiteral("news")), contains(QStringLiteral("sport"))}, 1),
        testing::group(QStringLiteral("Video"), {contains(QStringLiteral("video"))}, 2),
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<RizovOdurivInstance>&)> edit;
        bool sharesIndex;
    };
    const Case cases[] = {
        {"the list mode switched", [](auto& groups) { groups[0].bool9 = true; }, true},
        {"renamed and disabled",
         [](auto& groups) {
             groups[1].groupName = QStringLiteral("Films");
             groups[1].isDisabled = true;
         },
         true},
        {"a pattern changed", [](auto& groups) { groups[0].customSites[1].pattern = QStringLiteral("games"); }, false},
        {"an action changed", [](auto& groups) { groups[1].customSites[0].action = RuleAction::allow; }, false},
        {"a rule added", [](auto& groups) { groups[1].customSites.push_back(contains(QStringLiteral("games"))); }, false},
        {"a rule's id changed", [](auto& groups) { groups[0].customSites[1].id = QStringLiteral("renewed"); }, false},
        {"a group's id changed",
         [](auto& groups) { groups[1].id = QUuid(QStringLiteral("{6f1c1a5e-0000-4000-8000-000000000001}")); }, true},
        {"time windows set",
         [](auto& groups) {
             ScheduleInterval mornings = ScheduleInterval::allDay();
             mornings.startMinute = 9 * 60;
             mornings.endMinute = 12 * 60;
             groups[0].setTimeWindows({ScheduleBucket{ScheduleKind::strict, {mornings}}});
         },
         true},
        {"no longer always on, strict",
         [](auto& groups) {
             groups[1].alwaysActive = false;
             groups[1].strictBlockedEnabled = true;
         },
         true},
        {"the groups reordered", [](auto& groups) { std::swap(groups[0], groups[1]); }, false},
        {"a group removed", [](auto& groups) { groups.pop_back(); }, false},
    };
    const GroupsView previous(before);
    const QString addresses[] = {QStringLiteral("https://news.example/"), QStringLiteral("https://sport.example/"),
                                 QStringLiteral("https://video.example/"), QStringLiteral("https://games.example/")};
    const Calendar calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const Date monday10 = *calendar.date(2024, 3, 4, 10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RizovOdurivInstance> after = before;
        c.edit(after);
        const GroupsView edited(after, &previous);
        const GroupsView fresh(after);
        EXPECT_EQ(&edited.ruleIndex() == &previous.ruleIndex(), c.sharesIndex);
        ASSERT_EQ(edited.ruleIndex().groupCount(), after.size());
        EXPECT_EQ(edited.timelessActive(), fresh.timelessActive());
        EXPECT_EQ(edited.timelessStrict(), fresh.timelessStrict());
        for (size_t g = 0; g < after.size(); ++g) {
            const bool unchanged = g < before.size() && before[g] == after[g];
            EXPECT_EQ(&edited.idText(g) == &previous.idText(g), unchanged) << "group " << g;
            EXPECT_EQ(edited.idText(g), fresh.idText(g));
            EXPECT_EQ(edited.offWhitelistKey(g), fresh.offWhitelistKey(g));
            for (size_t r = 0; r < after[g].customSites.size(); ++r) {
                EXPECT_EQ(edited.opensKey(g, r), fresh.opensKey(g, r)) << "group " << g << ", rule " << r;
            }
            EXPECT_EQ(edited.validWindows(g), fresh.validWindows(g));
            EXPECT_EQ(edited.isActive(g, monday10, calendar), fresh.isActive(g, monday10, calendar));
            EXPECT_EQ(edited.isStrictBlocked(g, monday10, calendar), fresh.isStrictBlocked(g, monday10, calendar));
        }
        for (const QString& address : addresses) {
            const auto got = edited.ruleIndex().bestMatches(address);
            const auto want = fresh.ruleIndex().bestMatches(address);
            for (size_t g = 0; g < after.size(); ++g) {
                EXPECT_EQ(got[g].rule, want[g].rule) << address.toStdString() << " in group " << g;
                EXPECT_EQ(got[g].score, want[g].score) << address.toStdString() << " in group " << g;
            }
        }
    }
}

}  // namespace
}  // namespace plumloft
