#include "PlumLoft/blocking/daily_opens.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

TEST(DailyOpensTest, RoundTripsAndCountsMissingEntriesAsZero) {
    const DailyOpensTable table{{QStringLiteral("2024-03-01"), {{QStringLiteral("com.example.App"), 3}}},
                                {QStringLiteral("2024-03-02"), {{QStringLiteral("G|r"), 9007199254740993}}}};
    const auto decoded = DailyOpens::decode(DailyOpens::encode(table));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, table) << "64-bit counts survive exactly";
    EXPECT_EQ(DailyOpens::count(table, QStringLiteral("2024-03-01"), QStringLiteral("com.example.App")), 3);
    EXPECT_EQ(DailyOpens::count(table, QStringLiteral("2024-03-01"), QStringLiteral("other")), 0);
    EXPECT_EQ(DailyOpens::count(table, QStringLiteral("2024-03-05"), QStringLiteral("com.example.App")), 0);
}

TEST(DailyOpensTest, CountsSaturate) {
    EXPECT_EQ(DailyOpens::incremented(0), 1);
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    EXPECT_EQ(DailyOpens::incremented(largest), largest);
}

TEST(DailyOpensTest, RefusesAnythingButDaysOfWholeCounts) {
    for (const char* text :
         {"not json", "[]", R"({"2024-01-01": 3})", R"({"2024-01-01": {"a": 1.5}})", R"({"2024-01-01": {"a": "1"}})"}) {
        QString error;
        EXPECT_FALSE(DailyOpens::decode(QByteArray(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

// A negative count would give an opens limit more opens than it allows: it reads as 0 and the other counts stay.
TEST(DailyOpensTest, NegativeCountsReadAsZeroAndTheValueAsFoundIsKeptAside) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    Defaults& suite = Defaults::suite(QStringLiteral("opens-test"));
    const QString key = QString::fromLatin1(DailyOpens::kWebRulesKey);
    const QByteArray stored = R"({"2024-01-01":{"g|a":-5,"g|b":2},"2024-01-02":{"g|a":-9223372036854775807}})";
    suite.setData(key, stored);

    const auto result = DailyOpens::load(suite, key);
    ASSERT_EQ(result.status, DailyOpens::LoadResult::Status::loaded);
    EXPECT_EQ(result.clampedCounts, 2);
    const DailyOpensTable expected{{QStringLiteral("2024-01-01"), {{QStringLiteral("g|a"), 0}, {QStringLiteral("g|b"), 2}}},
                                   {QStringLiteral("2024-01-02"), {{QStringLiteral("g|a"), 0}}}};
    EXPECT_EQ(result.table, expected);
    ASSERT_TRUE(result.backupKey.startsWith(key + QStringLiteral(".unreadable-")));
    EXPECT_EQ(suite.dataForKey(result.backupKey), stored);

    suite.setData(key, DailyOpens::encode(expected));
    const auto clean = DailyOpens::load(suite, key);
    EXPECT_EQ(clean.clampedCounts, 0);
    EXPECT_TRUE(clean.backupKey.isEmpty());
}

TEST(DailyOpensTest, AnUnreadableTableIsKeptAsideOnceBeforeItIsReplaced) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    Defaults& suite = Defaults::suite(QStringLiteral("opens-test"));
    const QString key = QString::fromLatin1(DailyOpens::kWebRulesKey);
    EXPECT_EQ(DailyOpens::load(suite, key).status, DailyOpens::LoadResult::Status::absent);

    suite.setData(key, QByteArrayLiteral("{broken"));
    const auto first = DailyOpens::load(suite, key);
    EXPECT_EQ(first.status, DailyOpens::LoadResult::Status::unreadable);
    ASSERT_TRUE(first.backupKey.startsWith(key + QStringLiteral(".unreadable-")));
    EXPECT_EQ(suite.dataForKey(first.backupKey), QByteArrayLiteral("{broken"));
    EXPECT_EQ(DailyOpens::load(suite, key).backupKey, first.backupKey) << "the same value is not copied again";

    suite.setData(key, DailyOpens::encode({{QStringLiteral("2024-01-01"), {{QStringLiteral("k"), 1}}}}));
    EXPECT_EQ(DailyOpens::load(suite, key).status, DailyOpens::LoadResult::Status::loaded);
}

}  // namespace
}  // namespace plumloft
