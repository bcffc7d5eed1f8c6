#include "platform/analytics/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>

#include "platform/analytics/fake_analytics_clients.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::setClients(&profile_, &selfHosted_); }
    void TearDown() override {
        Logger::setClients(nullptr, nullptr);
        Logger::setSettingsForTesting(nullptr);
    }
    std::string logText() const { return home_.readLog().toStdString(); }

    testing::TemporaryHome home_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
};

TEST_F(LoggerTest, UuidPropertiesTravelInTheirCanonicalTextForm) {
    const QUuid groupId = uuidFromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")).value();
    Logger::logEvent(QStringLiteral("groupCreated"), {{QStringLiteral("groupId"), groupId}, {QStringLiteral("count"), 3}});

    const QString canonical = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_EQ(profile_.events().size(), 1u);
    EXPECT_EQ(profile_.events()[0].properties->value(QStringLiteral("groupId")), QVariant(canonical));
    ASSERT_EQ(selfHosted_.events().size(), 1u);
    EXPECT_EQ(selfHosted_.events()[0].properties->value(QStringLiteral("groupId")), QVariant(canonical));
    EXPECT_EQ(profile_.profile().value(QStringLiteral("Last Event")), QVariant(QStringLiteral("groupCreated")));
    EXPECT_THAT(logText(), HasSubstr("{INFO} groupCreated\n{\n    \"count\": 3,\n    \"groupId\": \"" + canonical.toStdString() +
                                     "\"\n}\n"));
}

TEST_F(LoggerTest, PropertiesToLogOnlyKeepsThemOutOfBothServices) {
    Logger::logEvent(QStringLiteral("diagnostic"), {{QStringLiteral("detail"), QStringLiteral("private")}}, true);
    ASSERT_EQ(profile_.events().size(), 1u);
    EXPECT_FALSE(profile_.events()[0].properties.has_value());
    ASSERT_EQ(selfHosted_.events().size(), 1u);
    EXPECT_TRUE(selfHosted_.events()[0].properties->isEmpty());
    EXPECT_EQ(profile_.profile().value(QStringLiteral("Last Event")), QVariant(QStringLiteral("diagnostic")));
    EXPECT_THAT(logText(), HasSubstr("\"detail\": \"private\""));
}

TEST_F(LoggerTest, EventWithoutPropertiesLogsAnEmptyObjectAndPlainEventsLogOnlyTheName) {
    Logger::logEvent(QStringLiteral("appOpenedFromTray"));
    Logger::logPlainEvent(QStringLiteral("launchAtLoginPromptShown"));
    const std::string text = logText();
    EXPECT_THAT(text, HasSubstr("{INFO} appOpenedFromTray\n{\n}\n"));
    EXPECT_THAT(text, HasSubstr("{INFO} launchAtLoginPromptShown\n"));
    EXPECT_THAT(text, Not(HasSubstr("launchAtLoginPromptShown\n{")));
    EXPECT_EQ(profile_.profile().value(QStringLiteral("Last Event")), QVariant(QStringLiteral("appOpenedFromTray")))
        << "plain events leave Last Event alone";
    EXPECT_EQ(selfHosted_.events().size(), 2u);
}

