#include <gtest/gtest.h>

#include "PlumLoft/browser/browser_connection_status.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/browser/websocket_server.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/testing/main_window_fixture.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/ui-kit/browser_connection_banner.h"
#include "PlumLoft/ui-kit/system_browser_card.h"
#include "viewkit/controls.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::testing::Query;

using MainWindowScreenTest = testing::MainWindowFixture;

TEST_F(MainWindowScreenTest, FirstRunTurnsTypedSitesIntoAGroupAndOpensTheWebsitesPage) {
    startWindow();
    auto& host = mountRoot();
    ASSERT_TRUE(host.findText(QStringLiteral("Pick websites to limit")));
    expectGolden(QStringLiteral("first_run_websites"));

    for (const QString& site : {QStringLiteral("youtube.com"), QStringLiteral("reddit.com"), QStringLiteral("x.com")}) {
        host.findText(site).tap();
    }
    EXPECT_FALSE(host.findLabel(QStringLiteral("Continue")).isEnabled());
    host.findLabel(QStringLiteral("Another website")).typeText(QStringLiteral("HTTPS://www.Focus.example/"));
    host.pressKey(Key::Return);
    ASSERT_TRUE(host.findText(QStringLiteral("focus.example")));
    host.findLabel(QStringLiteral("Continue")).tap();

    ASSERT_TRUE(host.findText(QStringLiteral("Allow browser access")));
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    EXPECT_EQ(engine_->rizovOdurivInstances->front().customSites.front().pattern, QStringLiteral("focus.example"));
    access_->rows.set({{knownSystemBrowsers().front(), SystemBrowserAccess::Access::notAllowed}});
    host.update();
    expectGolden(QStringLiteral("first_run_browsers"));

    host.pressKey(Key::Return);
    ASSERT_TRUE(host.findText(QStringLiteral("Websites")));
    EXPECT_TRUE(host.findText(QStringLiteral("focus.example")));
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(kFirstRunCompletedKey)));
    host.advance(1);
    expectGolden(QStringLiteral("websites_home"));
}

TEST_F(MainWindowScreenTest, BackOnTheBrowserStepKeepsThePicks) {
    startWindow();
    auto& host = mountRoot();
    host.findText(QStringLiteral("twitch.tv")).tap();
    host.findLabel(QStringLiteral("Not now")).tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Allow browser access")));
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    EXPECT_TRUE(host.pressShortcut(QStringLiteral("[")));
    ASSERT_TRUE(host.findText(QStringLiteral("Pick websites to limit")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("twitch.tv")).accessibilityTraits() & viewkit::traits::selected);
}

class WorkingWindowTest : public testing::MainWindowFixture {
protected:
    WorkingWindowTest() {
        news_ = groupWithSites({QStringLiteral("news.example"), QStringLiteral("forum.example"), QStringLiteral("video.example"),
                                QStringLiteral("shop.example")},
                               QStringLiteral("Evenings"));
        news_.streakStart = loop_.now() - 86400 * 2;
        RizovOdurivInstance empty;
        startWindow({news_, empty});
        sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
    }
    RizovOdurivInstance news_;
};

TEST_F(WorkingWindowTest, SidebarRoutesAndTheGroupSlot) {
    auto& host = mountRoot();
    ASSERT_TRUE(host.findText(QStringLiteral("Rules")) || host.findText(QStringLiteral("RULES")));
    EXPECT_TRUE(host.findText(QStringLiteral("Evenings")));
    // Without a group editor plugged in, a group's route keeps the Websites page.
    host.findLabel(QStringLiteral("Evenings")).tap();
    host.advance(0);
    EXPECT_EQ(*engine_->index, 0);
    EXPECT_TRUE(host.findText(QStringLiteral("Add websites")));

    shell_->groupEditor = [](const QUuid& id, std::function<void()> onBack) {
        return viewkit::Button(QStringLiteral("Editor of ") + id.toString(), std::move(onBack));
    };
    host.findLabel(QStringLiteral("Evenings")).tap();
    host.findLabel(QStringLiteral("Websites")).tap();
    host.findLabel(QStringLiteral("Evenings")).tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Editor of ") + news_.id.toString()));
    host.findText(QStringLiteral("Editor of ") + news_.id.toString()).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("Add websites")));
}

