#include "shared-core/promo_selector.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

struct Promo {
    QString id_;
    double weight_ = 1;
    std::optional<PromoAudience> audience_;
    QString id() const { return id_; }
    double weight() const { return weight_; }
    std::optional<PromoAudience> audience() const { return audience_; }
};

struct PlainPromo {  // supplies no audience
    QString id() const { return "plain"; }
    double weight() const { return 1; }
};

std::function<double()> sequence(std::vector<double> values) {
    auto index = std::make_shared<size_t>(0);
    return [values, index] { return values.at((*index)++); };
}

TEST(GeoPlaceTest, NormalisesAndRoundTripsItsTextForm) {
    const GeoPlace place("  UNITED STATES\n", QString(" California"), QString("?"));
    EXPECT_EQ(place.country(), "united states");
    EXPECT_EQ(place.region(), QString("california"));
    EXPECT_EQ(place.city(), std::nullopt);

    const GeoPlaceRecord full{place, 1700000123.25};
    EXPECT_EQ(full.encoded(), "united states|california||1700000123.25");
    EXPECT_EQ((GeoPlaceRecord{place, 2}).encoded(), "united states|california||2.0");
    EXPECT_EQ(GeoPlaceRecord::fromEncoded(full.encoded()), full);

    const GeoPlaceRecord none{std::nullopt, 2.5};
    EXPECT_EQ(none.encoded(), "|||2.5");
    EXPECT_EQ(GeoPlaceRecord::fromEncoded("|||2.5"), none);

    // A place whose country is empty writes an empty first part and reads back as no place.
    const GeoPlaceRecord countryless{GeoPlace("?", QString("x"), QString("y")), 1};
    EXPECT_EQ(countryless.encoded(), "|x|y|1.0");
    EXPECT_EQ(GeoPlaceRecord::fromEncoded(countryless.encoded())->place, std::nullopt);
    EXPECT_EQ(GeoPlaceRecord::fromEncoded(" |a||1")->place, GeoPlace("", QString("a"), std::nullopt));

    for (const char* bad : {"a|b|1", "a|b|c|d|1", "a|b|c|x", "a|b|c| 1", "a|b|c|"}) {
        EXPECT_EQ(GeoPlaceRecord::fromEncoded(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(GeoPlaceRecord::fromEncoded("a|||+1e3")->resolvedAt, 1000);
}

TEST(PromoAudienceTest, MatchesNormalisedEntries) {
    const auto audience = [](const char* json) {
        return *PromoAudience::fromJson(QJsonDocument::fromJson(json).object());
    };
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

TEST(PromoEligibilityTest, CooldownsSuppressionAndAudiences) {
    PromoAudience germans;
    germans.countries = std::vector<QString>{"germany"};
    PromoEligibility::Input<Promo> input;
    input.catalog = {{"cool", 1, std::nullopt}, {"ended", 1, std::nullopt}, {"hidden", 1, std::nullopt},
                     {"local", 1, germans}, {"open", 1, std::nullopt}};
    input.now = 100;
    input.cooldownUntilById = {{"cool", 100.001}, {"ended", 100}};
    input.suppressById = [](const QString& id) { return id == "hidden"; };

    const auto ids = [](const std::vector<Promo>& promos) {
        std::vector<QString> out;
        for (const auto& promo : promos) {
            out.push_back(promo.id());
        }
        return out;
    };
    EXPECT_EQ(ids(PromoEligibility::eligible(input)), (std::vector<QString>{"ended", "open"}));
    input.place = GeoPlace("Germany", std::nullopt, std::nullopt);
    EXPECT_EQ(ids(PromoEligibility::eligible(input)), (std::vector<QString>{"ended", "local", "open"}));

    PromoEligibility::Input<PlainPromo> plain;
    plain.catalog = {PlainPromo{}};
    EXPECT_EQ(PromoEligibility::eligible(plain).size(), 1u);  // no audience: fine without a place
}

TEST(PromoSelectorTest, WeightedDraws) {
    const std::vector<Promo> promos = {{"a", 1, std::nullopt}, {"b", 3, std::nullopt}};
    EXPECT_EQ(PromoSelector::pick(promos, std::nullopt, sequence({0.25}))->id(), "b");  // 1 − 1 is 0, not below
    EXPECT_EQ(PromoSelector::pick(promos, std::nullopt, sequence({0.2}))->id(), "a");
    EXPECT_EQ(PromoSelector::pick(promos, std::nullopt, sequence({1.0}))->id(), "b");
    EXPECT_EQ(PromoSelector::pick(promos, std::nullopt, sequence({-3}))->id(), "a");
    // A repeat of the previous one is drawn again, once, whatever that gives.
    EXPECT_EQ(PromoSelector::pick(promos, QString("a"), sequence({0.1, 0.9}))->id(), "b");
    EXPECT_EQ(PromoSelector::pick(promos, QString("a"), sequence({0.1, 0.1}))->id(), "a");
    EXPECT_EQ(PromoSelector::pick(std::vector<Promo>{{"only", 2, std::nullopt}}, QString("only"), sequence({0.5}))->id(),
              "only");
    EXPECT_FALSE(PromoSelector::pick(std::vector<Promo>{{"z", 0, std::nullopt}, {"y", 0, std::nullopt}}, std::nullopt,
                                     sequence({0.5})));
}

}  // namespace
}  // namespace plumloft
