#include "PlumLoft/kivo-settings-ui/kivo_sidebar_status.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

class KivoSidebarStatusTest : public testing::KivoTimeTest {};

TEST_F(KivoSidebarStatusTest, StatusWords) {
    using S = KivoMacStatus;
    const Date now = at(3, 4, 15);
    setNow(now);
    Kivo onBreak = testing::makeKivo();
    onBreak.disabledUntil = qint64(at(3, 5, 9).timeIntervalSince1970());
    // A focus session with no block window behind it.
    Kivo focusing = testing::makeKivo();
    focusing.blockIntervalsRaw = std::vector{testing::testWindow(1320, 480)};
    focusing.focusSession =
        testing::session("F", qint64(at(3, 4, 14).timeIntervalSince1970()), qint64(at(3, 4, 16, 45).timeIntervalSince1970()));

    struct Case {
        const char* name;
        S status;
        Kivo kivo;
        std::optional<QString> meta;
    };
    const Case cases[] = {
        {"off schedule, no next start", S::outsideSchedule(std::nullopt), testing::makeKivo(), QStringLiteral("On break")},
        {"off schedule until tonight", S::outsideSchedule(at(3, 4, 22)), testing::makeKivo(), QStringLiteral("Active 10pm")},
        {"disabled", S::of(S::Case::disabled), testing::makeKivo(), QStringLiteral("Disabled")},
        {"a break until tomorrow", S::of(S::Case::onTemporaryBreak), onBreak, QStringLiteral("Active Tomorrow")},
        {"blocking by its windows", S::of(S::Case::blocking), testing::makeKivo(), QStringLiteral("Blocking")},
        {"blocking by focus alone", S::of(S::Case::blocking), focusing, QStringLiteral("Focus until 4:45pm")},
        {"in range", S::of(S::Case::inRangeIdle), testing::makeKivo(), QStringLiteral("Inside")},
        {"out of range", S::of(S::Case::outOfRange), testing::makeKivo(), QStringLiteral("Outside")},
        {"updating", S::of(S::Case::updatingPosition), testing::makeKivo(), std::nullopt},
        {"no signal", S::of(S::Case::noSignal), testing::makeKivo(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoSidebarMeta(c.status, c.kivo, now, berlin_), c.meta) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
