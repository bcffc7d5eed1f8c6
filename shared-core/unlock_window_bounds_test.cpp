#include "shared-core/unlock_window_bounds.h"

#include <gtest/gtest.h>

#include "platform/foundation/uuid.h"
#include "shared-core/seal_hold.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

TEST(UnlockWindowBoundsTest, ProposesTheFirstFreeHour) {
    using Source = UnlockWindowSource;
    struct Case {
        const char* what;
        std::vector<ScheduleInterval> existing;
        DayFlags asked;
        int start;
        Source source;
    };
    const DayFlags weekend{DayFlags::saturday, DayFlags::sunday};
    const Case cases[] = {
        {"no windows", {}, DayFlags::monday, 600, Source::standard},
        {"no asked days", {testWindow(540, 1020, DayFlags::weekdays)}, DayFlags(), 600, Source::standard},
        // The spare bit names no day: no asked row is busy, so 10:00 is free.
        {"only the spare bit asked", {testWindow(600, 660, DayFlags::everyDay)}, DayFlags(uint8_t{128}), 600, Source::inherited},
        {"work hours", {testWindow(540, 1020, DayFlags::weekdays)}, DayFlags::weekdays, 1020, Source::inherited},
        {"work hours, weekend asked", {testWindow(540, 1020, DayFlags::weekdays)}, weekend, 600, Source::inherited},
        {"whole search span taken", {testWindow(480, 1200, DayFlags::everyDay)}, DayFlags::monday, 600, Source::standard},
        {"early slot", {testWindow(570, 1200, DayFlags::monday)}, DayFlags::monday, 480, Source::inherited},
        {"overnight from sunday", {testWindow(1320, 660, DayFlags::sunday)}, DayFlags::monday, 660, Source::inherited},
        {"saturday night lands on sunday", {testWindow(1320, 660, DayFlags::saturday)}, DayFlags::sunday, 660, Source::inherited},
        {"saturday night leaves saturday morning",
         {testWindow(1320, 660, DayFlags::saturday)},
         DayFlags::saturday,
         600,
         Source::inherited},
        {"empty windows occupy nothing", {testWindow(600, 600, DayFlags::everyDay)}, DayFlags::monday, 600, Source::inherited},
        {"one asked day busy is enough",
         {testWindow(540, 1020, DayFlags::monday), testWindow(1020, 1140, DayFlags::tuesday)},
         DayFlags{DayFlags::monday, DayFlags::tuesday},
         1140,
         Source::inherited},
        {"quarter-hour steps", {testWindow(540, 1035, DayFlags::monday)}, DayFlags::monday, 1035, Source::inherited},
        {"last start of the main search", {testWindow(540, 1139, DayFlags::monday)}, DayFlags::monday, 1140, Source::inherited},
        {"minutes past the day end",
         {testWindow(540, 1140, DayFlags::monday), testWindow(1141, 3000, DayFlags::monday)},
         DayFlags::monday,
         480,
         Source::inherited},
    };
    for (const Case& c : cases) {
        const auto proposal = UnlockWindowBounds::propose(c.existing, c.asked);
        EXPECT_EQ(proposal,
                  (UnlockWindowProposal{static_cast<uint16_t>(c.start), static_cast<uint16_t>(c.start + 60), c.asked, c.source}))
            << c.what << ": got " << proposal.startMinute;
    }
}

TEST(UnlockWindowBoundsTest, ProposalBecomesAnUnlockWindowAndSourcesHaveRawValues) {
    const UnlockWindowProposal proposal{1020, 1080, DayFlags::weekdays, UnlockWindowSource::inherited};
    const ScheduleInterval interval = proposal.interval();
    EXPECT_TRUE(uuidFromString(interval.id).has_value());
    EXPECT_EQ(interval.copy(QStringLiteral("W"), QStringLiteral("Custom")), testWindow(1020, 1080, DayFlags::weekdays));
    EXPECT_EQ(interval.label, QStringLiteral("Unlock"));

    EXPECT_EQ(rawValue(UnlockWindowSource::inherited), QStringLiteral("inherited"));
    EXPECT_EQ(unlockWindowSourceFromRawValue(QStringLiteral("standard")), UnlockWindowSource::standard);
    EXPECT_EQ(unlockWindowSourceFromRawValue(QStringLiteral("Standard")), std::nullopt);
}

TEST(SealHoldTest, TruthTableAndLazyCheck) {
    int checks = 0;
    const auto passed = [&checks](bool answer) {
        return [&checks, answer](Date) {
            ++checks;
            return answer;
        };
    };
    const Date release = Date::fromSecondsSince1970(1000);
    struct Case {
        bool a, b, c, d, e;
        std::optional<Date> date;
        bool checkAnswer;
        bool holds;
        int checksRun;
    };
    const Case cases[] = {
        {false, true, false, false, false, release, false, false, 0},
        {true, false, false, false, false, release, false, false, 0},
        {true, true, true, false, false, release, false, false, 0},
        {true, true, false, false, true, release, false, false, 0},
        {true, true, false, false, false, std::nullopt, true, true, 0},
        {true, true, true, true, false, std::nullopt, true, true, 0},
        {true, true, false, false, false, release, false, true, 1},
        {true, true, false, true, false, release, true, false, 1},
    };
    for (const Case& c : cases) {
        checks = 0;
        EXPECT_EQ(SealHold::holds(c.a, c.b, c.c, c.d, c.e, c.date, passed(c.checkAnswer)), c.holds);
        EXPECT_EQ(checks, c.checksRun);
    }
}

}  // namespace
}  // namespace plumloft
