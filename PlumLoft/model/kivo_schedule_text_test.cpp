#include "PlumLoft/model/kivo_schedule_text.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::testWindow;

class KivoScheduleTextTest : public testing::KivoTimeTest {};

TEST_F(KivoScheduleTextTest, DayLetters) {
    struct Case {
        uint8_t days;
        const char* text;
    };
    const Case cases[] = {
        {127, "Every day"}, {62, "M, T, W, Th, F"}, {65, "Su, Sa"}, {42, "M, W, F"}, {0, ""}, {255, "Su, M, T, W, Th, F, Sa"}};
    for (const Case& c : cases) {
        EXPECT_EQ(shortText(DayFlags(c.days)), QString::fromLatin1(c.text)) << int(c.days);
    }
}

TEST_F(KivoScheduleTextTest, NewWindowsOfTheKivoScreens) {
    const auto allDay = ScheduleInterval::allDay(QStringLiteral("All the time"));
    EXPECT_EQ(allDay.endMinute, 1440);
    EXPECT_EQ(allDay.label, QStringLiteral("All the time"));
    EXPECT_TRUE(allDay.contains(at(3, 4, 23, 59), berlin_));
    EXPECT_EQ(currentEnd(allDay, at(3, 4, 15, 20), berlin_), at(3, 5, 0));

    const auto strict = ScheduleInterval::defaultInterval(ScheduleKind::strict);
    EXPECT_EQ(strict.startMinute, 1320);
    EXPECT_EQ(strict.endMinute, 480);
    EXPECT_EQ(strict.days, DayFlags::everyDay);
    EXPECT_EQ(strict.label, QStringLiteral("Custom"));
    EXPECT_EQ(strict.iconName, QStringLiteral("clock"));
    EXPECT_TRUE(uuidFromString(strict.id).has_value());
    EXPECT_NE(strict.id, ScheduleInterval::defaultInterval(ScheduleKind::strict).id);
    const auto lunch = ScheduleInterval::defaultInterval(ScheduleKind::breakTime);
    EXPECT_EQ(std::pair(int(lunch.startMinute), int(lunch.endMinute)), std::pair(720, 780));
}

