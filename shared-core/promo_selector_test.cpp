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

TEST(PromoEligibilityTest, CooldownsSuppressionAndAudiences) {
    PromoAudience germans;
    germans.countries = std::vector<QString>{"germany"};
    PromoEligibility::Input<Promo> input;
    input.catalog = {{"cool", 1, std::nullopt},
                     {"ended", 1, std::nullopt},
                     {"hidden", 1, std::nullopt},
                     {"local", 1, germans},
                     {"open", 1, std::nullopt}};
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
    EXPECT_EQ(PromoSelector::pick(std::vector<Promo>{{"only", 2, std::nullopt}}, QString("only"), sequence({0.5}))->id(), "only");
    EXPECT_FALSE(
        PromoSelector::pick(std::vector<Promo>{{"z", 0, std::nullopt}, {"y", 0, std::nullopt}}, std::nullopt, sequence({0.5})));
}

}  // namespace
}  // namespace plumloft
