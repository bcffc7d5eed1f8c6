#include "PlumLoft/screentime/screen_time_day_log.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "PlumLoft/screentime/screen_time_item.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/json.h"

namespace plumloft {
namespace {

using namespace input_class;

struct Stretch {
    const char* key;
    qint64 start;
    qint64 end;
    int inputClass;
    std::optional<const char*> title = std::nullopt;
};

ScreenTimeDayLog append(std::initializer_list<Stretch> stretches) {
    ScreenTimeDayLog log = ScreenTimeDayLog::empty(QStringLiteral("2024-05-06"));
    for (const Stretch& s : stretches) {
        log.appendRun(QString::fromUtf8(s.key), s.start, s.end, s.inputClass,
                      s.title ? std::optional<QString>(QString::fromUtf8(*s.title)) : std::nullopt);
    }
    return log;
}

ScreenTimeInput inputOf(int inputClass, qint64 seconds) {
    ScreenTimeInput input{};
    input[inputClass] = seconds;
    return input;
}

TEST(ScreenTimeDayLogTest, AppendingMergesOnlyWhatContinuesTheLastRun) {
    const struct {
        const char* name;
        ScreenTimeDayLog log;
        // (start, end) of each run.
        std::vector<std::pair<qint64, qint64>> runs;
    } cases[] = {
        {"adjacent", append({{"app:a", 100, 105, active}, {"app:a", 105, 110, active}}), {{100, 110}}},
        {"gap of 2 bridged", append({{"app:a", 100, 105, active}, {"app:a", 107, 112, active}}), {{100, 112}}},
        {"gap of 3 not", append({{"app:a", 100, 105, active}, {"app:a", 108, 113, active}}), {{100, 105}, {108, 113}}},
        {"300 s still extends", append({{"app:a", 0, 295, active}, {"app:a", 295, 300, active}}), {{0, 300}}},
        {"301 s does not", append({{"app:a", 0, 296, active}, {"app:a", 296, 301, active}}), {{0, 296}, {296, 301}}},
        {"another item", append({{"app:a", 0, 5, active}, {"app:b", 5, 10, active}}), {{0, 5}, {5, 10}}},
        {"passive after active", append({{"app:a", 0, 5, active}, {"app:a", 5, 10, passive}}), {{0, 5}, {5, 10}}},
        {"active after passive", append({{"app:a", 0, 5, passive}, {"app:a", 5, 10, active}}), {{0, 5}, {5, 10}}},
        {"passive after passive", append({{"app:a", 0, 5, passive}, {"app:a", 5, 10, passive}}), {{0, 10}}},
        {"unmeasured ignores length and passivity",
         append({{"app:a", 0, 299, passive}, {"app:a", 299, 600, notMeasured}}),
         {{0, 600}}},
        {"other title", append({{"site:a", 0, 5, active, "One"}, {"site:a", 5, 10, active, "Two"}}), {{0, 5}, {5, 10}}},
        {"title after untitled", append({{"site:a", 0, 5, active}, {"site:a", 5, 10, active, "One"}}), {{0, 5}, {5, 10}}},
        {"overlap is cut", append({{"app:a", 100, 110, active}, {"app:b", 105, 115, active}}), {{100, 110}, {110, 115}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<qint64, qint64>> runs;
        for (const auto& run : c.log.runs) {
            runs.emplace_back(run.start, run.end);
        }
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST(ScreenTimeDayLogTest, InputCountsTheBridgedGapAndUnmeasuredRunsKeepNone) {
    const ScreenTimeDayLog bridged = append({{"app:a", 100, 105, active}, {"app:a", 107, 112, typing}});
    ASSERT_EQ(bridged.runs.size(), 1u);
    ScreenTimeInput expected{};
    expected[active] = 5;
    expected[typing] = 7;
    EXPECT_EQ(bridged.runs[0].input, expected);

    const ScreenTimeDayLog unmeasured = append({{"app:a", 0, 5, notMeasured}, {"app:a", 5, 10, notMeasured}});
    EXPECT_FALSE(unmeasured.runs[0].input.has_value());
    // A measured stretch after an unmeasured run keeps the old seconds unclassified.
    const ScreenTimeDayLog mixed = append({{"app:a", 0, 5, notMeasured}, {"app:a", 5, 10, still}});
    EXPECT_EQ(mixed.runs[0].input, inputOf(still, 5));
}

TEST(ScreenTimeDayLogTest, KeysAndTitlesAreStoredOnceAndOnlyWhenUsed) {
    ScreenTimeDayLog log = append({{"site:a", 0, 5, active, "Page"},
                                   {"app:b", 5, 10, active},
                                   {"site:a", 10, 15, active, "Page"},
                                   {"app:b", 15, 20, active}});
    EXPECT_EQ(log.keys, (std::vector<QString>{"site:a", "app:b"}));
    ASSERT_TRUE(log.titles.has_value());
    EXPECT_EQ(*log.titles, std::vector<QString>{"Page"});
    EXPECT_EQ(log.runs[2].title, 0);
    EXPECT_FALSE(log.runs[1].title.has_value());

    // A stretch that adds no second changes nothing, not even the lists.
    const ScreenTimeDayLog before = log;
    log.appendRun(QStringLiteral("app:new"), 18, 18, active, QStringLiteral("New title"));
    EXPECT_EQ(log, before);
}

// A run as the lap tests compare it.
struct LappedRun {
    qint64 start;
    qint64 end;
    bool clockBack = false;
    bool operator==(const LappedRun&) const = default;
};
void PrintTo(const LappedRun& run, std::ostream* os) {
    *os << "[" << run.start << ", " << run.end << ")" << (run.clockBack ? " after the clock went back" : "");
}
std::vector<LappedRun> lappedRuns(const ScreenTimeDayLog& log) {
    std::vector<LappedRun> runs;
    for (const ScreenTimeRun& run : log.runs) {
        runs.push_back({run.start, run.end, run.clockBack});
    }
    return runs;
}

// Positions are the local clock's. Where it went back, what follows is new time in a lap of its own; what reaches
// back into the last run but goes past its end was booked already.
TEST(ScreenTimeDayLogTest, TimeAfterTheClockWentBackIsKeptAndNoSecondIsCountedTwice) {
    constexpr qint64 kTen = 10 * 3600;
    constexpr qint64 kDay = ScreenTimeDayLog::kLongestDaySeconds;
    const struct {
        const char* name;
        ScreenTimeDayLog log;
        std::vector<LappedRun> runs;
        qint64 total;
    } cases[] = {
        {"forward", append({{"app:a", kTen, kTen + 5, active}, {"app:a", kTen + 5, kTen + 10, active}}), {{kTen, kTen + 10}}, 10},
        {"the first sample after a restart reaches back",
         append({{"app:a", kTen, kTen + 10, active}, {"app:a", kTen + 8, kTen + 13, active}}),
         {{kTen, kTen + 13}},
         13},
        {"an hour west",
         append({{"app:a", kTen, kTen + 20, active},
                 {"app:a", kTen - 3580, kTen - 3575, active},
                 {"app:a", kTen - 3575, kTen - 3570, active}}),
         {{kTen, kTen + 20}, {kTen - 3580, kTen - 3570, true}},
         30},
        {"back to just where the last run ended",
         append({{"app:a", 100, 110, active}, {"app:b", 105, 110, active}}),
         {{100, 110}, {105, 110, true}},
         15},
        {"back twice",
         append({{"app:a", 100, 200, active}, {"app:b", 50, 60, active}, {"app:b", 60, 70, active}, {"app:a", 40, 45, active}}),
         {{100, 200}, {50, 70, true}, {40, 45, true}},
         125},
        {"a lap goes on past the laps before it",
         append({{"app:a", 100, 200, notMeasured}, {"app:a", 150, 160, notMeasured}, {"app:a", 160, 300, notMeasured}}),
         {{100, 200}, {150, 300, true}},
         250},
        {"laps add up to a day at most",
         append({{"app:a", 50000, kDay, notMeasured}, {"app:b", 0, 60000, notMeasured}, {"app:b", 60000, 60005, notMeasured}}),
         {{50000, kDay}, {0, 50000, true}},
         kDay},
        {"a full day takes no more", append({{"app:a", 0, kDay, notMeasured}, {"app:b", 0, 10, active}}), {{0, kDay}}, kDay},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lappedRuns(c.log), c.runs) << c.name;
        EXPECT_EQ(c.log.recordedSeconds(), c.total) << c.name;
        // Laps are stored as they are and read back unchanged.
        ScreenTimeDayLog::Repairs repairs;
        EXPECT_EQ(ScreenTimeDayLog::fromJson(c.log.toJson(), nullptr, &repairs), c.log) << c.name;
        EXPECT_FALSE(repairs.any()) << c.name;
    }
    EXPECT_EQ(append({{"app:a", 100, 200, active}, {"app:b", 0, 10, active}}).keys, (std::vector<QString>{"app:a", "app:b"}));
    EXPECT_EQ(append({{"app:a", 0, kDay, notMeasured}, {"app:b", 0, 10, active}}).keys, std::vector<QString>{"app:a"})
        << "nothing booked, nothing listed";
}

// What no day can hold, whatever wrote it: seconds held twice within a lap, or more than a day's time in all.
TEST(ScreenTimeDayLogTest, ReadingADayRepairsWhatNoDayCanHold) {
    auto runsText = [](std::initializer_list<const char*> runs) {
        QByteArray text = R"({"day":"2024-05-06","keys":["app:a"],"runs":[)";
        bool first = true;
        for (const char* run : runs) {
            text += (first ? "" : ",") + QByteArray(run);
            first = false;
        }
        return text + "]}";
    };
    const struct {
        const char* name;
        QByteArray text;
        std::vector<LappedRun> runs;
        ScreenTimeDayLog::Repairs repairs;
    } cases[] = {
        {"runs overlap",
         runsText(
             {R"({"start":0,"end":3600,"key":0})", R"({"start":1800,"end":5400,"key":0})", R"({"start":100,"end":200,"key":0})"}),
         {{0, 3600}, {3600, 5400}},
         {0, 2, 0}},
        {"apart but out of order",
         runsText({R"({"start":500,"end":600,"key":0})", R"({"start":0,"end":100,"key":0})"}),
         {{0, 100}, {500, 600}},
         {}},
        {"laps overlap each other",
         runsText({R"({"start":100,"end":200,"key":0})", R"({"start":150,"end":160,"key":0,"clockBack":true})"}),
         {{100, 200}, {150, 160, true}},
         {}},
        {"a lap overlaps itself",
         runsText({R"({"start":100,"end":200,"key":0})", R"({"start":50,"end":100,"key":0,"clockBack":true})",
                   R"({"start":80,"end":120,"key":0})"}),
         {{100, 200}, {50, 100, true}, {100, 120}},
         {0, 1, 0}},
        {"laps past a day",
         runsText({R"({"start":0,"end":90000,"key":0})", R"({"start":0,"end":100,"key":0,"clockBack":true})"}),
         {{0, 90000}},
         {0, 0, 1}},
        {"only true marks a lap",
         runsText({R"({"start":100,"end":200,"key":0})", R"({"start":150,"end":160,"key":0,"clockBack":1})"}),
         {{100, 200}},
         {0, 1, 0}},
        {"the first run opens no lap", runsText({R"({"start":100,"end":200,"key":0,"clockBack":true})"}), {{100, 200}}, {}},
    };
    for (const auto& c : cases) {
        ScreenTimeDayLog::Repairs repairs;
        const auto log = ScreenTimeDayLog::fromJson(*json::parseObject(c.text), nullptr, &repairs);
        ASSERT_TRUE(log.has_value()) << c.name;
        EXPECT_EQ(lappedRuns(*log), c.runs) << c.name;
        EXPECT_EQ(repairs.overlapping, c.repairs.overlapping) << c.name;
        EXPECT_EQ(repairs.beyondDayLength, c.repairs.beyondDayLength) << c.name;
        EXPECT_EQ(ScreenTimeDayLog::fromJson(log->toJson()), log) << c.name << ": repaired once for good";
    }

    // The same day written fourteen times over reads as one day, and a cut run no longer claims its input.
    const auto day = ScreenTimeDayLog::fromJson(*json::parseObject(runsText(
        {R"({"start":0,"end":10,"key":0,"input":[10,0,0,0,0]})", R"({"start":0,"end":86400,"key":0,"input":[0,86400,0,0,0]})",
         R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})",
         R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})",
         R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})",
         R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})", R"({"start":0,"end":86400,"key":0})"})));
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->recordedSeconds(), 86400);
    EXPECT_EQ(day->runs.front().input, inputOf(typing, 10));
    ASSERT_EQ(day->runs.size(), 2u);
    EXPECT_FALSE(day->runs[1].input.has_value());
}

