#include "shared-contracts/kivo_user_device_runtime_state.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cmath>

#include "shared-contracts/kivo_cross_process_location_data.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

const auto kDates = JsonDateStrategy::secondsSince1970;

KivoUserDeviceRuntimeState minimalState() {
    KivoUserDeviceRuntimeState state;
    state.kivoId = "PL-AB12";
    state.userDeviceId = "device-1";
    state.status = {DeviceStatusValue::inside, DeviceStatusTrigger::heartbeat, Date::fromSecondsSince1970(100)};
    state.configuration = {false, {}, Date::fromSecondsSince1970(50)};
    return state;
}

QJsonObject parseRuntimeState(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(KivoUserDeviceRuntimeStateTest, WritesRequiredKeysAndTheEmptySampleList) {
    const OrderedJson json = minimalState().toJson(kDates);
    EXPECT_EQ(json.keys(), (std::vector<QString>{"kivoId", "userDeviceId", "status", "configuration", "recentBinnedSamples"}));
    EXPECT_EQ(json.find("recentBinnedSamples")->serialized().value(), QByteArray("[]"));
    const auto back = KivoUserDeviceRuntimeState::fromJson(json.toQJsonValue().toObject(), kDates);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, minimalState());
    EXPECT_TRUE(back->recentBinnedSamples.empty());
}

TEST(KivoUserDeviceRuntimeStateTest, FullRoundTripAndConveniences) {
    KivoUserDeviceRuntimeState state = minimalState();
    state.lastSignalSeen = Date::fromSecondsSince1970(99);
    state.lastRSSI = -61.5;
    state.lastFilteredDistance = 2.25;
    state.reactiveFilteredDistance = 2.5;
    state.recentBinnedSamples = {{Date::fromSecondsSince1970(90), 2.0, -60}, {Date::fromSecondsSince1970(95), 2.5, -62}};
    state.withinBoundary = false;
    state.recentMedianRSSI = -61;
    state.configuration.requiredAppsMatch = {{"app", RequiredAppMatchStatus::matched}};
    EXPECT_EQ(KivoUserDeviceRuntimeState::fromJson(state.toJson(kDates).toQJsonValue().toObject(), kDates), state);
    EXPECT_TRUE(state.isInside());
    EXPECT_FALSE(state.isBluetoothDisabled());
    EXPECT_EQ(state.lastSeen(), Date::fromSecondsSince1970(100));
    EXPECT_EQ(state.configurationUpdatedAt(), Date::fromSecondsSince1970(50));
    // The cloud part encodes exactly as the runtime state's own members do.
    const OrderedJson cloud = state.cloudState().toJson(kDates);
    const OrderedJson runtime = state.toJson(kDates);
    EXPECT_EQ(*cloud.find("status"), *runtime.find("status"));
    EXPECT_EQ(*cloud.find("configuration"), *runtime.find("configuration"));
}

