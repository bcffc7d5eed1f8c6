#include "shared-core/schedule_interval.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

#include "platform/foundation/calendar.h"
#include "platform/foundation/uuid.h"
#include "shared-core/schedule_bucket.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

struct ContainsCase {
    const char* what;
    ScheduleInterval interval;
    int day;  // of March 2026; the 2nd is a Monday
    int hour;
    int minute;
    bool inside;
};

TEST(ScheduleIntervalTest, ContainsTakesStartInEndOutAndOvernightMorningsFromTheDayBefore) {
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    const auto nineToFive = testWindow(540, 1020, DayFlags::monday);
    const auto mondayNight = testWindow(1320, 360, DayFlags::monday);
    const auto saturdayNight = testWindow(1320, 360, DayFlags::saturday);
    const ContainsCase cases[] = {
        {"start minute", nineToFive, 2, 9, 0, true},
        {"last minute", nineToFive, 2, 16, 59, true},
        {"end minute", nineToFive, 2, 17, 0, false},
        {"other day", nineToFive, 3, 10, 0, false},
        {"evening part", mondayNight, 2, 23, 30, true},
        {"morning part next day", mondayNight, 3, 5, 59, true},
        {"overnight end", mondayNight, 3, 6, 0, false},
        {"evening of an unlisted day", mondayNight, 3, 22, 30, false},
        {"morning of the listed day", mondayNight, 2, 5, 0, false},
        {"sunday morning belongs to saturday", saturdayNight, 8, 1, 0, true},
        {"saturday morning belongs to friday", saturdayNight, 7, 1, 0, false},
        {"empty window", testWindow(600, 600, DayFlags::everyDay), 2, 10, 0, false},
        {"all day at midnight", ScheduleInterval::allDay(), 2, 0, 0, true},
        {"all day at 23:59", ScheduleInterval::allDay(), 8, 23, 59, true},
        {"no days", testWindow(0, 1440, DayFlags()), 2, 12, 0, false},
    };
    for (const auto& c : cases) {
        const Date moment = calendar.date(2026, 3, c.day, c.hour, c.minute).value();
        EXPECT_EQ(c.interval.contains(moment, calendar), c.inside) << c.what;
    }
}

TEST(ScheduleIntervalTest, ContainsReadsWallClockTimeOnDaylightSavingDays) {
    // Berlin skips 02:00-03:00 on Sunday 2026-03-29; New York repeats 01:00-02:00 on Sunday 2026-11-01.
    const Calendar berlin{QTimeZone("Europe/Berlin")};
    const auto earlySunday = testWindow(60, 240, DayFlags::sunday);
    EXPECT_TRUE(earlySunday.contains(berlin.date(2026, 3, 29, 1, 30).value(), berlin));
    EXPECT_TRUE(earlySunday.contains(berlin.date(2026, 3, 29, 3, 59).value(), berlin));
    EXPECT_FALSE(earlySunday.contains(berlin.date(2026, 3, 29, 4, 0).value(), berlin));
    const auto saturdayNight = testWindow(1380, 300, DayFlags::saturday);
    EXPECT_TRUE(saturdayNight.contains(berlin.date(2026, 3, 29, 4, 59).value(), berlin));
    EXPECT_FALSE(saturdayNight.contains(berlin.date(2026, 3, 29, 5, 0).value(), berlin));

    const Calendar newYork{QTimeZone("America/New_York")};
    const auto repeatedHour = testWindow(60, 120, DayFlags::sunday);
    const Calendar utc{QTimeZone::utc()};
    // 05:30 UTC is 01:30 EDT and 06:30 UTC is 01:30 EST: both lie in the window.
    EXPECT_TRUE(repeatedHour.contains(utc.date(2026, 11, 1, 5, 30).value(), newYork));
    EXPECT_TRUE(repeatedHour.contains(utc.date(2026, 11, 1, 6, 30).value(), newYork));
    EXPECT_FALSE(repeatedHour.contains(utc.date(2026, 11, 1, 7, 0).value(), newYork));
}

