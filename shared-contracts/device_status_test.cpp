#include "shared-contracts/device_status.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <limits>

#include "shared-contracts/device_configuration.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

QJsonObject parse(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(DeviceStatusTest, DerivesThePresenceValue) {
    EXPECT_EQ(deriveDeviceStatusValue(true, true, true), DeviceStatusValue::screentimeDisabled);
    EXPECT_EQ(deriveDeviceStatusValue(false, true, true), DeviceStatusValue::bluetoothDisabled);
    EXPECT_EQ(deriveDeviceStatusValue(false, false, true), DeviceStatusValue::inside);
    EXPECT_EQ(deriveDeviceStatusValue(false, false, false), DeviceStatusValue::outside);
}

TEST(DeviceStatusTest, StrictJsonWithTheCodersDates) {
    const DeviceStatus status{DeviceStatusValue::bluetoothDisabled, DeviceStatusTrigger::settingsSave,
                              Date::fromSecondsSince1970(1'700'000'000)};
    EXPECT_EQ(status.toJson(JsonDateStrategy::secondsSince1970).serialized().value(),
              QByteArray(R"({"value":"bluetoothDisabled","trigger":"settingsSave","lastSeen":1700000000})"));
    EXPECT_EQ(status.toJson().find("lastSeen")->doubleValue(), 1'700'000'000 - Date::kReferenceDateOffset);
    for (const auto dates : {JsonDateStrategy::secondsSinceReferenceDate, JsonDateStrategy::secondsSince1970,
                             JsonDateStrategy::millisecondsSince1970, JsonDateStrategy::iso8601}) {
        EXPECT_EQ(DeviceStatus::fromJson(status.toJson(dates).toQJsonValue().toObject(), dates), status);
    }
    struct Case {
        const char* json;
        const char* errorFragment;
    };
    const Case bad[] = {
        {R"({"value":"inside","trigger":"manual"})", "lastSeen"},
        {R"({"value":"inside","trigger":"manual","lastSeen":null})", "lastSeen"},
        {R"({"value":"Inside","trigger":"manual","lastSeen":1})", "value"},
        {R"({"value":"inside","trigger":"push","lastSeen":1})", "trigger"},
        {R"({"value":"inside","trigger":"manual","lastSeen":"yesterday"})", "lastSeen"},
    };
    for (const Case& c : bad) {
        QString error;
        EXPECT_FALSE(DeviceStatus::fromJson(parse(c.json), JsonDateStrategy::secondsSince1970, &error)) << c.json;
        EXPECT_TRUE(error.contains(c.errorFragment)) << error.toStdString();
    }
}

TEST(JsonDateStrategyTest, DatesTheTextFormCannotHoldFailToEncode) {
    struct Case {
        double seconds;
        JsonDateStrategy dates;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {nan, JsonDateStrategy::iso8601},          {infinity, JsonDateStrategy::iso8601},
        {-infinity, JsonDateStrategy::iso8601},    {1e300, JsonDateStrategy::iso8601},
        {-1e19, JsonDateStrategy::iso8601},        {253402300800.0, JsonDateStrategy::iso8601},
        {nan, JsonDateStrategy::secondsSince1970}, {infinity, JsonDateStrategy::millisecondsSince1970},
    };
    for (const Case& c : cases) {
        const DeviceStatus status{DeviceStatusValue::inside, DeviceStatusTrigger::manual, Date::fromSecondsSince1970(c.seconds)};
        EXPECT_FALSE(status.toJson(c.dates).serialized()) << c.seconds;
    }
    EXPECT_EQ(encodeDate(Date::fromSecondsSince1970(253402300799.0), JsonDateStrategy::iso8601).stringValue(),
              "9999-12-31T23:59:59Z");
}

TEST(JsonDateStrategyTest, IsoTextNeedsAZone) {
    EXPECT_EQ(decodeDate(QJsonValue("2024-03-20T09:30:00Z"), JsonDateStrategy::iso8601), Date::fromSecondsSince1970(1710927000));
    EXPECT_EQ(decodeDate(QJsonValue("2024-03-20T10:30:00+01:00"), JsonDateStrategy::iso8601),
              Date::fromSecondsSince1970(1710927000));
    EXPECT_FALSE(decodeDate(QJsonValue("2024-03-20T09:30:00"), JsonDateStrategy::iso8601));
    EXPECT_FALSE(decodeDate(QJsonValue(1710927000), JsonDateStrategy::iso8601));
}

TEST(DeviceConfigurationTest, StrictJson) {
    const DeviceConfiguration configuration{
        true,
        {{"com.example.a", RequiredAppMatchStatus::matched}, {"com.example.b", RequiredAppMatchStatus::dontHaveApp}},
        Date::fromSecondsSince1970(5)};
    EXPECT_EQ(configuration.toJson(JsonDateStrategy::secondsSince1970).serialized().value(),
              QByteArray(R"({"messagesSelected":true,"requiredAppsMatch":{"com.example.a":"matched",)"
                         R"("com.example.b":"dontHaveApp"},"updatedAt":5})"));
    EXPECT_EQ(DeviceConfiguration::fromJson(configuration.toJson().toQJsonValue().toObject()), configuration);
    QString error;
    EXPECT_FALSE(DeviceConfiguration::fromJson(parse(R"({"messagesSelected":true,"updatedAt":1})"),
                                               JsonDateStrategy::secondsSince1970, &error));
    EXPECT_TRUE(error.contains("requiredAppsMatch"));
    EXPECT_FALSE(
        DeviceConfiguration::fromJson(parse(R"({"messagesSelected":true,"requiredAppsMatch":{"a":"maybe"},"updatedAt":1})")));
    EXPECT_EQ(requiredAppMatchStatusFromRawValue("notSelected"), RequiredAppMatchStatus::notSelected);
}

}  // namespace
}  // namespace plumloft