TEST_F(WorkingWindowTest, TheKivoPagesListThePairedKivosInTheSidebar) {
    shell_->pairedKivoIds = [] { return std::vector<QString>{QStringLiteral("K1"), QStringLiteral("K2")}; };
    shell_->kivoSidebarEntries = [](Date) {
        return std::vector<KivoSidebarEntry>{{QStringLiteral("K1"), QStringLiteral("Desk"), QStringLiteral("Blocking"), true},
                                             {QStringLiteral("K2"), QStringLiteral("Bedroom"), std::nullopt, false}};
    };
    shell_->kivoPage = [](std::function<void(const QString&)>, std::function<void()>) {
        return viewkit::Text(QStringLiteral("Kivo list"));
    };
    shell_->kivoSettingsPage = [](const QString& id, std::function<void()> onBack) {
        return viewkit::Button(QStringLiteral("Settings of ") + id, std::move(onBack));
    };
    auto& host = mountRoot();
    EXPECT_FALSE(host.findText(QStringLiteral("Desk"))) << "the Websites page lists the rules";
    host.findLabel(QStringLiteral("Kivo")).tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Kivo list")));
    EXPECT_FALSE(host.findText(QStringLiteral("Evenings")));
    EXPECT_EQ(host.findLabel(QStringLiteral("Desk")).accessibilityValue(), QStringLiteral("Blocking"));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Bedroom")));

    host.findLabel(QStringLiteral("Desk")).tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Settings of K1")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Desk")).accessibilityTraits() & viewkit::traits::selected);
    host.findText(QStringLiteral("Settings of K1")).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("Kivo list")));
}

TEST_F(WorkingWindowTest, MoreMenuAndShortcuts) {
    auto& host = mountRoot();
    // A click, as a pointer gives it, on the row's icon.
    host.tap(host.findLabel(QStringLiteral("More")).frame().topLeft() + QPointF(18, 17));
    ASSERT_TRUE(host.menu());
    EXPECT_EQ(host.menu()->titles, QStringList{QStringLiteral("Check browser permissions")});
    ASSERT_TRUE(host.chooseMenuItem(QStringLiteral("Check browser permissions")));
    host.advance(0);
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("Check browser permissions")));
    host.pressKey(Key::Escape);
    EXPECT_EQ(host.sheetCount(), 0u);

    EXPECT_TRUE(host.pressShortcut(QStringLiteral(","), viewkit::modifiers::command));
    EXPECT_EQ(settingsOpened_, 1);
    host.pressShortcut(QStringLiteral("s"), viewkit::modifiers::command | viewkit::modifiers::control);
    EXPECT_FALSE(host.findLabel(QStringLiteral("Hide sidebar")));
    ASSERT_TRUE(host.findLabel(QStringLiteral("Show sidebar")));
    expectGolden(QStringLiteral("websites_home_sidebar_hidden"));
    host.findLabel(QStringLiteral("Show sidebar")).tap();
    EXPECT_TRUE(host.findLabel(QStringLiteral("Hide sidebar")));
}

TEST_F(WorkingWindowTest, ClosingAGroupDisablesBlockingForAnHour) {
    auto& host = mountRoot();
    host.findLabel(QStringLiteral("Disable or delete group")).tap();
    host.advance(0);
    ASSERT_EQ(host.sheetCount(), 1u);
    ASSERT_TRUE(host.findText(QStringLiteral("Lose 2 day streak?")));
    expectGolden(QStringLiteral("close_group_sheet"));
    host.findText(QStringLiteral("Disable all blocking for 1 hour")).tap();
    host.advance(0);
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_EQ(settings_->blockingDisabledSecondsLeft(), 3600);
    EXPECT_TRUE(host.findText(QStringLiteral("Blocking disabled")));
    EXPECT_TRUE(host.findText(QStringLiteral("60 mins")));
    host.findText(QStringLiteral("Blocking disabled")).tap();
    EXPECT_FALSE(settings_->isBlockingDisabled());
}

TEST_F(WorkingWindowTest, DeletingAGroupRemovesItsCard) {
    auto& host = mountRoot();
    host.findLabel(QStringLiteral("Disable or delete group")).tap();
    host.advance(0);
    host.findLabel(QStringLiteral("Yes, delete")).tap();
    host.advance(0.3);
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    EXPECT_FALSE(host.findText(QStringLiteral("Evenings")));
}

TEST_F(WorkingWindowTest, TileWaitsThenOpensTheDrawerWhichDisables) {
    settings_->lockQuickDisableButtonEnabled.set(true);
    settings_->lockQuickDisableTimesIndex.set(0);
    auto& host = mountRoot();
    ASSERT_TRUE(host.findText(QStringLiteral("Opens in 00:15")));
    host.advance(1);
    EXPECT_TRUE(host.findText(QStringLiteral("Opens in 00:14")));
    host.findText(QStringLiteral("Opens in 00:14")).tap();
    EXPECT_EQ(host.sheetCount(), 0u);
    host.advance(14);
    ASSERT_TRUE(host.findText(QStringLiteral("Disable blocking")));
    host.findText(QStringLiteral("Disable blocking")).tap();
    host.advance(0);
    ASSERT_EQ(host.sheetCount(), 1u);
    ASSERT_TRUE(host.findText(QStringLiteral("Temporarily disable blocking for all groups for a set time")));
    expectGolden(QStringLiteral("quick_disable_drawer"));
    host.findLabel(QStringLiteral("Disable blocking")).tap();
    host.advance(0);
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_TRUE(settings_->isBlockingDisabled());
    EXPECT_TRUE(host.findText(QStringLiteral("Blocking disabled")));
}