TEST(ScheduleIntervalTest, NewWindowsCarryTheirKindsSpanAndAFreshUpperCaseId) {
    struct Case {
        ScheduleKind kind;
        int start;
        int end;
    };
    for (const Case& c : {Case{ScheduleKind::limited, 480, 1200}, Case{ScheduleKind::strict, 1320, 480},
                          Case{ScheduleKind::breakTime, 720, 780}}) {
        const auto interval = ScheduleInterval::defaultInterval(c.kind);
        EXPECT_EQ(interval.startMinute, c.start);
        EXPECT_EQ(interval.endMinute, c.end);
        EXPECT_EQ(interval.days, DayFlags::everyDay);
        EXPECT_EQ(interval.label, QStringLiteral("Custom"));
        EXPECT_EQ(interval.iconName, QStringLiteral("clock"));
        EXPECT_EQ(interval.extra, std::nullopt);
        ASSERT_TRUE(uuidFromString(interval.id).has_value());
        EXPECT_EQ(interval.id, interval.id.toUpper());
    }
    const auto first = ScheduleInterval::allDay();
    const auto second = ScheduleInterval::allDay();
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.startMinute, 0);
    EXPECT_EQ(first.endMinute, 1440);
    EXPECT_EQ(first.iconName, std::nullopt);
    EXPECT_EQ(first.copy(second.id), second);
    const auto labelled = ScheduleInterval::allDay(QStringLiteral("All the time"));
    EXPECT_EQ(labelled.label, QStringLiteral("All the time"));
    EXPECT_EQ(labelled.copy(first.id, QStringLiteral("Custom")), first);
}

TEST(ScheduleIntervalTest, CopyKeepsClearsOrSetsTheIcon) {
    auto original = ScheduleInterval::defaultInterval(ScheduleKind::strict);
    original.extra = std::map<QString, QString>{{QStringLiteral("k"), QStringLiteral("v")}};

    const auto kept = original.copy(QStringLiteral("X"), QStringLiteral("Sleep"));
    EXPECT_EQ(kept.id, QStringLiteral("X"));
    EXPECT_EQ(kept.label, QStringLiteral("Sleep"));
    EXPECT_EQ(kept.iconName, QStringLiteral("clock"));
    EXPECT_EQ(kept.extra, original.extra);
    EXPECT_EQ(kept.startMinute, original.startMinute);

    const auto cleared = original.copy(std::nullopt, std::nullopt, std::make_optional(std::optional<QString>()));
    EXPECT_EQ(cleared.iconName, std::nullopt);
    EXPECT_EQ(cleared.id, original.id);

    const auto set =
        original.copy(std::nullopt, std::nullopt, std::make_optional<std::optional<QString>>(QStringLiteral("moon")));
    EXPECT_EQ(set.iconName, QStringLiteral("moon"));
    EXPECT_EQ(original.copy(), original);
}

TEST(ScheduleIntervalTest, EqualityComparesEveryField) {
    const auto base = testWindow(540, 1020, DayFlags::weekdays);
    auto withExtra = base;
    withExtra.extra = std::map<QString, QString>{};
    EXPECT_NE(base, withExtra) << "absent and empty extra differ";
    auto otherExtra = base;
    otherExtra.extra = std::map<QString, QString>{{QStringLiteral("a"), QStringLiteral("b")}};
    EXPECT_NE(withExtra, otherExtra);
    auto withIcon = base;
    withIcon.iconName = QString();
    EXPECT_NE(base, withIcon);
    auto otherDays = base;
    otherDays.days = DayFlags::everyDay;
    EXPECT_NE(base, otherDays);
    EXPECT_EQ(base, testWindow(540, 1020, DayFlags::weekdays));
}

QJsonObject parse(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(ScheduleIntervalTest, JsonRoundTripsWithTheStoredKeysAndOmitsAbsentOptionals) {
    const QJsonObject minimal = parse(R"({"id":"A","startMinute":1320,"endMinute":360,"days":65,"label":"Night"})");
    const auto decoded = ScheduleInterval::fromJson(minimal);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (ScheduleInterval{QStringLiteral("A"), 1320, 360, DayFlags(uint8_t{65}), QStringLiteral("Night"),
                                          std::nullopt, std::nullopt}));
    EXPECT_EQ(decoded->toJson(), minimal);

    const QJsonObject full = parse(
        R"({"id":"B","startMinute":0,"endMinute":1440,"days":127,"label":"Custom","iconName":"clock","extra":{"k":"v"},"unknown":1})");
    const auto decodedFull = ScheduleInterval::fromJson(full);
    ASSERT_TRUE(decodedFull.has_value());
    EXPECT_EQ(decodedFull->iconName, QStringLiteral("clock"));
    EXPECT_EQ(decodedFull->extra, (std::map<QString, QString>{{QStringLiteral("k"), QStringLiteral("v")}}));
    QJsonObject expected = full;
    expected.remove(QStringLiteral("unknown"));
    EXPECT_EQ(decodedFull->toJson(), expected);

    const auto nulls = ScheduleInterval::fromJson(
        parse(R"({"id":"C","startMinute":1,"endMinute":2,"days":1,"label":"x","iconName":null,"extra":null})"));
    ASSERT_TRUE(nulls.has_value());
    EXPECT_EQ(nulls->iconName, std::nullopt);
    EXPECT_EQ(nulls->extra, std::nullopt);
}

