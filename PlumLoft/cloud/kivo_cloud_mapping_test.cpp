#include "PlumLoft/cloud/kivo_cloud_mapping.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cmath>

#include "PlumLoft/cloud/kivo_cloud_records.h"
#include "PlumLoft/cloud/kivo_document_fields.h"
#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::session;
using testing::testWindow;

QVariantMap documentMap(const char* json) {
    return kivofields::documentFields(QJsonDocument::fromJson(QByteArray(json)).object());
}

QVariantList intervalList(std::initializer_list<ScheduleInterval> intervals) {
    QVariantList list;
    for (const ScheduleInterval& interval : intervals) {
        list.append(kivofields::documentFields(interval.toJson()));
    }
    return list;
}

// A Kivo whose every pushed setting differs from makeKivo()'s.
Kivo ownersKivo() {
    Kivo kivo = makeKivo();
    kivo.name = QStringLiteral("Bedroom kivo");
    kivo.modeRaw = QStringLiteral("outside");
    kivo.radiusMeters = 4;
    kivo.awayScopeRaw = QStringLiteral("nearby");
    kivo.allowAllWebsites = true;
    kivo.isDisabled = true;
    kivo.disabledUntil = 1'800'000'000;
    kivo.blockBluetoothOffMode = QStringLiteral("disable");
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QStringLiteral("passcode");
    kivo.lockPasscode = QStringLiteral("0420");
    kivo.lockTimerSeconds = 300;
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(1320, 420, DayFlags::weekdays, "N")};
    kivo.breakIntervalsRaw = std::vector<ScheduleInterval>{testWindow(0, 60, DayFlags(), "R")};
    kivo.focusEnabledRaw = true;
    kivo.focusHoldsRaw = true;
    kivo.locationTypeRaw = QStringLiteral("bedroom");
    return kivo;
}

KivoCloudRecord recordOf(const Kivo& kivo, qint64 version) {
    KivoCloudRecord record;
    record.id = kivo.id;
    record.displayName = kivo.name;
    record.locationType = kivo.locationTypeRaw;
    record.settingsVersion = version;
    record.settings = cloudSettings(kivo);
    record.ownerUserIds = {QStringLiteral("U1")};
    record.memberUserIds = {QStringLiteral("U1")};
    return record;
}

class KivoCloudMappingTest : public testing::KivoTimeTest {};

TEST_F(KivoCloudMappingTest, TheSettingsABareKivoPushes) {
    EXPECT_EQ(cloudSettings(makeKivo()), documentMap(R"({
        "radius":{"mode":"inside","customRangeMeters":2.4},
        "control":{"isDisabled":false,"isDisabledUntil":0},
        "schedule":{"blockIntervals":[],"breakIntervals":[]}})"));
}

TEST_F(KivoCloudMappingTest, TheFocusOnlyMarkerStandsForFocusWithoutBlockWindows) {
    const QVariantMap marker = documentMap(R"({"id":"focus-only","startMinute":0,"endMinute":0,"days":0,"label":"Focus"})");
    Kivo kivo = makeKivo();
    kivo.focusEnabledRaw = true;
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(540, 600, DayFlags(), "Z")};
    kivo.breakIntervalsRaw = std::vector<ScheduleInterval>{testWindow(0, 60, DayFlags(), "R")};
    const QVariantMap schedule = cloudSettings(kivo).value(QStringLiteral("schedule")).toMap();
    EXPECT_EQ(schedule.value(QStringLiteral("blockIntervals")), QVariantList{marker});
    EXPECT_EQ(schedule.value(QStringLiteral("breakIntervals")), intervalList({testWindow(0, 60, DayFlags(), "R")}))
        << "breaks go unfiltered";
    EXPECT_EQ(cloudSettings(kivo).value(QStringLiteral("focus")), QVariantMap({{QStringLiteral("enabled"), true}}));

    kivo.focusEnabledRaw = false;
    EXPECT_EQ(cloudSettings(kivo).value(QStringLiteral("schedule")).toMap().value(QStringLiteral("blockIntervals")),
              QVariantList{});
}

