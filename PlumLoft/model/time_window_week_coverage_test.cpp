#include "PlumLoft/model/time_window_week_coverage.h"

#include <gtest/gtest.h>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;

std::vector<ScheduleBucket> buckets(std::initializer_list<std::pair<ScheduleKind, ScheduleInterval>> windows) {
    std::vector<ScheduleBucket> list;
    for (const auto& [kind, interval] : windows) {
        list.push_back({kind, {interval}});
    }
    return list;
}

TEST(TimeWindowsLoosenedTest, JudgesEveryMinuteOfTheWeek) {
    using K = ScheduleKind;
    struct Case {
        const char* what;
        std::vector<ScheduleBucket> before;
        std::vector<ScheduleBucket> after;
        bool loosened;
    };
    const Case cases[] = {
        {"the same windows", buckets({{K::limited, testWindow(540, 1020)}}), buckets({{K::limited, testWindow(540, 1020)}}),
         false},
        {"a longer limit", buckets({{K::limited, testWindow(540, 1020)}}), buckets({{K::limited, testWindow(480, 1080)}}), false},
        {"a shorter limit", buckets({{K::limited, testWindow(540, 1020)}}), buckets({{K::limited, testWindow(600, 1020)}}), true},
        {"a limit moved later", buckets({{K::limited, testWindow(540, 1020)}}), buckets({{K::limited, testWindow(600, 1080)}}),
         true},
        {"a day taken away", buckets({{K::limited, testWindow(540, 1020)}}),
         buckets({{K::limited, testWindow(540, 1020, DayFlags(uint8_t{126}))}}), true},
        {"a break added", buckets({{K::limited, testWindow(540, 1020)}}),
         buckets({{K::limited, testWindow(540, 1020)}, {K::breakTime, testWindow(720, 780)}}), true},
        {"a break removed", buckets({{K::limited, testWindow(540, 1020)}, {K::breakTime, testWindow(720, 780)}}),
         buckets({{K::limited, testWindow(540, 1020)}}), false},
        {"a break over nothing", buckets({{K::limited, testWindow(540, 1020)}}),
         buckets({{K::limited, testWindow(540, 1020)}, {K::breakTime, testWindow(1100, 1200)}}), false},
        {"a full block turned into a limit", buckets({{K::strict, testWindow(1320, 420)}}),
         buckets({{K::limited, testWindow(1320, 420)}}), true},
        {"a limit turned into a full block", buckets({{K::limited, testWindow(1320, 420)}}),
         buckets({{K::strict, testWindow(1320, 420)}}), false},
        {"a full block added over a limit", buckets({{K::limited, testWindow(0, 1440)}}),
         buckets({{K::limited, testWindow(0, 1440)}, {K::strict, testWindow(1320, 420)}}), false},
        {"an overnight block shortened at its end", buckets({{K::strict, testWindow(1200, 360)}}),
         buckets({{K::strict, testWindow(1200, 300)}}), true},
        {"Saturday night runs into Sunday morning", buckets({{K::strict, testWindow(1320, 420, DayFlags::saturday)}}),
         buckets({{K::strict, testWindow(1320, 1440, DayFlags::saturday)}}), true},
        {"a second bucket of a kind counts too",
         buckets({{K::limited, testWindow(540, 600)}, {K::limited, testWindow(900, 960)}}),
         buckets({{K::limited, testWindow(540, 600)}}), true},
        {"an empty window covers nothing", buckets({{K::limited, testWindow(600, 600)}}), {}, false},
        {"a stored end past the day counts up to midnight", buckets({{K::limited, testWindow(1200, 2000)}}),
         buckets({{K::limited, testWindow(1200, 1440)}}), false},
        {"everything removed", buckets({{K::limited, testWindow(540, 1020)}}), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeWindowsLoosened(c.before, c.after), c.loosened);
    }
}

}  // namespace
}  // namespace plumloft
