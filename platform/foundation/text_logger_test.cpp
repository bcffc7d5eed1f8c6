#include "platform/foundation/text_logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <future>
#include <thread>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/file_lock_holder.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TemporaryHome;

class TextLoggerTest : public ::testing::Test {
protected:
    void SetUp() override { Calendar::setCurrentTimeZoneForTesting("Europe/Berlin"); }
    void TearDown() override {
        Calendar::setCurrentTimeZoneForTesting({});
        Clock::setCurrentForTesting(nullptr);
    }
    TemporaryHome home_;
};

TEST_F(TextLoggerTest, LinesCarryTheTimeOfTheCallAndTheTagInCallOrder) {
    TestClock clock(Calendar(QTimeZone("Europe/Berlin")).date(2026, 12, 16, 9, 30, 5).value().addingTimeInterval(0.042));
    Clock::setCurrentForTesting(&clock);

    // Hold the queue so the lines are written well after their calls.
    std::promise<void> release;
    auto released = release.get_future().share();
    log(LogCategory::APP, QStringLiteral("first"));
    TextLogger::shared().runOnWriteQueueForTesting([released] { released.wait(); });
    clock.advance(1.5);
    log(LogCategory::NET, QStringLiteral("second\nwith a line break"));
    clock.advance(60);
    release.set_value();
    log(LogCategory::KIVO, QStringLiteral("third"));

    EXPECT_EQ(home_.readLog(),
              "2026-12-16 09:30:05.042 { APP} first\n"
              "2026-12-16 09:30:06.542 { NET} second\nwith a line break\n"
              "2026-12-16 09:31:06.542 {KIVO} third\n");
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("loggingActive")));
}

TEST_F(TextLoggerTest, TimeStampsKeepTheMillisecondsOfTheCall) {
    const struct {
        double fraction;
        const char* stamp;
    } cases[] = {
        {0.0, "2026-12-16 09:30:05.000"}, {0.001, "2026-12-16 09:30:05.001"},  {0.043, "2026-12-16 09:30:05.043"},
        {0.5, "2026-12-16 09:30:05.500"}, {0.9994, "2026-12-16 09:30:05.999"}, {0.9999996, "2026-12-16 09:30:06.000"},
    };
    const Date second = Calendar(QTimeZone("Europe/Berlin")).date(2026, 12, 16, 9, 30, 5).value();
    TestClock clock(second);
    Clock::setCurrentForTesting(&clock);
    for (const auto& c : cases) {
        clock.set(second.addingTimeInterval(c.fraction));
        log(LogCategory::TEST, QString::number(c.fraction));
    }
    const QList<QByteArray> lines = home_.readLog().split('\n');
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[i].left(23).toStdString(), cases[i].stamp) << "fraction " << cases[i].fraction;
    }
}

