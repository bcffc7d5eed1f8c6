#include "platform/process/proc_files.h"

#include <gtest/gtest.h>

namespace plumloft::proc {
namespace {

TEST(ProcFilesTest, StartTicksAreFieldTwentyTwoCountedFromTheLastParenthesis) {
    const QByteArray tail = " S 1 13856 13856 0 -1 4194304 27 0 1 0 0 0 0 0 20 0 1 0 136287 2461696 33 18446744073709551615\n";
    struct Case {
        const char* name;
        QByteArray stat;
        std::optional<qint64> ticks;
    };
    const Case cases[] = {
        {"plain name", "13857 (sleep)" + tail, 136287},
        {"name with blanks and parentheses", "13857 (a) (b c) ) x)" + tail, 136287},
        {"name that looks like fields", "13857 (1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22)" + tail, 136287},
        {"no parenthesis", "13857 sleep S 1 2 3", std::nullopt},
        {"cut short", "13857 (sleep) S 1 13856 13856 0 -1", std::nullopt},
        {"not a number", "13857 (sleep) S 1 13856 13856 0 -1 4194304 27 0 1 0 0 0 0 0 20 0 1 0 soon 2461696", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startTicksFromStat(c.stat), c.ticks) << c.name;
    }
}

TEST(ProcFilesTest, ReplacedProgramKeepsItsPath) {
    EXPECT_EQ(executablePathFromLink(QStringLiteral("/opt/plumloft/bin/plumloft (deleted)")),
              QStringLiteral("/opt/plumloft/bin/plumloft"));
    EXPECT_EQ(executablePathFromLink(QStringLiteral("/opt/plumloft/bin/plumloft")), QStringLiteral("/opt/plumloft/bin/plumloft"));
    EXPECT_EQ(executablePathFromLink(QStringLiteral("/opt/my (deleted) copy/plumloft")),
              QStringLiteral("/opt/my (deleted) copy/plumloft"));
}

}  // namespace
}  // namespace plumloft::proc
