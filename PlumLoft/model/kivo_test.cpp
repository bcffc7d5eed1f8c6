#include "PlumLoft/model/kivo.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <cmath>

#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/foundation/json.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::session;
using testing::testWindow;

// Every field set, so a round trip shows each one is written and read.
Kivo fullKivo() {
    Kivo kivo = makeKivo();
    kivo.awayScopeRaw = QStringLiteral("nearby");
    kivo.isDisabled = true;
    kivo.apps = {BlockedAppInfo::make(QStringLiteral("file:///usr/share/applications/slack.desktop"), QStringLiteral("Slack"),
                                      QStringLiteral("slack.desktop"))};
    kivo.sites = {QStringLiteral("news.example")};
    kivo.cloudDocId = QStringLiteral("K1");
    kivo.cloudSettingsVersion = 7;
    kivo.isCloudOwner = false;
    kivo.blockBluetoothOffMode = QStringLiteral("alwaysLock");
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QStringLiteral("passcode");
    kivo.lockPasscode = QStringLiteral("0420");
    kivo.lockTimerSeconds = 900;
    kivo.lockEmergencyUnlockIndex = 2;
    kivo.streakStartDate = 1'700'000'000;
    kivo.focusSession = session("S1", 1'700'000'000, 1'700'001'500);
    kivo.focusSession->unblocksAt = 1'700'009'000;
    kivo.pendingFocusStop = session("S0", 1'690'000'000, 1'690'001'500);
    kivo.pendingFocusStop->endedAt = 1'690'000'600;
    kivo.focusEnabledRaw = true;
    kivo.focusHoldsRaw = false;
    kivo.focusLengthsRaw = std::vector<qint64>{15, 45};
    kivo.focusOfferOnArrival = true;
    kivo.focusStopOnLeave = false;
    kivo.focusStopOnHold = true;
    kivo.publicMode = true;
    kivo.loftPhoneMode = true;
    kivo.whitelistedAppsRaw = std::vector<BlockedAppInfo>{};
    kivo.allowAllWebsites = false;
    kivo.customWebsites = std::vector<QString>{QStringLiteral("docs.example")};
    kivo.allowedSitesLocal = std::vector<QString>{QStringLiteral("mail.example")};
    kivo.locationTypeRaw = QStringLiteral("workspace");
    kivo.disabledUntil = 1'700'003'600;
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(540, 1020, DayFlags::weekdays, "B")};
    kivo.breakIntervalsRaw = std::vector<ScheduleInterval>{testWindow(720, 780, DayFlags::everyDay, "R")};
    return kivo;
}

TEST(KivoJsonTest, EveryFieldSurvivesTheStoredForm) {
    const Kivo kivo = fullKivo();
    const QJsonObject json = kivo.toJson();
    EXPECT_EQ(json.size(), 36);
    EXPECT_EQ(Kivo::fromJson(json), kivo);
    // The list under "macKivos_v1" is the same records in an array.
    const QByteArray stored = encodeKivoList({kivo, makeKivo(QStringLiteral("K2"))});
    const auto decoded = decodeKivoList(stored);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (std::vector<Kivo>{kivo, makeKivo(QStringLiteral("K2"))}));
}

TEST(KivoJsonTest, OnlyTheSevenRequiredKeysAreWrittenForABareRecord) {
    const QJsonObject json = makeKivo().toJson();
    EXPECT_EQ(json.keys(), (QStringList{"apps", "id", "isDisabled", "modeRaw", "name", "radiusMeters", "sites"}));
}

TEST(KivoJsonTest, RequiredKeysAndTypesAreEnforcedOptionalOnesMayBeMissingOrNull) {
    const QJsonObject base = makeKivo().toJson();
    for (const QString& key : base.keys()) {
        QJsonObject missing = base;
        missing.remove(key);
        QString error;
        EXPECT_FALSE(Kivo::fromJson(missing, &error).has_value()) << key.toStdString();
        EXPECT_TRUE(error.contains(key)) << error.toStdString();
    }

    QJsonObject withNulls = base;
    withNulls.insert(QStringLiteral("lockSettings"), QJsonValue::Null);
    withNulls.insert(QStringLiteral("awayScopeRaw"), QJsonValue::Null);
    withNulls.insert(QStringLiteral("somethingNew"), 3);
    const auto read = Kivo::fromJson(withNulls);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, makeKivo());

    struct Case {
        const char* key;
        QJsonValue value;
    };
    const Case wrongTypes[] = {
        {"lockSettings", QStringLiteral("yes")},
        {"cloudSettingsVersion", 1.5},
        {"focusLengthsRaw", QJsonArray{25, QStringLiteral("50")}},
        {"sites", QJsonArray{1}},
        {"focusSession", QJsonObject{{QStringLiteral("id"), QStringLiteral("S")}}},
        {"blockIntervalsRaw", QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("W")}}}},
    };
    for (const Case& wrong : wrongTypes) {
        QJsonObject json = base;
        json.insert(QLatin1String(wrong.key), wrong.value);
        EXPECT_FALSE(Kivo::fromJson(json).has_value()) << wrong.key;
    }
}

