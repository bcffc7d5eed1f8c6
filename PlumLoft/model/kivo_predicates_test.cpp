#include <gtest/gtest.h>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::session;
using testing::testWindow;

class KivoPredicatesTest : public testing::KivoTimeTest {};

TEST_F(KivoPredicatesTest, WindowsCoverTheirMinutesAndOvernightMorningsBelongToTheDayBefore) {
    struct Case {
        const char* name;
        ScheduleInterval interval;
        Date moment;
        bool covered;
    };
    const auto mondayNight = testWindow(1320, 480, DayFlags::monday);
    const Case cases[] = {
        {"Monday evening", mondayNight, at(3, 2, 23), true},
        {"Tuesday morning", mondayNight, at(3, 3, 7, 59), true},
        {"Monday morning", mondayNight, at(3, 2, 7, 59), false},
        {"Tuesday at the end", mondayNight, at(3, 3, 8), false},
        {"all day, late", testWindow(0, 1440), at(3, 4, 23, 59), true},
        {"all day, midnight", testWindow(0, 1440), at(3, 4, 0), true},
        {"empty window", testWindow(600, 600), at(3, 4, 10), false},
        {"start is inside, end is not", testWindow(540, 600), at(3, 4, 10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blockIntervalsCover({c.interval}, false, c.moment, berlin_), c.covered) << c.name;
    }
}

TEST_F(KivoPredicatesTest, WithoutActiveWindowsOnlyFocusDecides) {
    const Date noon = at(3, 4, 12);
    for (const auto& intervals :
         {std::vector<ScheduleInterval>{}, std::vector<ScheduleInterval>{testWindow(0, 1440, DayFlags())}}) {
        EXPECT_TRUE(blockIntervalsCover(intervals, false, noon, berlin_));
        EXPECT_FALSE(blockIntervalsCover(intervals, true, noon, berlin_));
    }
    EXPECT_EQ(activeScheduleIntervals({testWindow(0, 60, DayFlags(), "A"), testWindow(0, 60, DayFlags::sunday, "B")}),
              std::vector<ScheduleInterval>{testWindow(0, 60, DayFlags::sunday, "B")});
}

TEST_F(KivoPredicatesTest, ActiveUnlessSwitchedOffOnABreakOrInsideABreakWindow) {
    Kivo kivo = makeKivo();
    const Date noon = at(3, 4, 12);
    EXPECT_TRUE(kivo.isActive(noon, berlin_));

    kivo.disabledUntil = wholeSeconds(noon);
    EXPECT_FALSE(kivo.isActive(noon - 1, berlin_)) << "the second before the break ends";
    EXPECT_TRUE(kivo.isActive(noon, berlin_));
    setNow(noon - 0.5);
    EXPECT_TRUE(kivo.isTemporarilyDisabled());
    setNow(noon);
    EXPECT_FALSE(kivo.isTemporarilyDisabled());

    kivo.breakIntervalsRaw = std::vector<ScheduleInterval>{testWindow(720, 780, DayFlags())};
    EXPECT_TRUE(kivo.isActive(noon, berlin_)) << "a break window without days never covers";
    kivo.breakIntervalsRaw->push_back(testWindow(720, 780));
    EXPECT_FALSE(kivo.isActive(noon, berlin_));
    EXPECT_TRUE(kivo.isActive(at(3, 4, 13), berlin_));

    kivo.breakIntervalsRaw.reset();
    kivo.isDisabled = true;
    EXPECT_FALSE(kivo.isActive(noon, berlin_));
    EXPECT_FALSE(kivo.isBlockingActive(noon, berlin_));
}

TEST_F(KivoPredicatesTest, FocusSessionsMakeAFocusKivoBlockUntilTheirEnd) {
    const Date noon = at(3, 4, 12);
    Kivo kivo = makeKivo();
    kivo.focusEnabledRaw = true;
    EXPECT_TRUE(kivo.isFocusEnabled());
    EXPECT_FALSE(kivo.isCloudFocusEnabled());
    EXPECT_FALSE(kivo.isBlockingActive(noon, berlin_)) << "focus on and no window: only a session blocks";

    kivo.focusSession = session("S1", wholeSeconds(noon) - 600, wholeSeconds(noon) + 600);
    EXPECT_EQ(kivo.runningFocusSession(noon), kivo.focusSession);
    EXPECT_TRUE(kivo.isBlockingActive(noon, berlin_));
    EXPECT_EQ(kivo.focusOnlySession(noon, berlin_), kivo.focusSession);
    EXPECT_EQ(kivo.runningFocusSession(noon + 600), std::nullopt) << "a session ending at this second is over";

    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(660, 780)};
    EXPECT_EQ(kivo.focusOnlySession(noon, berlin_), std::nullopt) << "the window blocks anyway";

    kivo.focusSession->endedAt = wholeSeconds(noon) - 60;
    EXPECT_EQ(kivo.runningFocusSession(noon), std::nullopt);
    kivo.focusSession->endedAt.reset();
    kivo.modeRaw = QStringLiteral("outside");
    EXPECT_EQ(kivo.runningFocusSession(noon), std::nullopt);
    EXPECT_FALSE(kivo.isFocusEnabled());

    kivo.modeRaw = QStringLiteral("inside");
    kivo.cloudDocId = QStringLiteral("K1");
    EXPECT_TRUE(kivo.isCloudFocusEnabled());
}

