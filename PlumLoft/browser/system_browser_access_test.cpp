#include "PlumLoft/browser/system_browser_access.h"

#include <gtest/gtest.h>

#include <QFile>

#include "PlumLoft/browser/testing/fake_browser_extension_state_source.h"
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
    void settle() { settle(access_); }
    void settle(SystemBrowserAccess& access) {
        for (int i = 0; i < 5; ++i) {
            loop_.runUntilIdle();
            access.waitForQueueForTesting();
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

    std::optional<BrowserExtensionState> extensionOf(const SystemBrowserAccess& access, const QString& bundleId) const {
        for (const auto& row : access.rows.get()) {
            if (row.browser.bundleId == bundleId) {
                return row.extension;
            }
        }
        return std::nullopt;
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

// Each row names the browser the user has: Chromium, which shares Chrome's row, is not called Chrome.
TEST_F(SystemBrowserAccessTest, RowsNameEachBrowserAsItself) {
    const struct {
        const char* entry;
        const char* shown;
    } cases[] = {
        {"/usr/share/applications/chromium.desktop", "Chromium"},
        {"/var/lib/flatpak/exports/share/applications/org.chromium.Chromium.desktop", "Chromium"},
        {"/usr/share/applications/google-chrome.desktop", "Google Chrome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        FakeWorkspace workspace;
        workspace.addInstalled(
            {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), QString::fromLatin1(c.entry), {}});
        SystemBrowserAccess access(workspace, scripting_, Defaults::standard());
        access.refresh();
        settle(access);
        ASSERT_EQ(access.rows->size(), 1u);
        EXPECT_EQ(access.rows->front().browser.name, QString::fromLatin1(c.shown));
    }
}

// "Add extension" opens the browser on the page where it takes PlumLoft's extension, passed on the browser's
// command line (browsers refuse their own pages asked for by address), and says which folder to load; never a
// browser with no page and nothing said.
TEST_F(SystemBrowserAccessTest, AddExtensionOpensTheBrowsersExtensionsPageAndNamesTheFolder) {
    const QString gallery = QStringLiteral("https://addons.example.org/firefox/search/?q=PlumLoft%20Blocker");
    const struct {
        const char* name;
        const char* bundleId;
        const char* galleryHost;  // the setting; null: unset
        QString page;
    } cases[] = {
        {"a Chromium browser", "com.google.Chrome", nullptr, QStringLiteral("chrome://extensions")},
        {"another Chromium browser", "com.brave.Browser", "addons.example.org", QStringLiteral("chrome://extensions")},
        {"Firefox without the gallery", "org.mozilla.firefox", nullptr, QStringLiteral("about:debugging#/runtime/this-firefox")},
        {"Firefox with the gallery", "org.mozilla.firefox", "addons.example.org", gallery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bundleId = QString::fromLatin1(c.bundleId);
        install(bundleId);
        if (c.galleryHost) {
            qputenv("PLUMLOFT_ADDON_GALLERY_HOST", c.galleryHost);
        }
        const size_t opened = workspace_.openedApplications().size();
        access_.allow(browser(bundleId));
        qunsetenv("PLUMLOFT_ADDON_GALLERY_HOST");
        settle();
        ASSERT_EQ(workspace_.openedApplications().size(), opened + 1);
        EXPECT_EQ(workspace_.openedApplications().back().location, QStringLiteral("/apps/") + bundleId);
        EXPECT_EQ(workspace_.openedApplications().back().urls, QList<QUrl>{QUrl(c.page)});
        const auto help = access_.extensionHelp.get();
        ASSERT_TRUE(help);
        EXPECT_EQ(help->browserName, browser(bundleId).name);
        EXPECT_EQ(help->page, c.page);
        EXPECT_TRUE(help->folder.endsWith(QStringLiteral("/PlumLoftFirefoxExtension"))) << help->folder.toStdString();
        EXPECT_FALSE(help->openError);
        EXPECT_TRUE(scripting_.permissionQueries().empty() || !scripting_.permissionQueries().back().askUserIfNeeded)
            << "nobody is asked for a permission Linux does not have";
    }
    EXPECT_EQ(profile_.events().back().name, QStringLiteral("browserAccessAllowTapped"));
}

TEST_F(SystemBrowserAccessTest, ABrowserThatCannotBeOpenedIsSaidSo) {
    install(QStringLiteral("com.google.Chrome"));
    workspace_.failOpeningApplications(QStringLiteral("no such program"));
    access_.allow(browser(QStringLiteral("com.google.Chrome")));
    settle();
    ASSERT_TRUE(access_.extensionHelp.get());
    EXPECT_EQ(access_.extensionHelp.get()->openError, QStringLiteral("no such program"));
    EXPECT_TRUE(home_.readLog().contains("{SETT} Browser access: could not open Google Chrome: no such program"));

    // Removed since the list was made.
    access_.allow(browser(QStringLiteral("com.brave.Browser")));
    ASSERT_TRUE(access_.extensionHelp.get());
    EXPECT_EQ(access_.extensionHelp.get()->browserName, QStringLiteral("Brave Browser"));
    EXPECT_TRUE(access_.extensionHelp.get()->openError);
}

TEST_F(SystemBrowserAccessTest, AStartedBrowserCountsAsOpenedOnlyOnceAWindowOfItShows) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    const RunningApplication chromeApp{chrome, QStringLiteral("Google Chrome"), 5, std::nullopt, std::nullopt, std::nullopt};
    const RunningApplication editor{
        QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 4, std::nullopt, std::nullopt, std::nullopt};
    enum class Browser { showsAWindow, wasRunning, exitsAtOnce, anotherAppShowsAWindow };
    const struct {
        const char* name;
        Browser browser;
        bool opened;
    } cases[] = {
        {"its first window shows", Browser::showsAWindow, true},
        {"it was running already", Browser::wasRunning, true},
        {"it exits at once", Browser::exitsAtOnce, false},
        {"only another program shows a window", Browser::anotherAppShowsAWindow, false},
    };
    install(chrome);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& app : workspace_.runningApplications()) {
            workspace_.terminate(app);
        }
        if (c.browser == Browser::wasRunning) {
            workspace_.launch(chromeApp);
        }
        access_.allow(browser(chrome));
        settle();
        ASSERT_TRUE(access_.extensionHelp.get());
        EXPECT_FALSE(access_.extensionHelp.get()->opened) << "a started process is not an open browser yet";
        EXPECT_FALSE(access_.extensionHelp.get()->openError);
        loop_.advance(1);
        if (c.browser == Browser::showsAWindow) {
            workspace_.launch(chromeApp);
        } else if (c.browser == Browser::anotherAppShowsAWindow) {
            workspace_.launch(editor);
        }
        loop_.advance(SystemBrowserAccess::kLaunchWatchSeconds);
        settle();
        const auto help = access_.extensionHelp.get();
        ASSERT_TRUE(help);
        EXPECT_EQ(help->opened, c.opened);
        EXPECT_EQ(help->openError.has_value(), !c.opened);
        if (help->openError) {
            EXPECT_TRUE(home_.readLog().contains("Browser access: could not open Google Chrome: it closed again"));
        }
    }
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

// With the profiles to read, a row says what holds today: "allowed" only while the extension is connected, not
// forever after one connection, and Firefox's row carries its extension's state instead of always asking for it.
TEST_F(SystemBrowserAccessTest, TheProfilesStateReplacesAnAnswerRememberedFromAnEarlierConnection) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    const QString vivaldi = QStringLiteral("com.vivaldi.Vivaldi");
    auto states = std::make_shared<FakeBrowserExtensionStateSource>();
    SystemBrowserAccess access(workspace_, scripting_, Defaults::standard(), states);
    workspace_.addInstalled({chrome, QStringLiteral("Chromium"), QStringLiteral("/usr/share/applications/chromium.desktop"), {}});
    install(firefox);
    install(vivaldi);
    states->set(QStringLiteral("chromium"), BrowserExtensionState::installedAndEnabled);
    states->set(QStringLiteral("firefox"), BrowserExtensionState::installedButDisabled);
    states->set(QStringLiteral("chrome"), BrowserExtensionState::notInstalled);  // not the browser the row stands for
    scripting_.setSilentAnswers(chrome, {AutomationStatus::granted});
    scripting_.setSilentAnswers(vivaldi, {AutomationStatus::granted});
    access.refresh();
    settle(access);
    const auto rowOf = [&](const QString& bundleId) {
        for (const auto& row : access.rows.get()) {
            if (row.browser.bundleId == bundleId) {
                return row;
            }
        }
        throw std::logic_error("no row");
    };
    EXPECT_EQ(rowOf(chrome).access, Access::allowed) << "connected now";
    EXPECT_EQ(rowOf(chrome).extension, BrowserExtensionState::installedAndEnabled);
    EXPECT_EQ(rowOf(firefox).access, Access::needsExtension);
    EXPECT_EQ(rowOf(firefox).extension, BrowserExtensionState::installedButDisabled);
    EXPECT_EQ(rowOf(vivaldi).extension, std::nullopt) << "no profiles PlumLoft reads";

    // The extension removed and the browser closed: the remembered "allowed" gives way to the profile's word.
    // A browser without readable profiles keeps its remembered answer.
    states->set(QStringLiteral("chromium"), BrowserExtensionState::notInstalled);
    scripting_.setSilentAnswers(chrome, {AutomationStatus::targetNotRunning});
    scripting_.setSilentAnswers(vivaldi, {AutomationStatus::targetNotRunning});
    access.refresh();
    settle(access);
    EXPECT_EQ(rowOf(chrome).access, Access::notAllowed);
    EXPECT_EQ(rowOf(chrome).extension, BrowserExtensionState::notInstalled);
    EXPECT_EQ(rowOf(vivaldi).access, Access::allowed);
}

// A shown page reads the browsers again every few seconds of run-loop time, and stops when no page shows.
TEST_F(SystemBrowserAccessTest, AShownPageKeepsTheRowsFresh) {
    auto states = std::make_shared<FakeBrowserExtensionStateSource>();
    SystemBrowserAccess access(workspace_, scripting_, Defaults::standard(), states);
    install(QStringLiteral("org.mozilla.firefox"));
    states->set(QStringLiteral("firefox"), BrowserExtensionState::notInstalled);
    access.refresh();
    settle(access);
    EXPECT_EQ(extensionOf(access, QStringLiteral("org.mozilla.firefox")), BrowserExtensionState::notInstalled);

    Subscription first = access.watchWhileShown();
    Subscription second = access.watchWhileShown();
    const int readsBefore = states->reads();
    states->set(QStringLiteral("firefox"), BrowserExtensionState::installedAndEnabled);
    loop_.advance(SystemBrowserAccess::kPollSeconds - 0.5);
    settle(access);
    EXPECT_EQ(states->reads(), readsBefore) << "not before its time";
    loop_.advance(0.5);
    settle(access);
    EXPECT_EQ(states->reads(), readsBefore + 1) << "one poll for both pages";
    EXPECT_EQ(extensionOf(access, QStringLiteral("org.mozilla.firefox")), BrowserExtensionState::installedAndEnabled);

    first.reset();
    loop_.advance(SystemBrowserAccess::kPollSeconds);
    settle(access);
    EXPECT_EQ(states->reads(), readsBefore + 2) << "a page still shows";
    EXPECT_EQ(home_.readLog().count("{SETT} Browser access: Firefox reads Installed and enabled"), 1)
        << "a change is logged once, not at every poll";
    second.reset();
    loop_.advance(SystemBrowserAccess::kPollSeconds * 3);
    settle(access);
    EXPECT_EQ(states->reads(), readsBefore + 2) << "no page shows";

    // Shown again: polled again.
    Subscription again = access.watchWhileShown();
    loop_.advance(SystemBrowserAccess::kPollSeconds);
    settle(access);
    EXPECT_EQ(states->reads(), readsBefore + 3);
}

// The row's button leads where its state needs: a disabled extension to the place where it is switched on, an
// old one or a missing one to where it is added; the Chromium family's store page where the extension is listed.
TEST_F(SystemBrowserAccessTest, TheButtonOpensThePageTheRowsStateNeeds) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    using Step = SystemBrowserAccess::ExtensionHelp::Step;
    const struct {
        const char* name;
        const QString* bundleId;
        const char* hostName;
        BrowserExtensionState state;
        const char* storeHost;  // the setting; null: unset
        Step step;
        QString page;
    } cases[] = {
        {"Chromium, not installed", &chrome, "chrome", BrowserExtensionState::notInstalled, nullptr, Step::add,
         QStringLiteral("chrome://extensions")},
        {"Chromium, listed in a store", &chrome, "chrome", BrowserExtensionState::notInstalled, "store.example.org", Step::add,
         QStringLiteral("https://store.example.org/detail/jpiahoepcepnapippjdfngjchjocaaig")},
        {"Chromium, disabled", &chrome, "chrome", BrowserExtensionState::installedButDisabled, "store.example.org", Step::turnOn,
         QStringLiteral("chrome://extensions/?id=jpiahoepcepnapippjdfngjchjocaaig")},
        {"Chromium, old version", &chrome, "chrome", BrowserExtensionState::needsUpdate, nullptr, Step::update,
         QStringLiteral("chrome://extensions")},
        {"Firefox, disabled", &firefox, "firefox", BrowserExtensionState::installedButDisabled, nullptr, Step::turnOn,
         QStringLiteral("about:addons")},
        {"Firefox, old version", &firefox, "firefox", BrowserExtensionState::needsUpdate, nullptr, Step::update,
         QStringLiteral("about:debugging#/runtime/this-firefox")},
    };
    auto states = std::make_shared<FakeBrowserExtensionStateSource>();
    SystemBrowserAccess access(workspace_, scripting_, Defaults::standard(), states);
    install(chrome);
    install(firefox);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        states->set(QString::fromLatin1(c.hostName), c.state);
        access.refresh();
        settle(access);
        if (c.storeHost) {
            qputenv("PLUMLOFT_EXTENSION_STORE_HOST", c.storeHost);
        }
        access.allow(browser(*c.bundleId));
        qunsetenv("PLUMLOFT_EXTENSION_STORE_HOST");
        settle(access);
        ASSERT_FALSE(workspace_.openedApplications().empty());
        EXPECT_EQ(workspace_.openedApplications().back().urls, QList<QUrl>{QUrl(c.page)});
        ASSERT_TRUE(access.extensionHelp.get());
        EXPECT_EQ(access.extensionHelp.get()->step, c.step);
        EXPECT_EQ(access.extensionHelp.get()->page, c.page);
    }
}

