#include "shared-contracts/live_activity_state.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cmath>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-contracts/unlock_stage.h"

namespace plumloft {
namespace {

LiveActivityState minimal() {
    return LiveActivityState("s1", std::nullopt, 100, 400, "{\"t\":1}", false, true, 2.5, 5);
}

std::optional<LiveActivityState> decode(const char* text, QString* error = nullptr) {
    return LiveActivityState::fromJson(QJsonDocument::fromJson(text).object(), error);
}

TEST(LiveActivityStateTest, EncodesRequiredKeysAndOmitsAbsentOnes) {
    const OrderedJson json = minimal().toJson();
    EXPECT_EQ(json.keys(), (std::vector<QString>{"sessionID", "unlockStart", "unlockEnd", "tokenJSON", "cantMatch", "isFullOpen",
                                                 "todaysOpens", "opensGoal"}));
    EXPECT_EQ(LiveActivityState::fromJson(json.toQJsonValue().toObject()), minimal());

    LiveActivityState full = minimal();
    full.activityID = "a";
    full.laUnlockTaskID = "u";
    full.laUpdateTaskID = "p";
    full.laEndTaskID = "e";
    full.updateToken = "t";
    full.trimlySiteID = "ig";
    EXPECT_EQ(full.toJson().keys().size(), 14u);
    EXPECT_EQ(LiveActivityState::fromJson(full.toJson().toQJsonValue().toObject()), full);
}

TEST(LiveActivityStateTest, DecodingIsStrictForRequiredKeys) {
    const auto nullId = decode(R"({"sessionID":"s","activityID":null,"unlockStart":1,"unlockEnd":2,"tokenJSON":"{}",
        "cantMatch":false,"isFullOpen":false,"todaysOpens":0,"opensGoal":3,"extra":1})");
    ASSERT_TRUE(nullId);
    EXPECT_FALSE(nullId->activityID.has_value());
    QString error;
    EXPECT_FALSE(decode(R"({"sessionID":"s","unlockStart":1,"unlockEnd":2,"cantMatch":false,"isFullOpen":false,
        "todaysOpens":0,"opensGoal":3})",
                        &error));
    EXPECT_TRUE(error.contains("tokenJSON"));
    EXPECT_FALSE(decode(R"({"sessionID":"s","unlockStart":"1","unlockEnd":2,"tokenJSON":"{}","cantMatch":false,
        "isFullOpen":false,"todaysOpens":0,"opensGoal":3})"));
}

TEST(LiveActivityStateTest, NumbersJsonCannotHoldAreNotWritten) {
    const LiveActivityState broken("s", std::nullopt, std::nan(""), 1, "{}", false, false, 0, 1);
    EXPECT_FALSE(broken.toJson().serialized().has_value());
}

TEST(LiveActivityStateTest, MatchesWithinTenSeconds) {
    const LiveActivityState state = minimal();
    EXPECT_TRUE(state.matches(109.9, 400));
    EXPECT_TRUE(state.matches(90.1, 409.9));
    EXPECT_FALSE(state.matches(110, 400));
    EXPECT_FALSE(state.matches(100, 390));
}

TEST(UnlockStageTest, RawTextsMatchExactly) {
    EXPECT_EQ(unlockStageFromRawValue("waitingForUnlock"), UnlockStage::waitingForUnlock);
    EXPECT_EQ(unlockStageFromRawValue("waitingforunlock"), std::nullopt);
    EXPECT_EQ(unlockStageFromJson(QJsonValue("ending")), UnlockStage::ending);
    EXPECT_EQ(unlockStageFromJson(QJsonValue(1)), std::nullopt);
    EXPECT_EQ(rawValue(UnlockStage::unlocked), "unlocked");
}

}  // namespace
}  // namespace plumloft
