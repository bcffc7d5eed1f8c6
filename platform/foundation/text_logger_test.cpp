#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <future>
#include <thread>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/text_logger.h"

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

TEST_F(TextLoggerTest, RemovingLoggingActiveStopsFileLogging) {
    log(LogCategory::INFO, QStringLiteral("kept"));
    sharedDefaults().remove(QStringLiteral("loggingActive"));
    log(LogCategory::INFO, QStringLiteral("dropped"));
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
    EXPECT_FALSE(TextLogger::shared().flush(0.2));
    EXPECT_LT(elapsed.elapsed(), 5000);
    release.set_value();
    EXPECT_TRUE(TextLogger::shared().flush(10));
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
struct TrimCase {
    const char* name;
    qint64 size;
    bool lineFeeds;
    bool trimmed;
};

class TextLoggerTrimTest : public ::testing::TestWithParam<TrimCase> {
protected:
    TemporaryHome home_;
};

QByteArray makeOldContent(qint64 size, bool lineFeeds) {
    QByteArray content;
    content.reserve(size);
    int n = 0;
    while (content.size() < size) {
        content += lineFeeds ? QByteArray("old line ") + QByteArray::number(n++) + '\n' : QByteArray("x");
    }
    content.truncate(size);
    return content;
}

TEST_P(TextLoggerTrimTest, TrimsOnlyAboveFiveMebibytesToWholeLines) {
    const TrimCase& c = GetParam();
    const QByteArray old = makeOldContent(c.size, c.lineFeeds);
    ASSERT_TRUE(testing::writeFile(home_.logFilePath(), old));

    TextLogger::shared().flush(10);
    const QByteArray content = testing::readFile(home_.logFilePath());
    if (!c.trimmed) {
        EXPECT_EQ(content, old);
        return;
    }
    const QByteArray kept = TextLogger::keptTail(old);
    EXPECT_LE(kept.size(), TextLogger::kTargetLogFileSize);
    EXPECT_TRUE(old.endsWith(kept));
    if (c.lineFeeds) {
        EXPECT_LT(kept.size(), TextLogger::kTargetLogFileSize);
        EXPECT_TRUE(kept.startsWith("old line ")) << "the kept part begins with a whole line";
    } else {
        EXPECT_EQ(kept.size(), TextLogger::kTargetLogFileSize) << "no line feed: the tail is kept whole";
    }

    ASSERT_THAT(content.toStdString(), StartsWith("=== LOG TRIMMED AT "));
    const qsizetype headerEnd = content.indexOf(" bytes\n", content.indexOf("Current size: ")) + 7;
    const QByteArray header = content.left(headerEnd);
    EXPECT_THAT(header.toStdString(), HasSubstr("Previous size: " + std::to_string(c.size) + " bytes\n"));
    EXPECT_THAT(header.toStdString(), HasSubstr("Current size: " + std::to_string(kept.size()) + " bytes\n"));
    EXPECT_EQ(content.mid(headerEnd, kept.size()), kept);
    const QByteArray footer = content.mid(headerEnd + kept.size());
    EXPECT_THAT(footer.toStdString(),
                ::testing::MatchesRegex(".{23} \\{INFO\\} Log trimmed from " + std::to_string(c.size) + " bytes to " +
                                        std::to_string(header.size() + kept.size()) + " bytes\n"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextLoggerTrimTest,
                         ::testing::Values(TrimCase{"six_mebibytes", 6 * 1024 * 1024, true, true},
                                           TrimCase{"exactly_the_limit", TextLogger::kMaxLogFileSize, true, false},
                                           TrimCase{"one_byte_over", TextLogger::kMaxLogFileSize + 1, true, true},
                                           TrimCase{"no_line_feed", 6 * 1024 * 1024, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumloft
