#include "PlumLoft/browser/pause_config.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace plumloft {
namespace {

PauseConfig websiteConfig() {
    PauseConfig config;
    config.activePause = true;
    config.name = QStringLiteral("Social \"feeds\"\n");
    config.pauseTimeSeconds = 20;
    config.unlockTimeSeconds = 420;
    config.groupId = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
    config.message = QStringLiteral("Is this important? ✋");
    config.todaysOpens = 3;
    config.dailyOpenGoal = 5;
    config.streak = 12;
    config.alternativeExerciseIndex = 2;
    config.customPasswordCount = 4;
    config.patternURL = QStringLiteral("youtube.com");
    return config;
}

TEST(PauseConfigTest, EncodesEveryFieldAndOmitsAbsentOptionals) {
    PauseConfig config = websiteConfig();
    config.patternURL.reset();
    const QJsonObject object = config.toJson();
    EXPECT_EQ(object.size(), 18);
    EXPECT_FALSE(object.contains(QStringLiteral("patternURL")));
    EXPECT_FALSE(object.contains(QStringLiteral("ruleType")));
    EXPECT_EQ(PauseConfig::fromJson(object), config);
}

TEST(PauseConfigTest, OrderedBytesAreTheSameObjectInFieldOrder) {
    PauseConfig config = websiteConfig();
    config.ruleType = QStringLiteral("kivo");
    const QByteArray bytes = config.toJsonBytes();
    EXPECT_TRUE(bytes.startsWith("{\"activePause\":true,\"name\":\"Social \\\"feeds\\\"\\n\",\"bundleId\":\"\""));
    EXPECT_TRUE(bytes.endsWith(",\"patternURL\":\"youtube.com\",\"ruleType\":\"kivo\"}"));
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
    ASSERT_TRUE(parsed.isObject());
    EXPECT_EQ(parsed.object(), config.toJson());
}

TEST(PauseConfigTest, DecodingIsStrictAboutRequiredKeysAndTypes) {
    const QJsonObject complete = websiteConfig().toJson();

    QJsonObject withoutStreak = complete;
    withoutStreak.remove(QStringLiteral("streak"));
    QString error;
    EXPECT_FALSE(PauseConfig::fromJson(withoutStreak, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("streak")));

    QJsonObject fractional = complete;
    fractional.insert(QStringLiteral("todaysOpens"), 1.5);
    EXPECT_FALSE(PauseConfig::fromJson(fractional));

    QJsonObject wrongType = complete;
    wrongType.insert(QStringLiteral("blocked"), QStringLiteral("yes"));
    EXPECT_FALSE(PauseConfig::fromJson(wrongType));

    QJsonObject extra = complete;
    extra.insert(QStringLiteral("somethingNew"), 1);
    extra.insert(QStringLiteral("ruleType"), QJsonValue::Null);
    const auto decoded = PauseConfig::fromJson(extra);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->ruleType);
}

TEST(PauseConfigTest, AnalyticsPropertiesHaveEveryFieldWithNullsForAbsentOptionals) {
    PauseConfig config = websiteConfig();
    config.patternURL.reset();
    const QVariantMap properties = config.analyticsProperties();
    EXPECT_EQ(properties.size(), 20);
    EXPECT_TRUE(properties.value(QStringLiteral("patternURL")).isNull());
    EXPECT_TRUE(properties.value(QStringLiteral("ruleType")).isNull());
    EXPECT_EQ(properties.value(QStringLiteral("streak")), QVariant(qint64(12)));
    EXPECT_EQ(properties.value(QStringLiteral("blocked")), QVariant(false));
    EXPECT_EQ(properties.value(QStringLiteral("name")), QVariant(QStringLiteral("Social \"feeds\"\n")));
}

}  // namespace
}  // namespace plumloft
