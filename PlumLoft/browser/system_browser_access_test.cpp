#include "PlumLoft/browser/system_browser_access.h"

#include <gtest/gtest.h>

#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using Access = SystemBrowserAccess::Access;

class SystemBrowserAccessTest : public ::testing::Test {
protected:
    SystemBrowserAccessTest() { Logger::setClients(&profile_, &selfHosted_); }
    ~SystemBrowserAccessTest() override { Logger::setClients(nullptr, nullptr); }

    void install(const QString& bundleId) {
        workspace_.addInstalled({bundleId, bundleId, QStringLiteral("/apps/") + bundleId, {}});
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            loop_.runUntilIdle();
            access_.waitForQueueForTesting();
        }
        loop_.runUntilIdle();
    }
    std::optional<Access> accessOf(const QString& bundleId) const {
        for (const auto& row : access_.rows.get()) {
            if (row.browser.bundleId == bundleId) {
                return row.access;
            }
        }
        return std::nullopt;
    }
    const SystemBrowser& browser(const QString& bundleId) const {
        for (const auto& known : knownSystemBrowsers()) {
            if (known.bundleId == bundleId) {
                return known;
            }
        }
        throw std::logic_error("unknown browser");
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    FakeWorkspace workspace_;
    FakeBrowserScripting scripting_;
    SystemBrowserAccess access_{workspace_, scripting_, Defaults::standard()};
};

TEST_F(SystemBrowserAccessTest, RowsFollowTheInstalledBrowsersAndTheirAnswers) {
    access_.refresh();
    settle();
    EXPECT_TRUE(access_.rows->empty());

    install(QStringLiteral("org.mozilla.firefox"));
    install(QStringLiteral("com.google.Chrome"));
    install(QStringLiteral("com.brave.Browser"));
    install(QStringLiteral("com.apple.Safari"));
    scripting_.setSilentAnswers(QStringLiteral("com.google.Chrome"), {AutomationStatus::granted});
    scripting_.setSilentAnswers(QStringLiteral("com.brave.Browser"), {AutomationStatus::denied});
    scripting_.setSilentAnswers(QStringLiteral("com.apple.Safari"), {AutomationStatus::targetNotRunning});
    access_.refresh();
    settle();

    std::vector<QString> order;
    for (const auto& row : access_.rows.get()) {
        order.push_back(row.browser.bundleId);
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("com.apple.Safari"), QStringLiteral("com.google.Chrome"),
                                           QStringLiteral("com.brave.Browser"), QStringLiteral("org.mozilla.firefox")}));
    EXPECT_EQ(accessOf(QStringLiteral("com.google.Chrome")), Access::allowed);
    EXPECT_EQ(accessOf(QStringLiteral("com.brave.Browser")), Access::denied);
    EXPECT_EQ(accessOf(QStringLiteral("com.apple.Safari")), Access::notAllowed) << "never answered, not running";
    EXPECT_EQ(accessOf(QStringLiteral("org.mozilla.firefox")), Access::needsExtension);

    // Chrome closed: its last definite answer still counts.
    scripting_.setSilentAnswers(QStringLiteral("com.google.Chrome"), {AutomationStatus::targetNotRunning});
    access_.refresh();
    settle();
    EXPECT_EQ(accessOf(QStringLiteral("com.google.Chrome")), Access::allowed);
    EXPECT_TRUE(Defaults::standard().boolForKey(QStringLiteral("redesign.browserAllowed.com.google.Chrome")));
}

TEST_F(SystemBrowserAccessTest, AllowPromptsOnceWhenConsentIsNeeded) {
    install(QStringLiteral("com.google.Chrome"));
    workspace_.launch(
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), 3, std::nullopt, std::nullopt, std::nullopt});
    access_.refresh();
    settle();
    scripting_.setPromptAnswer(QStringLiteral("com.google.Chrome"), AutomationStatus::denied);

    access_.allow(browser(QStringLiteral("com.google.Chrome")));
    settle();
    const auto queries = scripting_.permissionQueries();
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_FALSE(queries[1].askUserIfNeeded);
    EXPECT_TRUE(queries[2].askUserIfNeeded);
    EXPECT_EQ(accessOf(QStringLiteral("com.google.Chrome")), Access::denied);
    EXPECT_TRUE(workspace_.openedURLs().empty()) << "no settings page after a prompt";
    EXPECT_EQ(profile_.events().back().name, QStringLiteral("browserAccessAllowTapped"));
    EXPECT_TRUE(home_.readLog().contains("{SETT} Browser access: com.google.Chrome answered -1743"));
}

