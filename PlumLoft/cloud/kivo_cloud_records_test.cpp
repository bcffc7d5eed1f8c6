#include "PlumLoft/cloud/kivo_cloud_records.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/cloud/kivo_document_fields.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using Service = KivoDatabaseService;

DocumentSnapshot snapshot(const QString& path, const char* json) {
    DocumentSnapshot made;
    made.reference = DocumentRef(path);
    made.exists = true;
    made.data = kivofields::documentFields(QJsonDocument::fromJson(QByteArray(json)).object());
    return made;
}

DocumentSnapshot missing(const QString& path) {
    DocumentSnapshot made;
    made.reference = DocumentRef(path);
    return made;
}

class KivoCloudRecordsTest : public testing::KivoTimeTest {
protected:
    void SetUp() override {
        KivoTimeTest::SetUp();
        setNow(Date::fromSecondsSince1970(1'750'000'000));
    }
};

TEST_F(KivoCloudRecordsTest, AKivoDocumentWithOnlyOwnersTakesTheDefaults) {
    const auto record = Service::parseKivoRecord(snapshot(QStringLiteral("kivos/K1"), R"({"ownerUserIds":["U1"],"id":"other"})"));
    ASSERT_TRUE(record.has_value());
    KivoCloudRecord expected;
    expected.id = QStringLiteral("K1");
    expected.ownerUserIds = {QStringLiteral("U1")};
    EXPECT_EQ(*record, expected);
    EXPECT_EQ(Service::parseKivoRecord(missing(QStringLiteral("kivos/K1"))), std::nullopt);
}

TEST_F(KivoCloudRecordsTest, FieldsOfAnotherTypeTakeTheirDefaults) {
    const auto record = Service::parseKivoRecord(snapshot(QStringLiteral("kivos/K1"), R"({
        "displayName":7,"locationType":["desk"],"settingsVersion":"3","settings":[],
        "ownerUserIds":["U1",2],"memberUserIds":"U1","status":5,"focusSession":{"id":"S"}})"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->displayName, QString());
    EXPECT_EQ(record->locationType, std::nullopt);
    EXPECT_EQ(record->settingsVersion, 0);
    EXPECT_EQ(record->settings, std::nullopt);
    EXPECT_TRUE(record->ownerUserIds.empty());
    EXPECT_TRUE(record->memberUserIds.empty());
    EXPECT_EQ(record->status, std::nullopt);
    EXPECT_EQ(record->focusSession, std::nullopt);
}

TEST_F(KivoCloudRecordsTest, AStatusWithoutAStreakStartIsNoStatus) {
    struct Case {
        const char* status;
        std::optional<qint64> start;
    };
    const Case cases[] = {
        {R"({"streakStartDate":1700000000})", 1'700'000'000},
        {R"({"streakStartDate":1700000000.75})", 1'700'000'000},
        {R"({})", std::nullopt},
        {R"({"streakStartDate":"yesterday"})", std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"status":)") + c.status + "}";
        const auto record = Service::parseKivoRecord(snapshot(QStringLiteral("kivos/K1"), json.constData()));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->status ? std::optional(record->status->streakStartDate) : std::nullopt, c.start) << c.status;
    }
}

TEST_F(KivoCloudRecordsTest, DeviceDocuments) {
    const auto bare = Service::parseDeviceRecord(snapshot(QStringLiteral("kivos/K1/userDevices/D1"), R"({})"));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(*bare, (KivoDeviceRecord{QStringLiteral("D1"), QString(), QStringLiteral("ios"), QString(), std::nullopt,
                                       std::nullopt, std::nullopt}));

    const auto odd = Service::parseDeviceRecord(snapshot(QStringLiteral("kivos/K1/userDevices/D2"), R"({
        "userId":"U1","platform":"watchos","deviceName":"Wrist","joinedAt":1700000000,
        "status":{"value":"asleep","trigger":"nudge"},
        "configuration":{"requiredAppsMatch":{"a":"matched","b":"maybe"}}})"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->platform, QStringLiteral("watchos"));
    EXPECT_EQ(odd->joinedAt, Date::fromSecondsSince1970(1'700'000'000));
    EXPECT_EQ(odd->status, (DeviceStatus{DeviceStatusValue::outside, DeviceStatusTrigger::manual, kNeverSeen}));
    EXPECT_EQ(odd->configuration,
              (DeviceConfiguration{
                  false, {{QStringLiteral("a"), RequiredAppMatchStatus::matched}}, Date::fromSecondsSince1970(1'750'000'000)}));

    const auto exact = Service::parseDeviceRecord(snapshot(QStringLiteral("kivos/K1/userDevices/D3"), R"({
        "status":{"value":"screentimeDisabled","trigger":"settingsSave","lastSeen":1700000100},
        "configuration":{"messagesSelected":true,"requiredAppsMatch":{"a":"dontHaveApp","b":3},"updatedAt":1700000200}})"));
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->status, (DeviceStatus{DeviceStatusValue::screentimeDisabled, DeviceStatusTrigger::settingsSave,
                                           Date::fromSecondsSince1970(1'700'000'100)}));
    EXPECT_EQ(exact->configuration, (DeviceConfiguration{true, {}, Date::fromSecondsSince1970(1'700'000'200)}))
        << "matches that are not all texts read as none";
    EXPECT_EQ(Service::parseDeviceRecord(missing(QStringLiteral("kivos/K1/userDevices/D1"))), std::nullopt);
}

TEST_F(KivoCloudRecordsTest, RecordsCompareTheirSettingsByText) {
    const auto make = [](std::optional<QVariantMap> settings) {
        KivoCloudRecord record;
        record.id = QStringLiteral("K1");
        record.settings = std::move(settings);
        return record;
    };
    EXPECT_EQ(make(std::nullopt), make(std::nullopt));
    const QVariantMap radius{{QStringLiteral("radius"), QVariantMap{{QStringLiteral("customRangeMeters"), 2.4}}}};
    EXPECT_EQ(make(radius), make(radius));
    EXPECT_NE(make(radius), make(std::nullopt));
    EXPECT_NE(make(radius), make(QVariantMap{}));
    KivoCloudRecord owned = make(radius);
    owned.ownerUserIds = {QStringLiteral("U1")};
    EXPECT_NE(owned, make(radius));
}

TEST_F(KivoCloudRecordsTest, TheFirstContentOfADeviceDocument) {
    const qint64 now = 1'750'000'000;
    EXPECT_EQ(Service::makeDeviceDocument(QStringLiteral("U1"), QStringLiteral("iOS"), QString()),
              kivofields::documentFields(QJsonDocument::fromJson(R"({
        "userId":"U1","platform":"ios","deviceName":"iPhone","joinedAt":1750000000,
        "status":{"value":"outside","trigger":"manual","lastSeen":1750000000},
        "configuration":{"messagesSelected":false,"requiredAppsMatch":{},"updatedAt":1750000000}})")
                                             .object()));
    const QVariantMap mac = Service::makeDeviceDocument(QStringLiteral("U1"), QStringLiteral("linux"), QString());
    EXPECT_EQ(mac.value(QStringLiteral("platform")), QStringLiteral("macos"));
    EXPECT_EQ(mac.value(QStringLiteral("deviceName")), QStringLiteral("Mac"));
    EXPECT_EQ(mac.value(QStringLiteral("joinedAt")), now);
    EXPECT_EQ(Service::makeDeviceDocument(QStringLiteral("U1"), QStringLiteral("macos"), QStringLiteral("studio"))
                  .value(QStringLiteral("deviceName")),
              QStringLiteral("studio"));
}

TEST_F(KivoCloudRecordsTest, ErrorsAndTransactionRefusals) {
    struct Case {
        int code;
        KivoDatabaseErrorCase mapped;
        const char* text;
    };
    const Case cases[] = {{1, KivoDatabaseErrorCase::kivoAlreadyClaimed, "Kivo already claimed"},
                          {2, KivoDatabaseErrorCase::kivoNotFound, "Kivo not found"},
                          {3, KivoDatabaseErrorCase::deviceNotFound, "Device not found"},
                          {4, KivoDatabaseErrorCase::notOwner, "Owner device required"}};
    for (const Case& c : cases) {
        const CloudError refusal = kivoTransactionFailure(c.code);
        EXPECT_EQ(refusal.description, QString::fromLatin1(c.text));
        const CloudError mapped = Service::mapTransactionError(refusal);
        EXPECT_EQ(kivoDatabaseErrorCase(mapped), c.mapped);
        EXPECT_EQ(mapped.description, QString::fromLatin1(c.text));
    }
    const CloudError other{QStringLiteral("KivoDatabaseError"), 9, QStringLiteral("?")};
    EXPECT_EQ(Service::mapTransactionError(other), other);
    const CloudError network{QStringLiteral("DocumentDatabase"), 2, QStringLiteral("offline")};
    EXPECT_EQ(Service::mapTransactionError(network), network);
    EXPECT_EQ(kivoDatabaseErrorCase(network), std::nullopt);
    EXPECT_EQ(kivoDatabaseError(KivoDatabaseErrorCase::invalidData, QStringLiteral("odd")).description,
              QStringLiteral("Invalid data: odd"));
    EXPECT_EQ(kivoDatabaseError(KivoDatabaseErrorCase::notMember).description, QStringLiteral("User is not a member of kivo"));
    EXPECT_EQ(kivoDatabaseError(KivoDatabaseErrorCase::userNotFound).description,
              QStringLiteral("User not found - must be logged in"));
    EXPECT_EQ(kivoDatabaseError(KivoDatabaseErrorCase::kivoNotClaimed).description,
              QStringLiteral("Kivo not claimed - no owners found"));
}

TEST_F(KivoCloudRecordsTest, ListenerEventsReachOneHandler) {
    std::vector<QString> calls;
    const auto onError = [&](const CloudError& error) { calls.push_back(QStringLiteral("error ") + error.description); };
    const auto onChange = [&](const std::optional<KivoCloudRecord>& record) {
        calls.push_back(QStringLiteral("change ") + (record ? record->id : QStringLiteral("none")));
    };
    Service::deliverKivoSnapshot(CloudError{QStringLiteral("DocumentDatabase"), 7, QStringLiteral("denied")}, onError, onChange);
    Service::deliverKivoSnapshot(missing(QStringLiteral("kivos/K1")), onError, onChange);
    Service::deliverKivoSnapshot(snapshot(QStringLiteral("kivos/K2"), "{}"), onError, onChange);
    EXPECT_EQ(calls,
              (std::vector<QString>{QStringLiteral("error denied"), QStringLiteral("change none"), QStringLiteral("change K2")}));
}

}  // namespace
}  // namespace plumloft