TEST(ScreenTimeDayLogTest, ExtensionTestAndAddingInput) {
    const struct {
        const char* name;
        qint64 start;
        qint64 end;
        std::optional<ScreenTimeInput> input;
        qint64 newEnd;
        int inputClass;
        bool expected;
    } cases[] = {
        {"unmeasured always", 0, 500, std::nullopt, 900, notMeasured, true},
        {"within 300", 0, 100, inputOf(active, 100), 300, active, true},
        {"past 300", 0, 100, inputOf(active, 100), 301, active, false},
        {"passive onto passive", 0, 100, inputOf(passive, 100), 105, passive, true},
        {"passive onto active", 0, 100, inputOf(active, 100), 105, passive, false},
        {"passive onto a run without input", 0, 100, std::nullopt, 105, passive, false},
        {"active onto a run without input", 0, 100, std::nullopt, 105, active, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenTimeRun::canExtend(c.start, c.end, c.input, c.newEnd, c.inputClass), c.expected) << c.name;
    }
    ScreenTimeRun run;
    run.addInput(pointer, 4);
    run.addInput(pointer, -9);
    EXPECT_EQ(run.input, inputOf(pointer, 4));
}

TEST(ScreenTimeDayLogTest, JsonKeepsEveryFieldAndLeavesOutAbsentOnes) {
    const ScreenTimeDayLog log = append({{"site:a", 0, 5, typing, "T"}, {"app:b", 5, 10, notMeasured}});
    const QByteArray bytes = json::compact(log.toJson());
    EXPECT_EQ(
        bytes,
        R"({"day":"2024-05-06","keys":["site:a","app:b"],"runs":[{"end":5,"input":[5,0,0,0,0],"key":0,"start":0,"title":0},)"
        R"({"end":10,"key":1,"start":5}],"titles":["T"]})");
    EXPECT_EQ(ScreenTimeDayLog::fromJson(*json::parseObject(bytes)), log);
    EXPECT_FALSE(json::compact(ScreenTimeDayLog::empty("2024-05-06").toJson()).contains("titles"));

    const struct {
        const char* name;
        const char* text;
        bool readable;
    } cases[] = {
        {"missing runs", R"({"day":"2024-05-06","keys":[]})", false},
        {"run without start", R"({"day":"2024-05-06","keys":["app:a"],"runs":[{"end":5,"key":0}]})", false},
        {"fractional second", R"({"day":"2024-05-06","keys":["app:a"],"runs":[{"start":0.5,"end":5,"key":0}]})", false},
        {"key not text", R"({"day":"2024-05-06","keys":[3],"runs":[]})", false},
        {"keys in any order", R"({"runs":[],"keys":[],"day":"2024-05-06"})", true},
        {"escaped slash", R"({"day":"2024-05-06","keys":["site:youtube.com\/@chan"],"runs":[]})", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenTimeDayLog::fromJson(*json::parseObject(c.text)).has_value(), c.readable) << c.name;
    }
    // An input list of another length cannot be extended safely: the run is kept without input.
    const auto odd = ScreenTimeDayLog::fromJson(
        *json::parseObject(R"({"day":"2024-05-06","keys":["app:a"],"runs":[{"start":0,"end":5,"key":0,"input":[1,2,3]}]})"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_FALSE(odd->runs[0].input.has_value());
}

TEST(ScreenTimeItemTest, KeysReadBack) {
    EXPECT_EQ(ScreenTimeItem::fromKey("app:com.apple.Safari"), ScreenTimeItem::app("com.apple.Safari"));
    EXPECT_EQ(ScreenTimeItem::fromKey("site:youtube.com/@chan"), ScreenTimeItem::site("youtube.com/@chan"));
    EXPECT_EQ(ScreenTimeItem::fromKey("app:"), ScreenTimeItem::app(""));
    EXPECT_EQ(ScreenTimeItem::fromKey("web:example.com"), std::nullopt);
    EXPECT_EQ(ScreenTimeItem::site("example.com").key(), "site:example.com");
    EXPECT_NE(ScreenTimeItem::app("x"), ScreenTimeItem::site("x"));
    EXPECT_NE(std::hash<ScreenTimeItem>{}(ScreenTimeItem::app("x")), std::hash<ScreenTimeItem>{}(ScreenTimeItem::site("x")));
}

}  // namespace
}  // namespace plumloft
