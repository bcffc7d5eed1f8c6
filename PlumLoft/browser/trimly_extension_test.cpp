#include "PlumLoft/browser/trimly_extension.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/main_loop_turns.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

class TrimlyExtensionTest : public ::testing::Test {
protected:
    TrimlyExtensionTest() { qputenv("PLUMLOFT_COMPANION_EXTENSION_ID", kCompanionID); }
    ~TrimlyExtensionTest() override { qunsetenv("PLUMLOFT_COMPANION_EXTENSION_ID"); }

    static constexpr char kCompanionID[] = "cccccccccccccccccccccccccccccccc";

    void install(const QString& bundleId) {
        workspace_.addInstalled({bundleId, bundleId, QStringLiteral("/apps/") + bundleId, {}});
    }
    void putExtension(const QString& relativeProfile) {
        ASSERT_TRUE(QDir().mkpath(config_.path() + QLatin1Char('/') + relativeProfile + QStringLiteral("/Extensions/") +
                                  TrimlyExtension::storeIdentifier() + QStringLiteral("/1.0")));
    }

    // Turns the main run loop until the status has published what its look found.
    bool settle(const TrimlyExtensionStatus& status) {
        return testing::waitFor([&] {
            loop_.runUntilIdle();
            return !status.isRefreshing();
        });
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    QTemporaryDir config_;
    FakeWorkspace workspace_;
};

TEST_F(TrimlyExtensionTest, FindsTheExtensionInAnyProfileOfInstalledBrowsersInTableOrder) {
    install(QStringLiteral("com.google.Chrome"));
    install(QStringLiteral("com.brave.Browser"));
    install(QStringLiteral("com.vivaldi.Vivaldi"));
    putExtension(QStringLiteral("BraveSoftware/Brave-Browser/Default"));
    putExtension(QStringLiteral("google-chrome/Profile 3"));
    // A data folder of a browser that is no longer installed does not count.
    putExtension(QStringLiteral("microsoft-edge/Default"));

    TrimlyExtensionStatus status(workspace_, config_.path());
    ASSERT_TRUE(settle(status));
    std::vector<QString> names;
    QStringList joined;
    for (const auto& browser : status.installedIn.get()) {
        names.push_back(browser.name);
        joined << browser.name;
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Chrome"), QStringLiteral("Brave")}));
    EXPECT_EQ(TrimlyExtension::joinedNames(joined), QStringLiteral("Chrome and Brave"));
}

// PlumLoft's own extension is not the companion, and without the companion's identifier nothing is.
TEST_F(TrimlyExtensionTest, TheBridgeExtensionIsNeverTakenForTheCompanion) {
    install(QStringLiteral("com.google.Chrome"));
    ASSERT_TRUE(QDir().mkpath(config_.path() + QStringLiteral("/google-chrome/Default/Extensions/") +
                              QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID) + QStringLiteral("/1.0")));
    EXPECT_TRUE(TrimlyExtension::detectInstalled(workspace_, config_.path()).empty());
    qunsetenv("PLUMLOFT_COMPANION_EXTENSION_ID");
    EXPECT_EQ(TrimlyExtension::storeIdentifier(), QString());
    EXPECT_TRUE(TrimlyExtension::detectInstalled(workspace_, config_.path()).empty()) << "an empty identifier matches nothing";
}

// Chromium counts as Chrome, and a browser may keep its profiles in a Flatpak's or Snap's folder; an unpacked
// extension has no folder under Extensions, only its entry in the profile's preferences.
TEST_F(TrimlyExtensionTest, LooksInEveryDataFolderOfTheChromiumFamilyAndInPreferences) {
    install(QStringLiteral("com.google.Chrome"));
    const auto found = [&] { return !TrimlyExtension::detectInstalled(workspace_, config_.path()).empty(); };
    const struct {
        const char* name;
        QString profile;         // absolute
        QByteArray preferences;  // empty: an Extensions folder instead
    } cases[] = {
        {"Chromium's own folder", config_.path() + QStringLiteral("/chromium/Default"), {}},
        {"the Snap of Chromium", QDir::homePath() + QStringLiteral("/snap/chromium/common/chromium/Profile 1"), {}},
        {"the Flatpak of Chrome",
         QDir::homePath() + QStringLiteral("/.var/app/com.google.Chrome/config/google-chrome/Default"),
         {}},
        {"unpacked, listed in Secure Preferences", config_.path() + QStringLiteral("/chromium/Default"),
         QByteArray("{\"extensions\":{\"settings\":{\"") + kCompanionID + "\":{\"location\":4}}}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(config_.path()).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/snap")).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/.var")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.profile));
        ASSERT_FALSE(found());
        if (c.preferences.isEmpty()) {
            ASSERT_TRUE(
                QDir().mkpath(c.profile + QStringLiteral("/Extensions/") + QLatin1String(kCompanionID) + QStringLiteral("/1.0")));
        } else {
            QFile preferences(c.profile + QStringLiteral("/Secure Preferences"));
            ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
            preferences.write(c.preferences);
        }
        EXPECT_TRUE(found());
    }
    // Another extension's entry, or preferences that are not JSON, are not the companion.
    QFile preferences(config_.path() + QStringLiteral("/chromium/Default/Secure Preferences"));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly | QIODevice::Truncate));
    preferences.write("{\"extensions\":{\"settings\":{\"dddddddddddddddddddddddddddddddd\":{}}}}");
    preferences.close();
    EXPECT_FALSE(found());
}

