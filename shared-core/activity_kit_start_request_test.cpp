#include "shared-core/activity_kit_start_request.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(ActivityKitStartRequestTest, BodyCarriesOnlyPresentFields) {
    ActivityKitStartRequest request{"token",
                                    "com.example.app",
                                    ActivityKitStartRequest::systemAttributesType,
                                    QJsonObject{{"name", "X"}},
                                    QJsonObject{{"stage", "unlocked"}, {"left", 30}},
                                    std::nullopt,
                                    std::nullopt,
                                    std::nullopt,
                                    std::nullopt};
    const OrderedJson plain = request.jsonObject();
    EXPECT_EQ(plain.keys(),
              (std::vector<QString>{"pushToStartToken", "bundleId", "attributesType", "activityAttributes", "contentState"}));
    EXPECT_EQ(plain.find("contentState")->find("left")->integerValue(), 30);

    request.alertTitle = "Unlocked";
    request.alertBody = "Until 10:30";
    request.relevanceScore = 50;
    request.staleDate = 1700000000.5;
    const OrderedJson full = request.jsonObject();
    EXPECT_EQ(full.keys().size(), 9u);
    EXPECT_EQ(full.find("relevanceScore")->type(), OrderedJson::Type::Integer);
    EXPECT_EQ(full.find("staleDate")->doubleValue(), 1700000000.5);

    request.staleDate = INFINITY;
    EXPECT_FALSE(request.jsonObject().serialized().has_value());
}

}  // namespace
}  // namespace plumloft