// Firefox ESR installs PlumLoft's extension for good from its package once unsigned add-ons are allowed:
// "Add extension" makes the package and opens the one preference to change. Other Firefox builds, and a gallery
// where there is one, keep their ways.
TEST_F(SystemBrowserAccessTest, FirefoxEsrIsGivenThePackageItKeeps) {
    const QString firefox = QStringLiteral("org.mozilla.firefox");
    const struct {
        const char* name;
        const char* entry;
        const char* galleryHost;  // the setting; null: unset
        QString page;
        bool package;
    } cases[] = {
        {"ESR", "/usr/share/applications/firefox-esr.desktop", nullptr,
         QStringLiteral("about:config?filter=xpinstall.signatures.required"), true},
        {"ESR with a gallery", "/usr/share/applications/firefox-esr.desktop", "addons.example.org",
         QStringLiteral("https://addons.example.org/firefox/search/?q=PlumLoft%20Blocker"), false},
        {"another build", "/usr/share/applications/firefox.desktop", nullptr,
         QStringLiteral("about:debugging#/runtime/this-firefox"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkspace workspace;
        workspace.addInstalled({firefox, QStringLiteral("Firefox"), QString::fromLatin1(c.entry), {}});
        SystemBrowserAccess access(workspace, scripting_, Defaults::standard());
        if (c.galleryHost) {
            qputenv("PLUMLOFT_ADDON_GALLERY_HOST", c.galleryHost);
        }
        access.allow(browser(firefox));
        qunsetenv("PLUMLOFT_ADDON_GALLERY_HOST");
        settle(access);
        ASSERT_EQ(workspace.openedApplications().size(), 1u);
        EXPECT_EQ(workspace.openedApplications().back().urls, QList<QUrl>{QUrl(c.page)});
        const auto help = access.extensionHelp.get();
        ASSERT_TRUE(help);
        EXPECT_EQ(help->page, c.page);
        EXPECT_EQ(!help->package.isEmpty(), c.package);
        if (c.package) {
            EXPECT_TRUE(help->package.endsWith(QStringLiteral("/PlumLoft/plumloft-blocker.xpi"))) << help->package.toStdString();
            EXPECT_TRUE(QFile::exists(help->package));
        }
    }
}

}  // namespace
}  // namespace plumloft