TEST_F(KivoCloudMappingTest, AnOwnersSettingsArriveWholeOnAnotherComputer) {
    const Kivo owner = ownersKivo();
    const QVariantMap settings = cloudSettings(owner);
    EXPECT_FALSE(settings.value(QStringLiteral("control")).toMap().contains(QStringLiteral("lockEmergencyUnlockIndex")));
    EXPECT_FALSE(settings.contains(QStringLiteral("sharing")));

    Kivo member = makeKivo();
    EXPECT_TRUE(applyCloudRecord(member, recordOf(owner, 3)));
    EXPECT_TRUE(hasSameCloudSettings(member, owner));
    EXPECT_EQ(member.cloudSettingsVersion, 3);
    EXPECT_EQ(member.cloudDocId, owner.id);
    for (const auto& [field, equal] : std::vector<std::pair<const char*, bool>>{
             {"mode", member.modeRaw == owner.modeRaw},
             {"radius", member.radiusMeters == owner.radiusMeters},
             {"lock passcode", member.lockPasscode == owner.lockPasscode},
             {"break until", member.disabledUntil == owner.disabledUntil},
             {"block windows", member.blockIntervalsRaw == owner.blockIntervalsRaw},
             {"break windows", member.breakIntervalsRaw == owner.breakIntervalsRaw},
             {"focus holds", member.focusHoldsRaw == owner.focusHoldsRaw},
         }) {
        EXPECT_TRUE(equal) << field;
    }
    EXPECT_FALSE(applyCloudRecord(member, recordOf(owner, 3))) << "the same document again changes nothing";
}

TEST_F(KivoCloudMappingTest, OnlyANewerVersionBringsTheVersionedSections) {
    Kivo kivo = makeKivo();
    kivo.cloudDocId = kivo.id;
    kivo.cloudSettingsVersion = 4;
    Kivo remote = ownersKivo();
    remote.focusSession = session("S1", 1'700'000'000, 1'900'000'000);
    KivoCloudRecord record = recordOf(remote, 4);
    record.focusSession = remote.focusSession;

    EXPECT_TRUE(applyCloudRecord(kivo, record));
    EXPECT_EQ(kivo.name, QStringLiteral("Bedroom kivo"));
    EXPECT_EQ(kivo.locationTypeRaw, QStringLiteral("bedroom"));
    EXPECT_EQ(kivo.focusEnabledRaw, true);
    EXPECT_EQ(kivo.focusHoldsRaw, true);
    EXPECT_EQ(kivo.focusSession, remote.focusSession);
    EXPECT_EQ(kivo.radiusMeters, 2.4) << "the radius waits for a newer version";
    EXPECT_EQ(kivo.cloudSettingsVersion, 4);
    EXPECT_FALSE(applyCloudRecord(kivo, record));

    // A newer version counts as a change even when nothing differs, and is recorded.
    EXPECT_TRUE(applyCloudRecord(kivo, recordOf(kivo, 5)));
    EXPECT_EQ(kivo.cloudSettingsVersion, 5);
    EXPECT_TRUE(applyCloudRecord(kivo, recordOf(remote, 6)));
    EXPECT_EQ(kivo.radiusMeters, 4);
    EXPECT_EQ(kivo.modeRaw, QStringLiteral("outside"));
}

TEST_F(KivoCloudMappingTest, ControlValuesThatClearKeepOrSetEmpty) {
    Kivo kivo = makeKivo();
    kivo.disabledUntil = 1'800'000'000;
    kivo.lockTimerSeconds = 600;
    kivo.lockPasscode = QStringLiteral("1111");
    KivoCloudRecord record = recordOf(makeKivo(), 1);
    record.settings =
        documentMap(R"({"control":{"isDisabledUntil":0,"lockTimerSeconds":0,"lockPasscode":"","lockEmergencyUnlockIndex":3},
                                      "radius":{"mode":"","customRangeMeters":0},"sharing":{"publicMode":true}})");
    EXPECT_TRUE(applyCloudRecord(kivo, record));
    EXPECT_EQ(kivo.disabledUntil, std::nullopt);
    EXPECT_EQ(kivo.lockTimerSeconds, 600);
    EXPECT_EQ(kivo.lockPasscode, QString());
    EXPECT_EQ(kivo.lockEmergencyUnlockIndex, 3);
    EXPECT_EQ(kivo.modeRaw, QStringLiteral("inside"));
    EXPECT_EQ(kivo.radiusMeters, 2.4);
    EXPECT_EQ(kivo.publicMode, true);
}

