#include "shared-core/daily_pulse_core.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>
#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace Core = DailyPulseCore;

const Calendar kBerlinZone(QTimeZone("Europe/Berlin"));

// 2024-03-20 09:30 in Berlin.
Date berlinMorning() {
    return *kBerlinZone.date(2024, 3, 20, 9, 30, 0);
}

DailyPulseInputs inputs() {
    return {berlinMorning(), kBerlinZone, "Europe/Berlin", {}, {}, {}, std::nullopt, std::nullopt};
}

std::vector<QString> days(const std::vector<DailyPulseRecord>& records) {
    std::vector<QString> out;
    for (const auto& record : records) {
        out.push_back(record.day);
    }
    return out;
}

TEST(DailyPulseCoreTest, SevenPlainRecordsOldestFirst) {
    const auto records = Core::pendingRecords(inputs());
    EXPECT_EQ(days(records), (std::vector<QString>{"2024-03-13", "2024-03-14", "2024-03-15", "2024-03-16", "2024-03-17",
                                                   "2024-03-18", "2024-03-19"}));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].intProperties,
                  (std::map<QString, qint64>{
                      {"schema", 1}, {"sent_lag_days", 7 - static_cast<qint64>(i)}, {"active", 0}, {"app_foregrounded", 0}}));
        EXPECT_EQ(records[i].stringProperties, (std::map<QString, QString>{{"date", records[i].day}, {"tz", "Europe/Berlin"}}));
    }
    EXPECT_EQ(records[0].occurredAt, *kBerlinZone.date(2024, 3, 13, 12, 0, 0));
}

TEST(DailyPulseCoreTest, StartDayAndSentDaysChooseTheDays) {
    auto in = inputs();
    in.pulseStartDay = "2024-03-17";
    in.sentDays = {"2024-03-18"};
    EXPECT_EQ(days(Core::pendingRecords(in)), (std::vector<QString>{"2024-03-17", "2024-03-19"}));
    in.pulseStartDay = "2024-03-20";
    EXPECT_TRUE(Core::pendingRecords(in).empty());
}

TEST(DailyPulseCoreTest, MarksSnapshotsAndTenure) {
    auto in = inputs();
    in.marks = {{"w_kivo", {{"2024-03-19", 2}}},
                {"x_social", {{"2024-03-19", 1}}},
                {"e_seal", {{"2024-03-19", 0}, {"2024-03-18", 3}}},
                {"app_foreground", {{"2024-03-19", 5}}}};
    DailyPulseStateSnapshot early;
    early.configured = {{"groups", 2}, {"negative", -1}};
    early.sampledDay = "2024-03-10";
    DailyPulseStateSnapshot later;
    later.configured = {{"groups", 3}};
    later.sealMethod = "timer";
    later.pauseSecondsMin = 5;
    later.sampledDay = "2024-03-21";  // sampled two days after the 19th
    in.snapshots = {{"2024-03-01", early}, {"2024-03-19", later}};
    in.installDay = "2024-03-18";
    const auto records = Core::pendingRecords(in);
    ASSERT_EQ(records.size(), 7u);

    const auto& nineteenth = records[6];
    EXPECT_EQ(nineteenth.intProperties, (std::map<QString, qint64>{{"schema", 1},
                                                                   {"sent_lag_days", 1},
                                                                   {"w_kivo", 2},
                                                                   {"x_social", 1},
                                                                   {"active", 0},
                                                                   {"app_foregrounded", 1},
                                                                   {"c_groups", 3},
                                                                   {"state_age_days", 2},
                                                                   {"pause_seconds_min", 5},
                                                                   {"tenure_days", 1}}));
    EXPECT_EQ(nineteenth.stringProperties.at("seal_method"), "timer");

    const auto& eighteenth = records[5];
    EXPECT_EQ(eighteenth.intProperties.at("e_seal"), 3);
    EXPECT_EQ(eighteenth.intProperties.at("active"), 1);
    EXPECT_EQ(eighteenth.intProperties.at("c_negative"), -1);  // the earlier snapshot, values as they are
    EXPECT_EQ(eighteenth.intProperties.at("state_age_days"), 8);
    EXPECT_EQ(eighteenth.intProperties.at("tenure_days"), 0);
    EXPECT_EQ(records[4].intProperties.count("tenure_days"), 0u);  // before the install day
}

TEST(DailyPulseCoreTest, SnapshotChoice) {
    DailyPulseStateSnapshot a;
    a.sampledDay = "a";
    DailyPulseStateSnapshot b;
    b.sampledDay = "b";
    const std::map<QString, DailyPulseStateSnapshot> both = {{"2024-03-05", a}, {"2024-03-10", b}};
    EXPECT_EQ(Core::snapshotForDay("2024-03-12", both)->sampledDay, "b");
    EXPECT_EQ(Core::snapshotForDay("2024-03-10", both)->sampledDay, "b");
    EXPECT_EQ(Core::snapshotForDay("2024-03-07", both)->sampledDay, "a");
    EXPECT_EQ(Core::snapshotForDay("2024-03-01", both)->sampledDay, "a");
    EXPECT_FALSE(Core::snapshotForDay("2024-03-01", {}).has_value());
}

TEST(DailyPulseCoreTest, DaysAreCutInTheCalendarsZone) {
    // 23:30 UTC on the 19th is already the 20th in Berlin.
    const Date lateEvening =
        Date::fromSecondsSince1970(QDateTime(QDate(2024, 3, 19), QTime(23, 30), QTimeZone::utc()).toSecsSinceEpoch());
    EXPECT_EQ(Core::dayKey(lateEvening, kBerlinZone), "2024-03-20");
    EXPECT_EQ(Core::dayKey(lateEvening, Calendar(QTimeZone::utc())), "2024-03-19");
    auto in = inputs();
    in.timeZoneIdentifier = "Asia/Tokyo";
    EXPECT_EQ(Core::pendingRecords(in).front().stringProperties.at("tz"), "Asia/Tokyo");
}