TEST(ScheduleIntervalTest, JsonDecodingFailsOnMissingOrUnfittingFieldsWithoutRepair) {
    const char* bad[] = {
        R"({"startMinute":1,"endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":1,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":1,"endMinute":2,"label":"x"})",
        R"({"id":"A","startMinute":1,"endMinute":2,"days":1})",
        R"({"id":"A","startMinute":1,"endMinute":2,"days":1,"label":null})",
        R"({"id":"A","startMinute":65536,"endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":-1,"endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":1.5,"endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":1,"endMinute":2,"days":256,"label":"x"})",
        R"({"id":7,"startMinute":1,"endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":"1","endMinute":2,"days":1,"label":"x"})",
        R"({"id":"A","startMinute":1,"endMinute":2,"days":1,"label":"x","iconName":3})",
        R"({"id":"A","startMinute":1,"endMinute":2,"days":1,"label":"x","extra":{"k":1}})",
    };
    for (const char* text : bad) {
        QString error;
        EXPECT_EQ(ScheduleInterval::fromJson(parse(text), &error), std::nullopt) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Out-of-day minutes that fit the field are carried, not clamped.
    const auto wide = ScheduleInterval::fromJson(parse(R"({"id":"A","startMinute":65535,"endMinute":0,"days":0,"label":""})"));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->startMinute, 65535);
}

TEST(ScheduleBucketTest, JsonRoundTripAndStrictKinds) {
    const QJsonObject object =
        parse(R"({"kind":"breakTime","intervals":[{"id":"A","startMinute":720,"endMinute":780,"days":127,"label":"Lunch"}]})");
    const auto bucket = ScheduleBucket::fromJson(object);
    ASSERT_TRUE(bucket.has_value());
    EXPECT_EQ(bucket->kind, ScheduleKind::breakTime);
    ASSERT_EQ(bucket->intervals.size(), 1u);
    EXPECT_EQ(bucket->toJson(), object);

    const char* bad[] = {
        R"({"kind":"Strict","intervals":[]})",
        R"({"kind":"break","intervals":[]})",
        R"({"intervals":[]})",
        R"({"kind":"strict"})",
        R"({"kind":"strict","intervals":{}})",
        R"({"kind":"strict","intervals":[{"id":"A"}]})",
    };
    for (const char* text : bad) {
        QString error;
        EXPECT_EQ(ScheduleBucket::fromJson(parse(text), &error), std::nullopt) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(ScheduleBucketTest, ListRoundTripKeepsOrderAndFailsWhole) {
    const std::vector<ScheduleBucket> buckets{
        {ScheduleKind::strict, {testWindow(1320, 360, DayFlags::weekdays)}},
        {ScheduleKind::limited, {}},
        {ScheduleKind::limited, {testWindow(0, 1440, DayFlags::everyDay), testWindow(1, 2, DayFlags::sunday)}},
    };
    const QJsonArray json = ScheduleBucket::listToJson(buckets);
    EXPECT_EQ(ScheduleBucket::listFromJson(json), buckets);
    QJsonArray broken = json;
    broken.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("other")}, {QStringLiteral("intervals"), QJsonArray()}});
    EXPECT_EQ(ScheduleBucket::listFromJson(broken), std::nullopt);

    auto reordered = buckets;
    std::swap(reordered[2].intervals[0], reordered[2].intervals[1]);
    EXPECT_NE(reordered, buckets) << "bucket equality is ordered";
}

}  // namespace
}  // namespace plumloft