TEST(KivoJsonTest, AFailingElementFailsTheListAndNamesIt) {
    QString error;
    EXPECT_FALSE(decodeKivoList(QByteArrayLiteral("[{\"id\":\"K1\"}]"), &error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("element 0"))) << error.toStdString();
    EXPECT_FALSE(decodeKivoList(QByteArrayLiteral("{}")).has_value());
    EXPECT_EQ(decodeKivoList(QByteArrayLiteral("[]")), std::vector<Kivo>{});
}

TEST(KivoReadersTest, FocusLengthsKeepTheFirstTwoPlausibleOnes) {
    struct Case {
        std::optional<std::vector<qint64>> raw;
        std::vector<qint64> expected;
    };
    const Case cases[] = {
        {std::nullopt, {25, 50}},
        {std::vector<qint64>{}, {25, 50}},
        {std::vector<qint64>{0, 500, 30}, {30}},
        {std::vector<qint64>{10, 20, 30}, {10, 20}},
        {std::vector<qint64>{-5, 1, 480, 481}, {1, 480}},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.focusLengthsRaw = c.raw;
        EXPECT_EQ(kivo.focusLengths(), c.expected);
    }
    const std::optional<QString> bedroom = QStringLiteral("bedroom");
    EXPECT_EQ(focusLengthOptions({}, bedroom), (std::vector<qint64>{25, -1}));
    EXPECT_EQ(focusLengthOptions({15, 45}, bedroom), (std::vector<qint64>{15, -1}));
    EXPECT_EQ(focusLengthOptions({15, 45}, QStringLiteral("Bedroom")), (std::vector<qint64>{15, 45}));
    EXPECT_EQ(focusLengthOptions({15, 45}, std::nullopt), (std::vector<qint64>{15, 45}));
}

TEST(KivoReadersTest, DefaultsOfAbsentFields) {
    Kivo kivo = makeKivo();
    EXPECT_TRUE(kivo.whitelistedApps().empty());
    EXPECT_TRUE(kivo.allowedSites().empty());
    EXPECT_FALSE(kivo.focusHolds());

    kivo.customWebsites = std::vector<QString>{QStringLiteral("docs.example")};
    EXPECT_EQ(kivo.allowedSites(), std::vector<QString>{QStringLiteral("docs.example")});
    kivo.allowedSitesLocal = std::vector<QString>{};
    EXPECT_TRUE(kivo.allowedSites().empty()) << "a present local list wins even when empty";

    for (const char* location : {"workspace", "classroom", "dinner_table", "living_room", "custom"}) {
        kivo.locationTypeRaw = QString::fromLatin1(location);
        EXPECT_TRUE(kivo.focusHolds()) << location;
    }
    kivo.locationTypeRaw = QStringLiteral("bedroom");
    EXPECT_FALSE(kivo.focusHolds());
    kivo.focusHoldsRaw = true;
    EXPECT_TRUE(kivo.focusHolds());
}

TEST(KivoEnumsTest, RawValuesMatchExactly) {
    EXPECT_EQ(rawValue(KivoBluetoothOffMode::alwaysBlock), QStringLiteral("alwaysLock"));
    EXPECT_EQ(rawValue(KivoBluetoothOffMode::stopBlocking), QStringLiteral("disable"));
    EXPECT_EQ(kivoBluetoothOffModeFromRawValue(QStringLiteral("disable")), KivoBluetoothOffMode::stopBlocking);
    EXPECT_EQ(kivoBluetoothOffModeFromRawValue(QStringLiteral("alwaysBlock")), std::nullopt);
    EXPECT_EQ(kivoMacModeFromRawValue(QStringLiteral("Outside")), std::nullopt);
    EXPECT_EQ(kivoLockTypeFromRawValue(QStringLiteral("timer")), KivoLockType::timer);
    EXPECT_EQ(rangePresetFromRawValue(QStringLiteral("roomLarge")), RangePreset::roomLarge);
    for (const KivoMacAwayScope scope : kAllKivoMacAwayScopes) {
        EXPECT_EQ(kivoMacAwayScopeFromRawValue(rawValue(scope)), scope);
    }

    Kivo kivo = makeKivo();
    kivo.modeRaw = QStringLiteral("Outside");
    EXPECT_FALSE(kivo.isOutsideMode());
}

TEST(KivoEnumsTest, NearestRangePresetGoesToTheSmallerOnATie) {
    struct Case {
        double meters;
        RangePreset expected;
    };
    const Case cases[] = {
        {0, RangePreset::room},         {-3, RangePreset::room},       {std::nan(""), RangePreset::room},
        {0.5, RangePreset::table},      {1.6, RangePreset::table},     {1.8, RangePreset::room},
        {14.5, RangePreset::roomLarge}, {14.6, RangePreset::building}, {1000, RangePreset::building},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestRangePreset(c.meters), c.expected) << c.meters;
    }
}

TEST(KivoEnumsTest, LockTimerOptionsExistForExactSecondsOnly) {
    EXPECT_EQ(kivoLockTimerOption(3600), KivoLockTimerOption::oneHour);
    EXPECT_EQ(kivoLockTimerOption(90), std::nullopt);
    EXPECT_EQ(kivoLockTimerOption(0), std::nullopt);
    for (const KivoLockTimerOption option : kAllKivoLockTimerOptions) {
        EXPECT_EQ(kivoLockTimerOption(seconds(option)), option);
    }
}

}  // namespace
}  // namespace plumloft