TEST_F(LoggerTest, PropertiesWithoutAJsonTextAreStillSentAndLoggedAsANote) {
    const QString loneSurrogate = QString(QChar(0xD800)) + QStringLiteral("x");
    const struct {
        const char* name;
        QVariantMap properties;
        const char* logged;
    } cases[] = {
        {"notANumber", {{QStringLiteral("ratio"), std::nan("")}}, "unable to log properties event1"},
        {"infinityInAList", {{QStringLiteral("values"), QVariantList{1, HUGE_VAL}}}, "unable to log properties event1"},
        {"brokenText", {{QStringLiteral("title"), loneSurrogate}}, "unable to log properties event2"},
        {"brokenKey", {{loneSurrogate, 1}}, "unable to log properties event2"},
        {"bothProblems",
         {{QStringLiteral("a"), loneSurrogate}, {QStringLiteral("b"), -HUGE_VAL}},
         "unable to log properties event1"},
    };
    for (const auto& c : cases) {
        Logger::logEvent(QString::fromLatin1(c.name), c.properties);
    }
    const std::string text = logText();
    ASSERT_EQ(profile_.events().size(), std::size(cases));
    ASSERT_EQ(selfHosted_.events().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(profile_.events()[i].name, QString::fromLatin1(cases[i].name));
        EXPECT_EQ(profile_.events()[i].properties->keys(), cases[i].properties.keys()) << cases[i].name;
        EXPECT_EQ(selfHosted_.events()[i].properties->keys(), cases[i].properties.keys()) << cases[i].name;
        EXPECT_THAT(text, HasSubstr(std::string("{INFO} ") + cases[i].logged)) << cases[i].name;
    }
    EXPECT_THAT(text, Not(HasSubstr("notANumber"))) << "the note stands in for the name and the JSON";
}

TEST_F(LoggerTest, FirstLaunchStoresTheProfileIdAndLaterLaunchesReuseIt) {
    const AnalyticsSettings settings{QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("client"),
                                     QStringLiteral("secret"), QStringLiteral("https://analytics.invalid/api")};
    Logger::setSettingsForTesting(&settings);
    profile_.setAnonymousId(QStringLiteral("anon-1"));
    Logger::setUpProfileAnalytics();
    Logger::setUpSelfHostedAnalytics();
    EXPECT_EQ(profile_.token(), settings.profileToken);
    EXPECT_EQ(profile_.flushInterval(), 60);
    EXPECT_FALSE(profile_.automaticEvents());
    EXPECT_EQ(sharedDefaults().stringForKey(QStringLiteral("mixpanelUserID")), QStringLiteral("anon-1"));
    EXPECT_EQ(profile_.identified(), QStringLiteral("anon-1"));
    ASSERT_TRUE(selfHosted_.identified().has_value());
    EXPECT_EQ(selfHosted_.identified()->profileId, QStringLiteral("anon-1"));
    EXPECT_EQ(selfHosted_.globalProperties().value(QStringLiteral("appBuild")), QVariant(QStringLiteral("Unknown")));

    // A later launch whose profile client lost its id still identifies the self-hosted client with the stored one.
    FakeProfileAnalyticsClient relaunchedProfile;
    FakeSelfHostedAnalyticsClient relaunchedSelfHosted;
    Logger::setClients(&relaunchedProfile, &relaunchedSelfHosted);
    Logger::setUpProfileAnalytics();
    Logger::setUpSelfHostedAnalytics();
    ASSERT_TRUE(relaunchedSelfHosted.identified().has_value());
    EXPECT_EQ(relaunchedSelfHosted.identified()->profileId, QStringLiteral("anon-1"));
}

TEST_F(LoggerTest, WithoutAnyIdTheSelfHostedClientStaysAnonymous) {
    Logger::setUpProfileAnalytics();
    Logger::setUpSelfHostedAnalytics();
    EXPECT_FALSE(sharedDefaults().contains(QStringLiteral("mixpanelUserID")));
    EXPECT_FALSE(selfHosted_.identified().has_value());
    EXPECT_THAT(logText(), HasSubstr("no analytics user id"));
}

TEST_F(LoggerTest, AppVersionPropertiesComeFromTheApplication) {
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.1"));
    QCoreApplication::instance()->setProperty("buildVersion", QStringLiteral("321"));
    const QVariantMap properties = Logger::appVersionProperties();
    EXPECT_EQ(properties.value(QStringLiteral("appVersion")), QVariant(QStringLiteral("3.2.1")));
    EXPECT_EQ(properties.value(QStringLiteral("appBuild")), QVariant(QStringLiteral("321")));
    QCoreApplication::setApplicationVersion({});
    QCoreApplication::instance()->setProperty("buildVersion", QVariant());
}

}  // namespace
}  // namespace plumloft
