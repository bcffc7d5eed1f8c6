#include "shared-contracts/device_status.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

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

TEST(DeviceConfigurationTest, StrictJson) {
    const DeviceConfiguration configuration{true,
                                            {{"com.example.a", RequiredAppMatchStatus::matched},
                                             {"com.example.b", RequiredAppMatchStatus::dontHaveApp}},
                                            Date::fromSecondsSince1970(5)};
    EXPECT_EQ(configuration.toJson(JsonDateStrategy::secondsSince1970).serialized().value(),
              QByteArray(R"({"messagesSelected":true,"requiredAppsMatch":{"com.example.a":"matched",)"
                         R"("com.example.b":"dontHaveApp"},"updatedAt":5})"));
    EXPECT_EQ(DeviceConfiguration::fromJson(configuration.toJson().toQJsonValue().toObject()), configuration);
    QString error;
    EXPECT_FALSE(DeviceConfiguration::fromJson(parse(R"({"messagesSelected":true,"updatedAt":1})"),
                                               JsonDateStrategy::secondsSince1970, &error));
    EXPECT_TRUE(error.contains("requiredAppsMatch"));
    EXPECT_FALSE(DeviceConfiguration::fromJson(
        parse(R"({"messagesSelected":true,"requiredAppsMatch":{"a":"maybe"},"updatedAt":1})")));
    EXPECT_EQ(requiredAppMatchStatusFromRawValue("notSelected"), RequiredAppMatchStatus::notSelected);
}

}  // namespace
}  // namespace plumloft