TEST_F(KivoPredicatesTest, TheRangePartOfAVerdict) {
    struct Case {
        const char* mode;
        std::optional<const char*> scope;
        bool inside;
        bool nearby;
        bool blocks;
    };
    const Case cases[] = {
        {"inside", std::nullopt, true, false, true},   {"inside", std::nullopt, false, true, false},
        {"Outside", std::nullopt, true, false, true},  {"outside", std::nullopt, true, true, false},
        {"outside", std::nullopt, false, false, true}, {"outside", "everywhere", false, false, true},
        {"outside", "nearby", false, false, false},    {"outside", "nearby", false, true, true},
        {"outside", "Nearby", false, false, true},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.modeRaw = QString::fromLatin1(c.mode);
        if (c.scope) {
            kivo.awayScopeRaw = QString::fromLatin1(*c.scope);
        }
        EXPECT_EQ(kivo.shouldBlock(c.inside, c.nearby), c.blocks) << c.mode << " " << c.scope.value_or("-") << " " << c.inside;
    }
}

TEST_F(KivoPredicatesTest, StreakDaysCountWholeCalendarDays) {
    Kivo kivo = makeKivo();
    EXPECT_EQ(kivo.streakDays(at(3, 29, 12), berlin_), 0);
    for (const qint64 start : {qint64{0}, qint64{-5}}) {
        kivo.streakStartDate = start;
        EXPECT_EQ(kivo.streakDays(at(3, 29, 12), berlin_), 0);
    }
    // Across the short day: a day is complete when the same wall-clock time comes round.
    kivo.streakStartDate = wholeSeconds(at(3, 28, 20));
    EXPECT_EQ(kivo.streakDays(at(3, 29, 19, 59), berlin_), 0);
    EXPECT_EQ(kivo.streakDays(at(3, 29, 20), berlin_), 1);
    EXPECT_EQ(kivo.streakDays(at(4, 8, 20), berlin_), 11);
    EXPECT_EQ(kivo.streakDays(at(3, 20, 20), berlin_), 0) << "a start in the future";
    setNow(at(3, 30, 21));
    EXPECT_EQ(kivo.streakDays(), 2);
}

TEST_F(KivoPredicatesTest, AllDayWindows) {
    Kivo kivo = makeKivo();
    EXPECT_FALSE(kivo.containsAllDayInterval());
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(0, 1439)};
    EXPECT_TRUE(kivo.containsAllDayInterval());
    EXPECT_TRUE(kivo.isSingleAllDayInterval());
    kivo.blockIntervalsRaw->push_back(testWindow(60, 120));
    EXPECT_TRUE(kivo.containsAllDayInterval());
    EXPECT_FALSE(kivo.isSingleAllDayInterval());
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(0, 1440, DayFlags::weekdays)};
    EXPECT_FALSE(kivo.containsAllDayInterval());
}

