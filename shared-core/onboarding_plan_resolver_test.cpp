#include "shared-core/onboarding_plan_resolver.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace Resolver = OnboardingPlanResolver;

TEST(OnboardingPlanResolverTest, ConditionTest) {
    const OnboardingAnswers answers{
        {{"goal", {"focus", "sleep"}}, {"empty", {}}, {"problemApps", {"ig"}}, {QString::fromUtf8("caf\xc3\xa9"), {"x"}}}};
    struct Case {
        const char* name;
        OnboardingConditionMap conditions;
        bool expected;
    };
    const Case cases[] = {
        {"empty map", {}, true},
        {"any listed option", {{"goal", {"other", "sleep"}}}, true},
        {"all questions required", {{"goal", {"focus"}}, {"age", {"adult"}}}, false},
        {"unanswered question", {{"age", {"adult"}}}, false},
        {"answered with nothing", {{"empty", {"x"}}}, false},
        {"no options listed", {{"goal", {}}}, false},
        {"problem apps like any question", {{"problemApps", {"tt", "ig"}}}, true},
        {"option ids are case-sensitive", {{"goal", {"Focus"}}}, false},
        {"options of another question never count", {{"problemApps", {"focus"}}}, false},
        {"canonically equivalent question id", {{QString::fromUtf8("cafe\xcc\x81"), {"x"}}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resolver::matches(c.conditions, answers), c.expected) << c.name;
    }
    EXPECT_TRUE(Resolver::matches({}, OnboardingAnswers{}));
    OnboardingQuestion question;
    question.showWhen = {{"goal", {"sleep"}}};
    EXPECT_TRUE(Resolver::isVisible(question, answers));
    EXPECT_FALSE(Resolver::isVisible(question, OnboardingAnswers{}));
}

TEST(OnboardingPlanResolverTest, FirstSettingsRuleWinsWholeAndFeaturesCollect) {
    OnboardingRecommenderConfig config;
    config.settingsRules = {
        {{{"goal", {"never"}}}, {10, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "no"}},
        {{{"goal", {"focus"}}}, {std::nullopt, 20, 30, false, std::nullopt, "A"}},
        {{}, {99, 99, 99, true, true, "B"}},
    };
    config.featureRules = {
        {"kivo", {{"goal", {"never"}}}}, {"seal", {}}, {"kivo", {{"goal", {"focus"}}}}, {"seal", {{"goal", {"focus"}}}}};
    const OnboardingPlan plan = Resolver::resolve({{{"goal", {"focus"}}}}, config);
    EXPECT_EQ(plan, (OnboardingPlan{{std::nullopt, 20, 30, false, std::nullopt, "A"}, {"seal", "kivo"}}));

    const OnboardingPlan fallback = Resolver::resolve({}, config);
    EXPECT_EQ(fallback, (OnboardingPlan{{99, 99, 99, true, true, "B"}, {"seal"}}));

    config.settingsRules.pop_back();
    EXPECT_EQ(Resolver::resolve({}, config), (OnboardingPlan{{}, {"seal"}}));
}

TEST(OnboardingPlanResolverTest, PadFeatures) {
    EXPECT_EQ(Resolver::padFeatures({"a"}, 3, {"a", "b", "c", "d"}), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(Resolver::padFeatures({"a"}, 0, {"b"}), (std::vector<QString>{"a"}));
    EXPECT_EQ(Resolver::padFeatures({"a"}, -4, {"b"}), (std::vector<QString>{"a"}));
    EXPECT_EQ(Resolver::padFeatures({"a"}, 3, {}), (std::vector<QString>{"a"}));
    EXPECT_EQ(Resolver::padFeatures({"a", "b", "c"}, 2, {"d"}), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(Resolver::padFeatures({}, 5, {"x", "x", "y"}), (std::vector<QString>{"x", "y"}));
}

TEST(OnboardingPlanTest, JsonLeavesAbsentSettingsOut) {
    const OnboardingPlan plan{{std::nullopt, 20, std::nullopt, false, std::nullopt, "A"}, {"seal"}};
    EXPECT_EQ(plan.toJson().serialized().value(),
              QByteArray(R"({"sessionMinutes":20,"strictBlockAfterLimit":false,"commitmentLabel":"A","features":["seal"]})"));
    EXPECT_EQ(OnboardingPlan::fromJson(plan.toJson().toQJsonValue().toObject()), plan);
    const auto empty = OnboardingPlan::fromJson(QJsonObject{{"dailyMinutes", QJsonValue()}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, OnboardingPlan{});
    EXPECT_FALSE(OnboardingPlan::fromJson(QJsonDocument::fromJson(R"({"features":"seal"})").object()));
}

}  // namespace
}  // namespace plumloft