TEST_F(TrimlyExtensionTest, RefreshPublishesOnlyChanges) {
    install(QStringLiteral("com.google.Chrome"));
    TrimlyExtensionStatus status(workspace_, config_.path());
    ASSERT_TRUE(settle(status));
    int changes = 0;
    auto subscription = status.installedIn.sink([&](const auto&) { ++changes; });
    status.refresh();
    ASSERT_TRUE(settle(status));
    EXPECT_EQ(changes, 0);
    putExtension(QStringLiteral("google-chrome/Default"));
    status.refresh();
    ASSERT_TRUE(settle(status));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(status.installedIn->size(), 1u);
}

// A profile's preferences may be tens of megabytes of JSON, read again each time PlumLoft becomes active: the
// main run loop keeps answering within a frame while they are read, what was found arrives after, and a status
// that goes meanwhile is not reached.
TEST_F(TrimlyExtensionTest, ReadingLargePreferencesNeverHoldsUpTheMainRunLoop) {
    install(QStringLiteral("com.google.Chrome"));
    const QString profile = config_.path() + QStringLiteral("/google-chrome/Default");
    ASSERT_TRUE(QDir().mkpath(profile));
    QFile preferences(profile + QStringLiteral("/Preferences"));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    const QByteArray head = QByteArray("{\"extensions\":{\"settings\":{\"") + kCompanionID + "\":{}}},\"filler\":\"";
    const QByteArray tail = "\"}";
    preferences.write(head + QByteArray(32 * 1024 * 1024 - head.size() - tail.size(), 'x') + tail);
    preferences.close();

    std::unique_ptr<TrimlyExtensionStatus> status;
    const testing::MainLoopTurns turns = testing::turnMainLoopUntil(
        loop_, [&] { status = std::make_unique<TrimlyExtensionStatus>(workspace_, config_.path()); },
        [&] { return !status->installedIn->empty(); });
    EXPECT_TRUE(turns.finished);
    EXPECT_LT(turns.longestMilliseconds, testing::kFrameMilliseconds);

    // Asked again at activation, and gone before the answer: nothing reaches it.
    status->refresh();
    status.reset();
    loop_.runUntilIdle();
}

TEST_F(TrimlyExtensionTest, JoinedNames) {
    EXPECT_EQ(TrimlyExtension::joinedNames({}), QString());
    EXPECT_EQ(TrimlyExtension::joinedNames({QStringLiteral("Chrome")}), QStringLiteral("Chrome"));
    EXPECT_EQ(TrimlyExtension::joinedNames({QStringLiteral("Chrome"), QStringLiteral("Arc"), QStringLiteral("Brave")}),
              QStringLiteral("Chrome, Arc and Brave"));
}

TEST_F(TrimlyExtensionTest, StoreOpensInTheFirstInstalledBrowserElseTheDefaultHandler) {
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    qputenv("PLUMLOFT_COMPANION_EXTENSION_STORE_URL", "https://store.example.org/detail/x");

    TrimlyExtension::openStore(workspace_, QStringLiteral("settings"));
    ASSERT_EQ(workspace_.openedURLs().size(), 1u);
    install(QStringLiteral("com.brave.Browser"));
    TrimlyExtension::openStore(workspace_, QStringLiteral("sidebar"));
    ASSERT_EQ(workspace_.openedApplications().size(), 1u);
    EXPECT_EQ(workspace_.openedApplications()[0].location, QStringLiteral("/apps/com.brave.Browser"));

    qunsetenv("PLUMLOFT_COMPANION_EXTENSION_STORE_URL");
    Logger::setClients(nullptr, nullptr);
    ASSERT_EQ(profile.events().size(), 2u);
    EXPECT_EQ(profile.events()[1].properties->value(QStringLiteral("source")), QStringLiteral("sidebar"));
    EXPECT_TRUE(home_.readLog().contains("{ APP} Trimly extension store opened from sidebar"));
}

}  // namespace
}  // namespace plumloft