TEST_F(KivoPredicatesTest, TheLastBlockWindowGoesOnlyFromACloudFocusKivo) {
    Kivo kivo = makeKivo();
    kivo.blockIntervalsRaw =
        std::vector<ScheduleInterval>{testWindow(540, 600, DayFlags::weekdays, "A"), testWindow(0, 60, DayFlags(), "Z")};
    const Kivo before = kivo;
    EXPECT_FALSE(kivo.removeBlockInterval(QStringLiteral("A")));
    EXPECT_FALSE(kivo.removeBlockInterval(QStringLiteral("Z"))) << "a window without days is not an active one";
    EXPECT_FALSE(kivo.removeBlockInterval(QStringLiteral("nope")));
    EXPECT_EQ(kivo, before);

    kivo.cloudDocId = QStringLiteral("K1");
    kivo.focusEnabledRaw = true;
    EXPECT_TRUE(kivo.removeBlockInterval(QStringLiteral("A")));
    EXPECT_EQ(kivo.blockIntervalsRaw, (std::vector<ScheduleInterval>{testWindow(0, 60, DayFlags(), "Z")}));
    EXPECT_EQ(kivo.focusEnabledRaw, true);

    Kivo two = makeKivo();
    two.blockIntervalsRaw =
        std::vector<ScheduleInterval>{testWindow(540, 600, DayFlags::monday, "A"), testWindow(600, 660, DayFlags::monday, "B"),
                                      testWindow(0, 60, DayFlags(), "A")};
    EXPECT_TRUE(two.removeBlockInterval(QStringLiteral("A")));
    EXPECT_EQ(two.blockIntervalsRaw, (std::vector<ScheduleInterval>{testWindow(600, 660, DayFlags::monday, "B")}))
        << "every window of the id goes, the others keep their order";
    EXPECT_EQ(two.focusEnabledRaw, std::nullopt);
}

TEST_F(KivoPredicatesTest, WindowsOnDaysTheClocksChange) {
    // Sunday October 25th repeats 02:00-03:00; a window starting at 02:30 occurs twice.
    const auto early = testWindow(150, 180, DayFlags::sunday);
    const Date firstHalfPastTwo = at(10, 25, 2, 30);
    const Date secondHalfPastTwo = firstHalfPastTwo + 3600;
    const Date three = at(10, 25, 3);
    EXPECT_EQ(intervalWindows(early, at(10, 25, 12), berlin_),
              (std::vector<DateRange>{{firstHalfPastTwo, three}, {secondHalfPastTwo, three}}));
    EXPECT_EQ(intervalWindows(early, at(10, 18, 12), berlin_), (std::vector<DateRange>{{at(10, 18, 2, 30), at(10, 18, 3)}}));
    EXPECT_TRUE(intervalWindows(early, at(10, 26, 12), berlin_).empty()) << "Monday is not listed";
    // Sunday March 29th skips 02:00-03:00: a start in the gap is the next existing time.
    EXPECT_EQ(intervalWindows(testWindow(150, 240), at(3, 29, 12), berlin_),
              (std::vector<DateRange>{{at(3, 29, 3), at(3, 29, 4)}}));
    // 22:00 is 22:00, not the 23:00 that 22 hours after midnight would give.
    EXPECT_EQ(intervalWindows(testWindow(1320, 420), at(3, 29, 12), berlin_),
              (std::vector<DateRange>{{at(3, 29, 22), at(3, 30, 7)}}));
    EXPECT_EQ(intervalWindows(testWindow(1320, 1440), at(3, 29, 12), berlin_),
              (std::vector<DateRange>{{at(3, 29, 22), at(3, 30, 0)}}));
}