TEST_F(SystemBrowserAccessTest, AnEarlierRefusalOpensTheSettingsPageWithoutAPrompt) {
    install(QStringLiteral("com.brave.Browser"));
    workspace_.launch(
        {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave Browser"), 3, std::nullopt, std::nullopt, std::nullopt});
    scripting_.setSilentAnswers(QStringLiteral("com.brave.Browser"), {AutomationStatus::denied});
    access_.refresh();
    settle();
    access_.allow(browser(QStringLiteral("com.brave.Browser")));
    settle();
    for (const auto& query : scripting_.permissionQueries()) {
        EXPECT_FALSE(query.askUserIfNeeded);
    }
    ASSERT_EQ(workspace_.openedURLs().size(), 1u);
    EXPECT_EQ(workspace_.openedURLs()[0], SystemBrowserAccess::automationSettingsURL());
}

TEST_F(SystemBrowserAccessTest, AClosedBrowserIsStartedBehindAndAskedUntilItIsReady) {
    install(QStringLiteral("com.google.Chrome"));
    access_.refresh();
    settle();
    // Not ready for three queries, then allowed.
    scripting_.setSilentAnswers(QStringLiteral("com.google.Chrome"),
                                {AutomationStatus::targetNotRunning, AutomationStatus::targetNotRunning,
                                 AutomationStatus::targetNotRunning, AutomationStatus::granted});
    const size_t before = scripting_.permissionQueries().size();
    access_.allow(browser(QStringLiteral("com.google.Chrome")));
    settle();
    ASSERT_EQ(workspace_.openedApplications().size(), 1u);
    EXPECT_FALSE(workspace_.openedApplications()[0].configuration.activates);
    EXPECT_EQ(scripting_.permissionQueries().size() - before, 1u) << "the retries wait for the run loop";
    for (int i = 0; i < 3; ++i) {
        loop_.advance(SystemBrowserAccess::kRetryInterval);
        settle();
    }
    EXPECT_EQ(scripting_.permissionQueries().size() - before, 4u);
    EXPECT_EQ(accessOf(QStringLiteral("com.google.Chrome")), Access::allowed);
}

// A second "Allow" while the first loop still waits for its browser is asked only after that loop answered.
TEST_F(SystemBrowserAccessTest, ConsentRequestsRunOneAtATime) {
    for (const char* id : {"com.google.Chrome", "com.brave.Browser"}) {
        install(QString::fromLatin1(id));
        workspace_.launch({QString::fromLatin1(id), QString::fromLatin1(id), 3, std::nullopt, std::nullopt, std::nullopt});
    }
    scripting_.setSilentAnswers(
        QStringLiteral("com.google.Chrome"),
        {AutomationStatus::targetNotRunning, AutomationStatus::targetNotRunning, AutomationStatus::granted});
    scripting_.setSilentAnswers(QStringLiteral("com.brave.Browser"), {AutomationStatus::granted});
    access_.allow(browser(QStringLiteral("com.google.Chrome")));
    access_.allow(browser(QStringLiteral("com.brave.Browser")));
    for (int i = 0; i < 3; ++i) {
        settle();
        loop_.advance(SystemBrowserAccess::kRetryInterval);
    }
    settle();
    std::vector<QString> asked;
    for (const auto& query : scripting_.permissionQueries()) {
        asked.push_back(query.bundleIdentifier);
    }
    const QString chrome = QStringLiteral("com.google.Chrome");
    EXPECT_EQ(asked, (std::vector<QString>{chrome, chrome, chrome, QStringLiteral("com.brave.Browser")}));
}

TEST_F(SystemBrowserAccessTest, ABrowserThatNeverGetsReadyEndsAfterTwentyOneQueries) {
    install(QStringLiteral("com.google.Chrome"));
    workspace_.launch(
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), 3, std::nullopt, std::nullopt, std::nullopt});
    scripting_.setSilentAnswers(QStringLiteral("com.google.Chrome"), {AutomationStatus::targetNotRunning});
    access_.allow(browser(QStringLiteral("com.google.Chrome")));
    settle();
    for (int i = 0; i < 40; ++i) {
        loop_.advance(SystemBrowserAccess::kRetryInterval);
        settle();
    }
    EXPECT_EQ(scripting_.permissionQueries().size(), 21u);
    EXPECT_TRUE(home_.readLog().contains("answered -600"));
}

TEST_F(SystemBrowserAccessTest, FirefoxLeadsToTheExtensionAndIsNeverAsked) {
    install(QStringLiteral("org.mozilla.firefox"));
    qputenv("PLUMLOFT_ADDON_GALLERY_HOST", "addons.example.org");
    access_.allow(browser(QStringLiteral("org.mozilla.firefox")));
    qunsetenv("PLUMLOFT_ADDON_GALLERY_HOST");
    EXPECT_TRUE(scripting_.permissionQueries().empty());
    ASSERT_EQ(workspace_.openedApplications().size(), 1u);
    EXPECT_EQ(workspace_.openedApplications()[0].urls,
              QList<QUrl>{QUrl(QStringLiteral("https://addons.example.org/firefox/search/?q=PlumLoft%20Blocker"))});

    // Without the gallery's host setting there is nowhere to go.
    access_.allow(browser(QStringLiteral("org.mozilla.firefox")));
    EXPECT_EQ(workspace_.openedApplications().size(), 1u);
}

TEST_F(SystemBrowserAccessTest, ObservingRefreshesOnlyForBrowsers) {
    install(QStringLiteral("com.google.Chrome"));
    access_.startObserving();
    access_.startObserving();
    settle();
    const size_t afterStart = scripting_.permissionQueries().size();
    EXPECT_EQ(afterStart, 2u) << "each call refreshes";
    workspace_.launch(
        {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 4, std::nullopt, std::nullopt, std::nullopt});
    settle();
    EXPECT_EQ(scripting_.permissionQueries().size(), afterStart);
    workspace_.launch(
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), 5, std::nullopt, std::nullopt, std::nullopt});
    settle();
    EXPECT_EQ(scripting_.permissionQueries().size(), afterStart + 1) << "observers are installed once";
}

}  // namespace
}  // namespace plumloft