TEST_F(WorkingWindowTest, MenuBarRequestOpensTheDrawerOnceTheWindowIsKey) {
    window_->key = false;
    auto& host = mountRoot();
    state().requestFromMenuBar({});
    host.advance(1);
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_TRUE(*state().isRequested);
    window_->key = true;
    host.advance(1);
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_FALSE(*state().isRequested);
}

TEST_F(WorkingWindowTest, BrowserAccessCardsForConnectedAndUnconnectedBrowsers) {
    // Two browsers installed: the first one's extension is connected, the second one's is not.
    const auto& browsers = knownSystemBrowsers();
    for (size_t i = 0; i < 2; ++i) {
        workspace_.addInstalled(
            {browsers[i].bundleId, browsers[i].name, QStringLiteral("/usr/share/applications/b%1.desktop").arg(i), {}});
    }
    scripting_.setSilentAnswers(browsers[0].bundleId, {AutomationStatus::granted});
    scripting_.setSilentAnswers(browsers[1].bundleId, {AutomationStatus::targetNotRunning});
    // The main window and its sheets are drawn in the dark scheme only.
    auto& host = mount(
        [this] {
            return viewkit::Make<SystemBrowserAccessList>(access_)
                .padding(20)
                .frame(480, 380)
                .background(viewkit::View(DSColor::bgPrimary()))
                .preferredColorScheme(viewkit::ColorScheme::Dark);
        },
        QSizeF(480, 380));
    access_->waitForQueueForTesting();
    host.advance(0);
    EXPECT_TRUE(host.findText(QStringLiteral("Allowed")));
    const auto add = host.findLabel(QStringLiteral("Add extension to ") + browsers[1].name);
    ASSERT_TRUE(add);
    expectGolden(QStringLiteral("browser_access"));
    add.tap();
    EXPECT_TRUE(log().contains(QStringLiteral("Browser access: allow ") + browsers[1].name));
}

// While the browsers cannot reach PlumLoft, whichever page shows is headed by why websites are not being paused.
TEST_F(WorkingWindowTest, ABannerSaysWhyWebsitesAreNotPausedUntilTheBrowsersCanConnect) {
    auto connection = std::make_shared<BrowserConnectionStatus>();
    connection->problem.set(BrowserConnectionStatus::portTakenText(WebSocketServer::kProductPort, std::nullopt));
    shell_->browserConnection = connection;
    auto& host = mountRoot();
    EXPECT_TRUE(host.findText(QString::fromLatin1(BrowserConnectionBanner::kTitle)));
    EXPECT_TRUE(host.findText(*connection->problem.get()));
    expectGolden(QStringLiteral("websites_home_not_connected"));

    connection->problem.set(std::nullopt);
    host.advance(0);
    EXPECT_FALSE(host.findText(QString::fromLatin1(BrowserConnectionBanner::kTitle)));
}

TEST_F(WorkingWindowTest, CompanionRowOffersTheStoreUntilABrowserHoldsTheExtension) {
    auto companion = std::make_shared<TrimlyExtensionStatus>(workspace_, home_.configHome());
    shell_->companionExtension = companion;
    shell_->workspace = &workspace_;
    auto& host = mountRoot();
    EXPECT_FALSE(host.findLabel(QStringLiteral("Trimly"))) << "no store page in this install: nothing to offer";
    qputenv("PLUMLOFT_COMPANION_EXTENSION_STORE_URL", "https://store.example.org/detail/x");
    host.graph().invalidate();
    host.advance(0);
    const auto row = host.findLabel(QStringLiteral("Trimly"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row.accessibilityValue(), QStringLiteral("Add to Chrome"));
    EXPECT_EQ(row.accessibilityHint(), QStringLiteral("Opens the Trimly extension in the Chrome Web Store"));
    EXPECT_FALSE(row.accessibilityTraits() & viewkit::traits::selected);
    expectGolden(QStringLiteral("websites_home_companion_row"));

    row.tap();
    EXPECT_TRUE(log().contains(QStringLiteral("Trimly extension store opened from sidebar")));
    qunsetenv("PLUMLOFT_COMPANION_EXTENSION_STORE_URL");

    companion->installedIn.set({TrimlyExtension::browsers().front()});
    host.advance(0);
    EXPECT_FALSE(host.findLabel(QStringLiteral("Trimly"))) << "installed anywhere: the row is gone";
    EXPECT_TRUE(host.findLabel(QStringLiteral("More")));
}

}  // namespace
}  // namespace plumloft