TEST_F(KivoCloudMappingTest, TheMarkerTurnsFocusOnAndStaysOutOfTheWindows) {
    Kivo kivo = makeKivo();
    KivoCloudRecord record = recordOf(makeKivo(), 2);
    record.settings = documentMap(R"({"schedule":{"blockIntervals":[
        {"id":"focus-only","startMinute":0,"endMinute":0,"days":0,"label":"Focus"}],"breakIntervals":[]}})");
    EXPECT_TRUE(applyCloudRecord(kivo, record));
    EXPECT_EQ(kivo.focusEnabledRaw, true);
    EXPECT_EQ(kivo.blockIntervalsRaw, std::nullopt) << "an empty list after filtering equals the absent one";
}

TEST_F(KivoCloudMappingTest, UnreadableSettingsLeaveTheSettingsAndTheVersionAlone) {
    Kivo kivo = makeKivo();
    KivoCloudRecord record = recordOf(ownersKivo(), 9);
    record.settings->insert(QStringLiteral("control"), QVariantMap{{QStringLiteral("isDisabledUntil"), QStringLiteral("soon")}});
    record.status = KivoCloudStatus{1'700'000'000};
    EXPECT_TRUE(applyCloudRecord(kivo, record));
    EXPECT_EQ(kivo.name, QStringLiteral("Bedroom kivo"));
    EXPECT_EQ(kivo.streakStartDate, 1'700'000'000);
    EXPECT_EQ(kivo.cloudSettingsVersion, std::nullopt);
    EXPECT_EQ(kivo.modeRaw, QStringLiteral("inside"));

    record.status = KivoCloudStatus{0};
    EXPECT_FALSE(applyCloudRecord(kivo, record)) << "a status of 0 never clears the streak";
    EXPECT_EQ(kivo.streakStartDate, 1'700'000'000);
}

TEST_F(KivoCloudMappingTest, SameCloudSettingsLooksAtWhatAPushWouldWrite) {
    const Kivo kivo = ownersKivo();
    Kivo other = kivo;
    other.sites = {QStringLiteral("news.example")};
    other.lockEmergencyUnlockIndex = 2;
    other.focusLengthsRaw = std::vector<qint64>{10};
    EXPECT_TRUE(hasSameCloudSettings(kivo, other));
    for (const auto& edit : std::vector<std::function<void(Kivo&)>>{
             [](Kivo& k) { k.name = QStringLiteral("Other"); },
             [](Kivo& k) { k.locationTypeRaw.reset(); },
             [](Kivo& k) { k.radiusMeters = 4.5; },
             [](Kivo& k) { k.lockPasscode = QStringLiteral("9999"); },
             [](Kivo& k) { k.breakIntervalsRaw.reset(); },
         }) {
        Kivo changed = kivo;
        edit(changed);
        EXPECT_FALSE(hasSameCloudSettings(kivo, changed));
    }
}

TEST_F(KivoCloudMappingTest, AnUnwrittenStopOnThisComputerWinsOverTheCloudsRunningCopy) {
    Kivo kivo = makeKivo();
    const KivoFocusSession running = session("S1", 1'700'000'000, 1'700'003'000);
    kivo.focusSession = running;
    const auto stopped = kivo.stopFocusSession(QStringLiteral("S1"), Date::fromSecondsSince1970(1'700'001'000.7));
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->endedAt, 1'700'001'000);
    EXPECT_EQ(kivo.pendingFocusStop, stopped);
    EXPECT_EQ(kivo.focusSession, stopped);

    EXPECT_FALSE(kivo.applyCloudFocusSession(running)) << "the cloud has not seen the stop yet";
    EXPECT_EQ(kivo.focusSession, stopped);
    const KivoFocusSession next = session("S2", 1'700'005'000, 1'700'008'000);
    EXPECT_TRUE(kivo.applyCloudFocusSession(next));
    EXPECT_EQ(kivo.focusSession, next);
    EXPECT_TRUE(kivo.applyCloudFocusSession(std::nullopt));
    EXPECT_EQ(kivo.focusSession, std::nullopt);
}

TEST_F(KivoCloudMappingTest, OnlyARunningSessionStops) {
    Kivo kivo = makeKivo();
    kivo.focusSession = session("S1", 1000, 2000);
    const Kivo before = kivo;
    EXPECT_EQ(kivo.stopFocusSession(QStringLiteral("S2"), Date::fromSecondsSince1970(1500)), std::nullopt);
    EXPECT_EQ(kivo.stopFocusSession(QStringLiteral("S1"), Date::fromSecondsSince1970(2000)), std::nullopt) << "ran out";
    EXPECT_EQ(kivo, before);
    KivoFocusSession held = session("S3", 1000, 3000);
    EXPECT_TRUE(kivo.stopFocusSession(QStringLiteral("S3"), Date::fromSecondsSince1970(1500), held).has_value())
        << "the session the caller holds";
    held.endedAt = 1200;
    EXPECT_EQ(kivo.stopFocusSession(QStringLiteral("S3"), Date::fromSecondsSince1970(1500), held), std::nullopt);
}

TEST_F(KivoCloudMappingTest, FocusSessionCloudFields) {
    KivoFocusSession full = session("S1", 1'700'000'000, 1'700'001'500);
    full.endedAt = 1'700'000'600;
    full.unblocksAt = 1'700'009'000;
    EXPECT_EQ(focusSessionFromCloudFields(cloudFields(full)), full);
    EXPECT_EQ(cloudFields(session("S1", 1, 61)).size(), 8);

    struct Case {
        const char* name;
        const char* fields;
        std::optional<KivoFocusSession> expected;
    };
    KivoFocusSession derived = session("S", 1'000'000, 1'000'599);
    derived.lengthMinutes = 9;
    derived.startedBy.clear();
    derived.deviceId.clear();
    KivoFocusSession lenient = session("S", 1000, 2830);
    lenient.startedBy.clear();
    lenient.deviceId.clear();
    const Case cases[] = {
        {"length from the times, defaults", R"({"id":"S","startedAt":1000000,"endsAt":1000599})", derived},
        {"fractions cut, flags only as flags",
         R"({"id":"S","startedAt":1000.9,"endsAt":2830,"stopOnLeave":"false","endedAt":"x"})", lenient},
        {"no id", R"({"startedAt":1,"endsAt":2})", std::nullopt},
        {"empty id", R"({"id":"","startedAt":1,"endsAt":2})", std::nullopt},
        {"start as text", R"({"id":"S","startedAt":"1","endsAt":2})", std::nullopt},
        {"empty map", R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(focusSessionFromCloudFields(documentMap(c.fields)), c.expected) << c.name;
    }
    EXPECT_EQ(focusSessionFromCloudFields(std::nullopt), std::nullopt);
    const QVariantMap huge{
        {QStringLiteral("id"), QStringLiteral("S")}, {QStringLiteral("startedAt"), 1e300}, {QStringLiteral("endsAt"), 2}};
    EXPECT_EQ(focusSessionFromCloudFields(huge), std::nullopt);
    EXPECT_EQ(kivofields::cloudIntValue(std::nan("")), std::nullopt);
    EXPECT_EQ(kivofields::cloudIntValue(-2.7), -2);
    EXPECT_EQ(kivofields::cloudIntValue(true), std::nullopt);
}

}  // namespace
}  // namespace plumloft
