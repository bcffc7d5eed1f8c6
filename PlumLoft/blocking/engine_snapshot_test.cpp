#include "PlumLoft/blocking/engine_snapshot.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace plumloft