TEST(KivoUserDeviceRuntimeStateTest, DecodingFailures) {
    const QByteArray status = R"("status":{"value":"outside","trigger":"manual","lastSeen":1})";
    const QByteArray configuration = R"("configuration":{"messagesSelected":false,"requiredAppsMatch":{},"updatedAt":1})";
    struct Case {
        QByteArray json;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"{\"kivoId\":\"k\",\"userDeviceId\":\"d\"," + status + "," + configuration + "}", "recentBinnedSamples"},
        {"{\"kivoID\":\"k\",\"userDeviceId\":\"d\"," + status + "," + configuration + ",\"recentBinnedSamples\":[]}", "kivoId"},
        {"{\"kivoId\":\"k\",\"userDeviceId\":\"d\",\"status\":{\"value\":\"away\",\"trigger\":\"manual\",\"lastSeen\":1}," +
             configuration + ",\"recentBinnedSamples\":[]}",
         "status"},
        {"{\"kivoId\":\"k\",\"userDeviceId\":\"d\"," + status + "," + configuration +
             ",\"recentBinnedSamples\":[{\"ts\":1,\"distance\":\"near\",\"rssi\":1}]}",
         "recentBinnedSamples[0]"},
        {"{\"kivoId\":\"k\",\"userDeviceId\":\"d\"," + status + "," + configuration +
             ",\"recentBinnedSamples\":[],\"withinBoundary\":1}",
         "withinBoundary"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(KivoUserDeviceRuntimeState::fromJson(parseRuntimeState(c.json), kDates, &error)) << c.json.toStdString();
        EXPECT_TRUE(error.contains(c.errorFragment)) << error.toStdString();
    }
    const auto withFalse = KivoUserDeviceRuntimeState::fromJson(
        parseRuntimeState("{\"kivoId\":\"k\",\"userDeviceId\":\"d\"," + status + "," + configuration +
                          ",\"recentBinnedSamples\":[],\"withinBoundary\":false}"),
        kDates);
    const auto without =
        KivoUserDeviceRuntimeState::fromJson(parseRuntimeState("{\"kivoId\":\"k\",\"userDeviceId\":\"d\"," + status + "," +
                                                               configuration + ",\"recentBinnedSamples\":[]}"),
                                             kDates);
    ASSERT_TRUE(withFalse && without);
    EXPECT_NE(*withFalse, *without);
}

TEST(KivoUserDeviceRuntimeStateTest, NotANumberIsNeitherEqualNorWritten) {
    KivoUserDeviceRuntimeState state = minimalState();
    state.lastRSSI = std::nan("");
    const KivoUserDeviceRuntimeState copy = state;
    EXPECT_FALSE(state == copy);
    EXPECT_FALSE(state.toJson().serialized().has_value());
}

TEST(KivoCrossProcessLocationDataTest, KeysAndThreeStateFlags) {
    const auto minimal = KivoCrossProcessLocationData::fromJson(parseRuntimeState(R"({"timestamp":12.5,"isMoving":true})"));
    ASSERT_TRUE(minimal);
    KivoCrossProcessLocationData expected;
    expected.timestamp = 12.5;
    expected.isMoving = true;
    EXPECT_EQ(*minimal, expected);
    QString error;
    EXPECT_FALSE(KivoCrossProcessLocationData::fromJson(parseRuntimeState(R"({"timestamp":"12","isMoving":true})"), &error));
    EXPECT_TRUE(error.contains("timestamp"));
    EXPECT_FALSE(KivoCrossProcessLocationData::fromJson(parseRuntimeState(R"({"timestamp":12})"), &error));
    EXPECT_TRUE(error.contains("isMoving"));

    const auto inRangeFalse =
        KivoCrossProcessLocationData::fromJson(parseRuntimeState(R"({"timestamp":1,"isMoving":false,"isInRange":false})"));
    const auto inRangeUnknown = KivoCrossProcessLocationData::fromJson(parseRuntimeState(R"({"timestamp":1,"isMoving":false})"));
    EXPECT_NE(*inRangeFalse, *inRangeUnknown);

    const KivoCrossProcessLocationData full{1, 2, 3, true, 4, true, false, -60};
    EXPECT_EQ(full.toJson().keys(),
              (std::vector<QString>{"timestamp", "filteredDistance", "reactiveFilteredDistance", "isMoving", "isInRange",
                                    "isWithinBoundary", "recentMedianRSSI", "kalmanFilteredDistance"}));
    EXPECT_EQ(KivoCrossProcessLocationData::fromJson(full.toJson().toQJsonValue().toObject()), full);
    using Key = KivoCrossProcessLocationData::CodingKeys;
    EXPECT_EQ(KivoCrossProcessLocationData::codingKeyFromRawValue("kalmanFilteredDistance"), Key::kalmanFilteredDistance);
    EXPECT_EQ(KivoCrossProcessLocationData::codingKeyFromRawValue("KalmanFilteredDistance"), std::nullopt);
}

}  // namespace
}  // namespace plumloft
