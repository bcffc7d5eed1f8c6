#include "shared-contracts/onboarding_recommender_config.h"

#include <gtest/gtest.h>

#include <QSet>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

std::optional<OnboardingRecommenderConfig> decodeConfig(const char* text, QString* error = nullptr) {
    return OnboardingRecommenderConfig::fromJsonText(QByteArray(text), error);
}

TEST(OnboardingRecommenderConfigTest, DefaultsFillEveryMissingKey) {
    const auto empty = decodeConfig("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, OnboardingRecommenderConfig{});
    EXPECT_EQ(empty->schemaVersion, 1);
    EXPECT_EQ(empty->toJson().keys(), (std::vector<QString>{"schemaVersion", "problemApps", "questions", "settingsRules",
                                                            "featureRules", "minimumFeatures", "fallbackFeatures"}));
    EXPECT_EQ(decodeConfig(R"({"schemaVersion":0})")->schemaVersion, 0);
    EXPECT_EQ(decodeConfig(R"({"schemaVersion":null})")->schemaVersion, 1);

    const auto document = decodeConfig(R"({"questions":[{"id":"q1","showWhen":{"elsewhere":["x"]}}],
                                     "settingsRules":[{}, {"strictBlockAfterLimit":false,"dailyMinutes":null}]})");
    ASSERT_TRUE(document);
    const OnboardingQuestion& question = document->questions[0];
    EXPECT_EQ(question, (OnboardingQuestion{"q1", "", false, false, "", "", {}, {{"elsewhere", {"x"}}}, {}}));
    EXPECT_EQ(document->settingsRules[0], OnboardingSettingsRule{});
    EXPECT_EQ(document->settingsRules[0].toJson().serialized().value(), QByteArray(R"({"whenAnyOf":{},"commitmentLabel":""})"));
    // false and missing are different rules.
    EXPECT_EQ(document->settingsRules[1].settings.strictBlockAfterLimit, false);
    EXPECT_FALSE(document->settingsRules[1].settings.dailyMinutes.has_value());
    EXPECT_NE(document->settingsRules[0], document->settingsRules[1]);
}

TEST(OnboardingRecommenderConfigTest, MalformedDocumentsFailWhole) {
    struct Case {
        const char* name;
        const char* json;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"option without id", R"({"questions":[{"id":"q","options":[{"id":"a"},{"label":"no id"}]}]})", "missing key \"id\""},
        {"null app id", R"({"problemApps":[{"id":null}]})", "missing value for \"id\""},
        {"feature rule without feature", R"({"featureRules":[{"whenAnyOf":{}}]})", "feature"},
        {"text for an integer", R"({"minimumFeatures":"2"})", "minimumFeatures"},
        {"object for a list", R"({"fallbackFeatures":{}})", "fallbackFeatures"},
        {"numbers in a condition", R"({"featureRules":[{"feature":"f","whenAnyOf":{"q":[1]}}]})", "whenAnyOf"},
        {"wrong type for a defaulted flag", R"({"questions":[{"id":"q","multiSelect":"yes"}]})", "multiSelect"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(decodeConfig(c.json, &error).has_value()) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.errorFragment))) << c.name << ": " << error.toStdString();
    }
}

TEST(OnboardingRecommenderConfigTest, RoundTripsAndHashesOptions) {
    OnboardingRecommenderConfig config;
    config.schemaVersion = 2;
    config.problemApps = {{"ig", "Instagram"}};
    config.questions = {{"q", "Why?", true, false, "why", "type", {"s"}, {{"problemApps", {"ig"}}}, {{"a", "A"}}}};
    config.settingsRules = {{{{"q", {"a"}}}, {60, 15, 10, true, std::nullopt, "I commit"}}};
    config.featureRules = {{"kivo", {}}};
    config.minimumFeatures = 3;
    config.fallbackFeatures = {"x", "y"};
    EXPECT_EQ(OnboardingRecommenderConfig::fromJson(config.toJson().toQJsonValue().toObject()), config);

    const QSet<OnboardingQuestionOption> options = {{"a", "A"}, {"a", "A"}, {"a", "B"}};
    EXPECT_EQ(options.size(), 2);
}

}  // namespace
}  // namespace plumloft
