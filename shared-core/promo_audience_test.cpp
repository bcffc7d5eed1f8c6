#include "shared-core/promo_audience.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(PromoAudienceTest, MatchesNormalisedEntries) {
    const auto audience = [](const char* json) { return *PromoAudience::fromJson(QJsonDocument::fromJson(json).object()); };
    const GeoPlace withRegion("germany", QString("bavaria"), std::nullopt);
    const GeoPlace noRegion("germany", std::nullopt, QString("berlin"));
    EXPECT_TRUE(audience(R"({"countries":[],"regions":[],"cities":[]})").matches(withRegion));
    EXPECT_FALSE(audience(R"({"countries":[]})").matches(std::nullopt));
    EXPECT_FALSE(audience("{}").matches(std::nullopt));
    EXPECT_TRUE(audience(R"({"countries":[" GERMANY "]})").matches(withRegion));
    EXPECT_FALSE(audience(R"({"countries":["france"]})").matches(withRegion));
    EXPECT_FALSE(audience(R"({"countries":["germany"],"regions":["bavaria"]})").matches(noRegion));
    EXPECT_TRUE(audience(R"({"cities":["Berlin"]})").matches(noRegion));
    EXPECT_FALSE(audience(R"({"cities":["?"]})").matches(noRegion));

    QString error;
    EXPECT_FALSE(PromoAudience::fromJson(QJsonDocument::fromJson(R"({"regions":"bavaria"})").object(), &error));
    const PromoAudience some{std::vector<QString>{"X"}, std::nullopt, std::vector<QString>{}};
    EXPECT_EQ(some.toJson().serialized().value(), QByteArray(R"({"countries":["X"],"cities":[]})"));
}

}  // namespace
}  // namespace plumloft