TEST_F(KivoPredicatesTest, TheNextBlockWindowAndTheMinutesUntilIt) {
    const std::vector<ScheduleInterval> nights{testWindow(1320, 420)};
    EXPECT_EQ(nextBlockWindow(nights, at(3, 4, 20), berlin_), (DateRange{at(3, 4, 22), at(3, 5, 7)}));
    EXPECT_EQ(nextBlockWindow(nights, at(3, 4, 22), berlin_), (DateRange{at(3, 5, 22), at(3, 6, 7)})) << "strictly after";
    EXPECT_EQ(nextBlockWindow({testWindow(1320, 420, DayFlags())}, at(3, 4, 20), berlin_), std::nullopt);
    EXPECT_EQ(nextBlockWindow({testWindow(600, 660, DayFlags::sunday)}, at(3, 4, 20), berlin_), std::nullopt)
        << "only today and tomorrow are searched";

    struct Case {
        TimeInterval before;
        qint64 minutes;
    };
    for (const Case c : {Case{30, 1}, Case{61, 2}, Case{120, 2}, Case{3600, 60}}) {
        EXPECT_EQ(minutesUntilNextBlockWindow(nights, at(3, 4, 22) - c.before, berlin_), c.minutes) << c.before;
    }
    EXPECT_EQ(minutesUntilNextBlockWindow({}, at(3, 4, 23), berlin_), 60) << "no window: until the next day";
    EXPECT_EQ(minutesUntilNextBlockWindow({}, at(3, 29, 0), berlin_), 23 * 60) << "the short day";
}

TEST_F(KivoPredicatesTest, RestOfDaySessionsLastUntilTheNextBlockWindowBegins) {
    Kivo kivo = makeKivo();
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(1320, 420)};
    EXPECT_EQ(kivo.focusSessionEnd(25, wholeSeconds(at(3, 4, 20)), berlin_), (KivoFocusSessionEnd{25, std::nullopt}));
    EXPECT_EQ(kivo.focusSessionEnd(-1, wholeSeconds(at(3, 4, 20)), berlin_),
              (KivoFocusSessionEnd{120, wholeSeconds(at(3, 5, 7))}));
    EXPECT_EQ(kivo.focusSessionEnd(-1, wholeSeconds(at(3, 4, 23)), berlin_),
              (KivoFocusSessionEnd{1380, wholeSeconds(at(3, 6, 7))}))
        << "inside tonight's window: until tomorrow's start, unblocking when that window ends";
    EXPECT_EQ(kivo.focusSessionEnd(-1, wholeSeconds(at(3, 28, 20)), berlin_),
              (KivoFocusSessionEnd{120, wholeSeconds(at(3, 29, 7))}));

    kivo.blockIntervalsRaw.reset();
    const qint64 start = wholeSeconds(at(3, 4, 23));
    EXPECT_EQ(kivo.focusSessionEnd(-1, start, berlin_), (KivoFocusSessionEnd{60, start + 3600}));
}

TEST_F(KivoPredicatesTest, ExpiredWithinCountsOnlySessionsThatRanOut) {
    KivoFocusSession ran = session("S", 1000, 2000);
    struct Case {
        TimeInterval at;
        bool expired;
    };
    for (const Case c : {Case{1999, false}, Case{2000, true}, Case{2059.5, true}, Case{2060, false}, Case{5000, false}}) {
        EXPECT_EQ(ran.expiredWithin(60, Date::fromSecondsSince1970(c.at)), c.expired) << c.at;
    }
    ran.endedAt = 1500;
    EXPECT_FALSE(ran.expiredWithin(60, Date::fromSecondsSince1970(2010)));
}

TEST_F(KivoPredicatesTest, SecondsUntilTomorrowFollowTheLocalDay) {
    EXPECT_EQ(secondsUntilTomorrow(at(3, 4, 23), berlin_), 3600);
    EXPECT_EQ(secondsUntilTomorrow(at(3, 29, 0), berlin_), 23 * 3600);
    EXPECT_EQ(secondsUntilTomorrow(at(10, 25, 0), berlin_), 25 * 3600);
    setNow(at(3, 4, 22, 30));
    EXPECT_EQ(secondsUntilTomorrow(), 5400);
}

TEST_F(KivoPredicatesTest, FocusIsNeverOfferedYet) {
    Kivo kivo = makeKivo();
    kivo.focusEnabledRaw = true;
    EXPECT_FALSE(kivo.canOfferFocus(true, at(3, 4, 12)));
    EXPECT_FALSE(kivo.canOfferFocus(false, at(3, 4, 12)));
}

}  // namespace
}  // namespace plumloft