TEST(DailyPulseCoreTest, DayKeyArithmetic) {
    EXPECT_EQ(Core::parseDayKey("2024-03-20"), (Core::DayComponents{2024, 3, 20}));
    EXPECT_EQ(Core::parseDayKey("2024--3-+7"), (Core::DayComponents{2024, 3, 7}));
    for (const char* bad : {"2024-03", "2024-03-20-1", "2024-0x-01", "2024-03- 1", ""}) {
        EXPECT_FALSE(Core::parseDayKey(bad).has_value()) << bad;
    }
    // The calendar normalises months and days out of range.
    EXPECT_EQ(Core::noonOfDay("2024-13-01", kBerlinZone), kBerlinZone.date(2025, 1, 1, 12, 0, 0));
    EXPECT_EQ(Core::noonOfDay("2024-03-00", kBerlinZone), kBerlinZone.date(2024, 2, 29, 12, 0, 0));
    // Across the spring change of clocks a day is still one day.
    EXPECT_EQ(Core::dayKeyBefore("2024-04-01", 7, kBerlinZone), QString("2024-03-25"));
    EXPECT_EQ(Core::dayDistance("2024-03-30", "2024-04-01", kBerlinZone), 2);
    EXPECT_EQ(Core::dayDistance("2024-04-01", "2024-03-30", kBerlinZone), -2);
    EXPECT_EQ(Core::dayDistance("bad", "2024-03-30", kBerlinZone), std::nullopt);
    EXPECT_EQ(Core::markKey(PulseFeature::blockingPause, PulseTier::working), "w_blocking_pause");
    EXPECT_EQ(Core::markKey(PulseFeature::kivo, PulseTier::engaged), "e_kivo");
}

TEST(DailyPulseCoreTest, StartDayAndMarkBookkeeping) {
    const QString today = "2024-03-20";
    EXPECT_EQ(Core::startDay({{"w_kivo", {{"2024-03-10", 1}}}, {"app_foreground", {{"2024-03-16", 1}}}}, today, kBerlinZone),
              "2024-03-13");
    EXPECT_EQ(Core::startDay({{"w_kivo", {{"2024-03-18", 1}}}}, today, kBerlinZone), "2024-03-18");
    EXPECT_EQ(Core::startDay({{"w_kivo", {{"2024-03-25", 1}}}}, today, kBerlinZone), today);
    EXPECT_EQ(Core::startDay({}, today, kBerlinZone), today);

    const std::map<QString, qint64> old = {{"2024-02-09", 4}, {"2024-02-14", 1}, {"2024-02-15", 2}};
    EXPECT_EQ(Core::pruneMarks(old, today, kBerlinZone), (std::map<QString, qint64>{{"2024-02-14", 1}, {"2024-02-15", 2}}));
    EXPECT_EQ(Core::bumpMark(old, "2024-03-20", today, kBerlinZone),
              (std::map<QString, qint64>{{"2024-02-14", 1}, {"2024-02-15", 2}, {"2024-03-20", 1}}));
    // A day older than the cutoff is still recorded; it leaves at the next prune.
    EXPECT_EQ(Core::bumpMark({}, "2024-01-01", today, kBerlinZone), (std::map<QString, qint64>{{"2024-01-01", 1}}));
    const qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(Core::bumpMark({{today, max}}, today, today, kBerlinZone).at(today), max);
}

TEST(DailyPulseStateSnapshotTest, JsonRules) {
    const auto decode = [](const char* text, QString* error = nullptr) {
        return DailyPulseStateSnapshot::fromJson(QJsonDocument::fromJson(text).object(), error);
    };
    const auto minimal = decode(R"({"configured":{},"sampledDay":"2024-03-01","pauseSecondsMin":null})");
    ASSERT_TRUE(minimal);
    EXPECT_TRUE(minimal->configured.empty());
    EXPECT_FALSE(minimal->pauseSecondsMin.has_value());
    EXPECT_EQ(minimal->toJson().serialized().value(), QByteArray(R"({"configured":{},"sampledDay":"2024-03-01"})"));
    EXPECT_FALSE(decode(R"({"configured":{}})"));
    EXPECT_FALSE(decode(R"({"configured":{"a":"1"},"sampledDay":"x"})"));
    EXPECT_FALSE(decode(R"({"configured":{},"sampledDay":"x","obVariant":3})"));

    DailyPulseStateSnapshot full{{{"a", 1}}, "timer", "B", 1, 2, "2024-03-01", 7};
    EXPECT_EQ(DailyPulseStateSnapshot::fromJson(full.toJson().toQJsonValue().toObject()), full);

    EXPECT_EQ(pulseFeatureFromRawValue("seal"), PulseFeature::seal);
    EXPECT_EQ(pulseFeatureFromRawValue("Seal"), std::nullopt);
    EXPECT_EQ(pulseFeatureFromRawValue("blocking-pause"), std::nullopt);
    EXPECT_EQ(allPulseTiers(),
              (std::vector<PulseTier>{PulseTier::configured, PulseTier::working, PulseTier::engaged, PulseTier::exited}));
    EXPECT_EQ(Core::markTiers(), (std::vector<PulseTier>{PulseTier::working, PulseTier::engaged, PulseTier::exited}));
}

}  // namespace
}  // namespace plumloft