TEST_F(KivoScheduleTextTest, TheEndOfTheRunningOccurrence) {
    struct Case {
        const char* name;
        ScheduleInterval interval;
        Date moment;
        std::optional<Date> end;
    };
    const auto fridayNight = testWindow(1320, 480, DayFlags::friday);
    const Case cases[] = {
        {"never running", testWindow(600, 600), at(3, 4, 10), std::nullopt},
        {"Friday's night on Saturday morning", fridayNight, at(3, 7, 3), at(3, 7, 8)},
        {"Friday's night in the evening", fridayNight, at(3, 6, 23), at(3, 7, 8)},
        {"Saturday evening is not Friday's", fridayNight, at(3, 7, 23), std::nullopt},
        // On the short day 13:00 is 13:00, though only twelve hours have passed since midnight.
        {"a lunch break on the short day", testWindow(720, 780), at(3, 29, 12, 30), at(3, 29, 13)},
        {"until midnight on the short day", testWindow(1320, 1440), at(3, 29, 22, 30), at(3, 30, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(currentEnd(c.interval, c.moment, berlin_), c.end) << c.name;
    }
}

TEST_F(KivoScheduleTextTest, ClockTexts) {
    // Read on the short day, where 22 hours after midnight is 23:00.
    setNow(at(3, 29, 12));
    struct Case {
        int minute;
        const char* text;
    };
    for (const Case& c : {Case{540, "9 AM"}, Case{570, "9:30 AM"}, Case{0, "12 AM"}, Case{1440, "12 AM"}, Case{1320, "10 PM"},
                          Case{1439, "11:59 PM"}}) {
        EXPECT_EQ(minuteOfDayText(c.minute), QString::fromLatin1(c.text)) << c.minute;
    }
    EXPECT_EQ(shortTimeText(at(3, 4, 15, 45), true, berlin_), QStringLiteral("3:45pm"));
    EXPECT_EQ(shortTimeText(at(3, 4, 15, 45), false, berlin_), QStringLiteral("3pm"));
    EXPECT_EQ(shortTimeText(at(3, 4, 0, 5), true, berlin_), QStringLiteral("12:05am"));
}

TEST_F(KivoScheduleTextTest, RelativeDayTimes) {
    struct Case {
        Date moment;
        Date now;
        const char* text;
    };
    const Case cases[] = {
        {at(3, 4, 15), at(3, 4, 9), "Active 3pm"},
        {at(3, 4, 15), at(3, 4, 16), "Active 3pm"},
        {at(3, 4, 15, 30), at(3, 4, 9), "Active 3:30pm"},
        {at(3, 4, 15, 45), at(3, 4, 9), "Active 3pm"},
        {at(3, 4, 15, 45), at(3, 4, 15, 10), "Active 3:45pm"},
        {at(3, 4, 21, 15), at(3, 4, 14), "Active 9pm"},
        {at(3, 4, 21, 15), at(3, 4, 21, 5), "Active 9:15pm"},
        {at(3, 5, 8), at(3, 4, 23), "Active Tomorrow"},
        {at(3, 6, 8), at(3, 4, 9), "Active Friday"},
        {at(3, 29, 9), at(3, 28, 23, 30), "Active Tomorrow"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeDayTimeText(c.moment, c.now, QStringLiteral("Active"), berlin_), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST_F(KivoScheduleTextTest, OffScheduleAndFocusStatusTexts) {
    EXPECT_EQ(offScheduleStatusText(std::nullopt, at(3, 4, 9), berlin_), QStringLiteral("On break"));
    EXPECT_EQ(offScheduleStatusText(at(3, 4, 22, 30), at(3, 4, 20, 10), berlin_), QStringLiteral("Active 10:30pm"));

    struct Case {
        const char* name;
        Date endsAt;
        std::optional<Date> unblocksAt;
        const char* text;
    };
    const Case cases[] = {
        {"on the hour", at(3, 4, 16), std::nullopt, "Focus until 4pm"},
        {"with minutes", at(3, 4, 16, 45), std::nullopt, "Focus until 4:45pm"},
        {"apps unblock later", at(3, 4, 16), at(3, 4, 16, 20), "Focus until 4:20pm"},
        {"the next morning names no day", at(3, 5, 9), std::nullopt, "Focus until 9am"},
    };
    for (const Case& c : cases) {
        auto focus =
            testing::session("F1", qint64(at(3, 4, 15).timeIntervalSince1970()), qint64(c.endsAt.timeIntervalSince1970()));
        if (c.unblocksAt) {
            focus.unblocksAt = qint64(c.unblocksAt->timeIntervalSince1970());
        }
        EXPECT_EQ(focusUntilText(focus, berlin_), QString::fromLatin1(c.text)) << c.name;
    }
}

TEST_F(KivoScheduleTextTest, TheNextMomentTheScheduleStartsBlocking) {
    struct Case {
        const char* name;
        std::vector<ScheduleInterval> blocks;
        std::vector<ScheduleInterval> breaks;
        Date now;
        std::optional<Date> boundary;
    };
    const auto lunch = testWindow(720, 780);
    const Case cases[] = {
        {"a break inside a block window ends blocking's pause", {testWindow(540, 1020)}, {lunch}, at(3, 4, 12, 30), at(3, 4, 13)},
        {"a break without block windows", {}, {lunch}, at(3, 4, 12, 30), at(3, 4, 13)},
        {"after work on a weekday", {testWindow(540, 1020, DayFlags::weekdays)}, {}, at(3, 2, 18), at(3, 3, 9)},
        {"Sundays only", {testWindow(540, 1020, DayFlags::sunday)}, {}, at(3, 2, 18), at(3, 8, 9)},
        {"Mondays only: next week's start is found", {testWindow(540, 1020, DayFlags::monday)}, {}, at(3, 2, 18), at(3, 9, 9)},
        {"two windows starting together",
         {testWindow(540, 600, DayFlags::everyDay, "A"), testWindow(540, 1020, DayFlags::everyDay, "B")},
         {},
         at(3, 4, 6),
         at(3, 4, 9)},
        // A window that starts inside the break cannot start blocking: the search begins when the break ends.
        {"a break covering the next start",
         {testWindow(540, 570), testWindow(1080, 1200)},
         {testWindow(480, 600)},
         at(3, 4, 8, 30),
         at(3, 4, 18)},
        {"9:00 on the short day", {testWindow(540, 1020)}, {}, at(3, 29, 0, 30), at(3, 29, 9)},
        {"no block window and no break", {}, {}, at(3, 4, 12), std::nullopt},
        {"only windows without days", {testWindow(540, 1020, DayFlags())}, {}, at(3, 4, 12), std::nullopt},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.blockIntervalsRaw = c.blocks;
        kivo.breakIntervalsRaw = c.breaks;
        EXPECT_EQ(kivoScheduleBoundary(c.now, berlin_, kivo), c.boundary) << c.name;
    }

    Kivo off = makeKivo();
    off.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(540, 1020)};
    off.isDisabled = true;
    EXPECT_EQ(kivoScheduleBoundary(at(3, 4, 6), berlin_, off), std::nullopt);
}

TEST_F(KivoScheduleTextTest, TheFirstRunningBreakGivesTheBreakEnd) {
    Kivo kivo = makeKivo();
    kivo.breakIntervalsRaw = std::vector<ScheduleInterval>{testWindow(600, 900, DayFlags::everyDay, "long"),
                                                           testWindow(660, 720, DayFlags::everyDay, "short")};
    EXPECT_EQ(kivoActiveBreakEnd(at(3, 4, 11, 30), berlin_, kivo), at(3, 4, 15));
    EXPECT_EQ(kivoActiveBreakEnd(at(3, 4, 16), berlin_, kivo), std::nullopt);
}

}  // namespace
}  // namespace plumloft