TEST_F(TextLoggerTest, RemovingLoggingActiveStopsFileLoggingButNotTheEcho) {
    log(LogCategory::INFO, QStringLiteral("kept"));
    sharedDefaults().remove(QStringLiteral("loggingActive"));
    ::testing::internal::CaptureStdout();
    log(LogCategory::INFO, QStringLiteral("dropped"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "dropped\n") << "the echo has no time stamp and no tag";
    const QByteArray content = home_.readLog();
    EXPECT_THAT(content.toStdString(), HasSubstr("{INFO} kept"));
    EXPECT_THAT(content.toStdString(), ::testing::Not(HasSubstr("dropped")));
}

TEST_F(TextLoggerTest, FlushGivesUpAfterItsLimitWhenTheQueueIsBlocked) {
    std::promise<void> release;
    auto released = release.get_future().share();
    TextLogger::shared().runOnWriteQueueForTesting([released] { released.wait(); });
    QElapsedTimer elapsed;
    elapsed.start();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(TextLogger::shared().flush(0.2));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Log flush timed out after 0.2s; recent entries may be missing.\n");
    EXPECT_LT(elapsed.elapsed(), 5000);
    release.set_value();
    EXPECT_TRUE(TextLogger::shared().flush(10));
}

// A bug report reads the log while the application runs: it waits a bounded time for the lines queued, never
// for a lock another program holds on the file, and a log file that is not there is absent, not empty.
TEST_F(TextLoggerTest, ReadingTheWholeLogWaitsForNoLockAndFindsNoMissingFile) {
    log(LogCategory::APP, QStringLiteral("before the lock"));
    ASSERT_TRUE(TextLogger::shared().flush(10));
    const std::optional<QString> path = TextLogger::shared().fileURL();
    ASSERT_TRUE(path);
    {
        testing::FileLockHolder other(*path);
        ASSERT_TRUE(other.held());
        // This line's append waits for the lock, and holds up the write queue behind it.
        log(LogCategory::APP, QStringLiteral("while it is locked"));
        QElapsedTimer elapsed;
        elapsed.start();
        ::testing::internal::CaptureStdout();
        const std::optional<QByteArray> bytes = TextLogger::shared().readAll(0.2);
        ::testing::internal::GetCapturedStdout();
        EXPECT_LT(elapsed.elapsed(), 2000);
        ASSERT_TRUE(bytes);
        EXPECT_THAT(bytes->toStdString(), HasSubstr("{ APP} before the lock"));
        EXPECT_EQ(TextLogger::shared().fileURL(), path) << "the path is known while the queue is held up";
    }
    ASSERT_TRUE(TextLogger::shared().flush(10));
    EXPECT_THAT(TextLogger::shared().readAll(1).value_or("").toStdString(), HasSubstr("while it is locked"));

    ASSERT_TRUE(QFile::remove(*path));
    EXPECT_FALSE(TextLogger::shared().readAll(1));
    EXPECT_FALSE(QFile::exists(*path)) << "reading makes no empty log";
}

TEST_F(TextLoggerTest, LinesFromManyThreadsAreWholeLines) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) {
                log(LogCategory::DBUG, QStringLiteral("thread %1 line %2").arg(t).arg(i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const QList<QByteArray> lines = home_.readLog().split('\n');
    ASSERT_EQ(lines.size(), 1001);  // the last split is the empty tail
    for (int i = 0; i < 1000; ++i) {
        ASSERT_THAT(lines[i].toStdString(), ::testing::MatchesRegex(R"(^.{23} \{DBUG\} thread [0-3] line [0-9]+$)"));
    }
}

// Trimming happens when the logger is created, so each case writes the file first and then creates it.
enum class OldLines { Varied, SixteenBytes, NoLineFeed };

struct TrimCase {
    const char* name;
    qint64 size;
    OldLines lines;
    bool trimmed;
    qint64 keptSize;  // -1: not known in advance (varied lines)
};

class TextLoggerTrimTest : public ::testing::TestWithParam<TrimCase> {
protected:
    TemporaryHome home_;
};

QByteArray sixteenByteLine(int n) {
    return QByteArray("line ") + QByteArray::number(n).rightJustified(10, '0') + '\n';
}

QByteArray makeOldContent(qint64 size, OldLines lines) {
    QByteArray content;
    content.reserve(size);
    int n = 0;
    while (content.size() < size) {
        switch (lines) {
        case OldLines::Varied:
            content += QByteArray("old line ") + QByteArray::number(n++) + '\n';
            break;
        case OldLines::SixteenBytes:
            content += sixteenByteLine(n++);
            break;
        case OldLines::NoLineFeed:
            content += 'x';
            break;
        }
    }
    content.truncate(size);
    return content;
}

TEST_P(TextLoggerTrimTest, TrimsOnlyAboveFiveMebibytesToWholeLines) {
    const TrimCase& c = GetParam();
    const QByteArray old = makeOldContent(c.size, c.lines);
    ASSERT_TRUE(testing::writeFile(home_.logFilePath(), old));

    TextLogger::shared().flush(10);
    const QByteArray content = testing::readFile(home_.logFilePath());
    if (!c.trimmed) {
        EXPECT_EQ(content, old);
        return;
    }
    ASSERT_THAT(content.toStdString(), StartsWith("=== LOG TRIMMED AT "));
    const qsizetype headerEnd = content.indexOf(" bytes\n", content.indexOf("Current size: ")) + 7;
    const QByteArray header = content.left(headerEnd);
    const QByteArray footerStart = " {INFO} Log trimmed from ";
    const qsizetype footerAt = content.lastIndexOf(footerStart) - 23;
    ASSERT_GT(footerAt, headerEnd);
    const QByteArray kept = content.mid(headerEnd, footerAt - headerEnd);
    const QByteArray footer = content.mid(footerAt);

    EXPECT_LE(kept.size(), TextLogger::kTargetLogFileSize);
    EXPECT_TRUE(old.endsWith(kept)) << "the kept part is the end of the old file";
    if (c.keptSize >= 0) {
        EXPECT_EQ(kept.size(), c.keptSize);
    }
    if (c.lines == OldLines::Varied) {
        EXPECT_LT(kept.size(), TextLogger::kTargetLogFileSize);
        EXPECT_TRUE(kept.startsWith("old line ")) << "the kept part begins with a whole line";
        EXPECT_EQ(old.at(old.size() - kept.size() - 1), '\n');
    }
    EXPECT_EQ(header.left(19), QByteArray("=== LOG TRIMMED AT "));
    EXPECT_EQ(header.mid(19 + 23), QByteArray(" ===\nPrevious size: ") + QByteArray::number(c.size) +
                                       " bytes\nCurrent size: " + QByteArray::number(kept.size()) + " bytes\n");
    EXPECT_EQ(footer.left(23), header.mid(19, 23)) << "the header and the closing line carry the same time";
    EXPECT_EQ(footer.mid(23), footerStart + QByteArray::number(c.size) + " bytes to " +
                                  QByteArray::number(header.size() + kept.size()) + " bytes\n");
}

// 6 MiB of sixteen-byte lines puts the cut exactly on a line start: that whole line goes too.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TextLoggerTrimTest,
    ::testing::Values(TrimCase{"six_mebibytes", 6 * 1024 * 1024, OldLines::Varied, true, -1},
                      TrimCase{"exactly_the_limit", TextLogger::kMaxLogFileSize, OldLines::Varied, false, -1},
                      TrimCase{"one_byte_over", TextLogger::kMaxLogFileSize + 1, OldLines::Varied, true, -1},
                      TrimCase{"cut_on_a_line_start", 6 * 1024 * 1024, OldLines::SixteenBytes, true,
                               TextLogger::kTargetLogFileSize - 16},
                      TrimCase{"no_line_feed", 6 * 1024 * 1024, OldLines::NoLineFeed, true, TextLogger::kTargetLogFileSize}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumloft
