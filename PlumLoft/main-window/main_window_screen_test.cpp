#include <gtest/gtest.h>

#include <algorithm>

#include "PlumLoft/browser/browser_connection_status.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/browser/websocket_server.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/redesign_root_view.h"
#include "PlumLoft/main-window/sidebar_status.h"
#include "PlumLoft/main-window/testing/main_window_fixture.h"
#include "PlumLoft/model/group_limit_settings.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/ui-kit/browser_connection_banner.h"
#include "PlumLoft/ui-kit/system_browser_card.h"
#include "PlumLoft/websites-home/add_websites_choice_sheet.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "viewkit/controls.h"
#include "viewkit/text_layout.h"

namespace plumloft {
namespace {

// Browsers of this desktop for the rows the screens list.
const SystemBrowser& browserNamed(const QString& name) {
    const auto& browsers = knownSystemBrowsers();
    return *std::find_if(browsers.begin(), browsers.end(), [&](const SystemBrowser& b) { return b.name == name; });
}
const SystemBrowser& firefox() {
    return browserNamed(QStringLiteral("Firefox"));
}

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
    access_->rows.set({{firefox(), SystemBrowserAccess::Access::notAllowed}});
    host.update();
    expectGolden(QStringLiteral("first_run_browsers"));

    host.pressKey(Key::Return);
    ASSERT_TRUE(host.findText(QStringLiteral("Websites")));
    EXPECT_TRUE(host.findText(QStringLiteral("focus.example")));
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(kFirstRunCompletedKey)));
    host.advance(1);
    expectGolden(QStringLiteral("websites_home"));
    expectGolden(QStringLiteral("websites_home_1x"), 1.0);
}

TEST_F(MainWindowScreenTest, FirstRunSaysWhenTypedTextIsNoWebsite) {
    startWindow();
    auto& host = mountRoot();
    host.findLabel(QStringLiteral("Another website")).typeText(QStringLiteral("my news"));
    host.pressKey(Key::Return);
    EXPECT_TRUE(host.findText(QStringLiteral("\u201Cmy news\u201D is not a website address. Type one like example.com.")));
    expectGolden(QStringLiteral("first_run_no_website"));
    expectGolden(QStringLiteral("first_run_no_website_1x"), 1.0);
    host.findLabel(QStringLiteral("Another website")).typeText(QStringLiteral(".com"));
    EXPECT_FALSE(host.findId(QStringLiteral("typedSiteMessage")).exists());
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

TEST_F(MainWindowScreenTest, OnGnomeWithoutItsExtensionTheFirstRunOffersToTurnItOnAndSaysWhatRemains) {
    startWindow();
    std::vector<std::function<void(bool)>> asked;
    shell_->enableShellExtension = [&](std::function<void(bool)> done) { asked.push_back(std::move(done)); };
    shell_->shellExtensionOff.set(true);
    auto& host = mountRoot();
    host.findLabel(QStringLiteral("Not now")).tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Allow browser access")));
    access_->rows.set({{firefox(), SystemBrowserAccess::Access::notAllowed}});
    host.update();
    ASSERT_TRUE(host.findLabel(QStringLiteral("Turn On Extension")));
    EXPECT_TRUE(
        host.findText(QStringLiteral("On GNOME, PlumLoft sees the app in front and keeps the pause window above "
                                     "it through its GNOME Shell extension. Turn it on, then log out and back in.")));
    expectGolden(QStringLiteral("first_run_browsers_shell_extension"));

    // Pressed once, the button waits for GNOME Shell instead of asking again.
    host.findLabel(QStringLiteral("Turn On Extension")).tap();
    host.findLabel(QStringLiteral("Turn On Extension")).tap();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(host.findLabel(QStringLiteral("Turn On Extension")).isEnabled());
    asked.front()(true);
    host.update();
    EXPECT_FALSE(host.findLabel(QStringLiteral("Turn On Extension")));
    EXPECT_TRUE(host.findText(QStringLiteral("The PlumLoft extension is turned on. Log out and back in to start it.")));
    expectGolden(QStringLiteral("first_run_browsers_shell_extension_on"));

    // The flow goes on as before.
    host.pressKey(Key::Return);
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(kFirstRunCompletedKey)));
}

// A group row shows what the group holds: its sites' icons, each site once, then its apps' icons; so an unnamed
// group of apps alone is not a blank row. Its card names the apps.
TEST_F(MainWindowScreenTest, GroupRowsAndCardsShowTheGroupsSitesAndApps) {
    RizovOdurivInstance apps;
    apps.apps = {BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("chat.desktop")),
                 BlockedAppInfo::make(QString(), QStringLiteral("Mail"), QStringLiteral("mail.desktop"))};
    const RizovOdurivInstance sites =
        groupWithSites({QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("a.example"),
                        QStringLiteral("c.example"), QStringLiteral("d.example")});
    startWindow({apps, sites});
    sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
    auto& host = mountRoot();
    host.advance(1);
    const auto images = [](const viewkit::testing::Node& row) {
        int count = 0;
        const std::function<void(const viewkit::Element&)> visit = [&](const viewkit::Element& e) {
            count += e.kind() == viewkit::NodeKind::Image ? 1 : 0;
            for (const auto& child : e.children) {
                visit(*child);
            }
        };
        visit(*row.element());
        return count;
    };
    const auto appsRow = host.findLabel(apps.defaultName());
    ASSERT_TRUE(appsRow);
    EXPECT_EQ(images(appsRow), 2) << "one icon per app";
    const auto sitesRow = host.findLabel(sites.defaultName());
    ASSERT_TRUE(sitesRow);
    EXPECT_TRUE(sitesRow.find(Query::text(QStringLiteral("+1")))) << "four sites: three icons and +1";
    EXPECT_TRUE(host.findText(QStringLiteral("Chat")) && host.findText(QStringLiteral("Mail"))) << "the card names its apps";
    EXPECT_FALSE(host.findText(QStringLiteral("2 apps")));
    expectGolden(QStringLiteral("sidebar_group_rows"));
}

// The add-websites sheet fits its list as measured, up to 520 points, and scrolls beyond; a long list makes only
// the rows near what it shows.
TEST_F(MainWindowScreenTest, AddWebsitesSheetFitsItsListUpToItsLimit) {
    startWindow();
    for (const size_t count : {size_t(1), size_t(2), size_t(12), size_t(50)}) {
        SCOPED_TRACE(count);
        std::vector<RizovOdurivInstance> groups;
        for (size_t i = 0; i < count; ++i) {
            groups.push_back(groupWithSites({QStringLiteral("site%1.example").arg(i)}, QStringLiteral("Group %1").arg(i)));
        }
        auto& host = mount(
            [groups] {
                return viewkit::Make<AddWebsitesChoiceSheet>(
                    QStringLiteral("Add websites"), QStringLiteral("With their own rules"), groups, true,
                    [](const AddWebsitesChoice&) {}, [] {});
            },
            QSizeF(420, 900));
        host.advance(0);
        const QRectF sheet = host.find(Query::component<AddWebsitesChoiceSheet>()).frame();
        if (count > 5) {
            const double header = host.findLabel(QStringLiteral("Close")).frame().bottom() + 14 - sheet.top();
            EXPECT_NEAR(sheet.height(), header + 520, 0.5) << "a long list scrolls";
            EXPECT_TRUE(host.exists(Query::label(QStringLiteral("Group 0"))));
            EXPECT_FALSE(host.exists(Query::label(QStringLiteral("Group %1").arg(count - 1))))
                << "rows far below the fold are made only when scrolled to";
            host.scroll(host.findLabel(QStringLiteral("Group 0")).frame().center(), QPointF(0, 1e5));
            EXPECT_TRUE(host.exists(Query::label(QStringLiteral("Group %1").arg(count - 1))));
            EXPECT_NEAR(host.find(Query::component<AddWebsitesChoiceSheet>()).frame().height(), sheet.height(), 0.5);
            continue;
        }
        const QRectF last = host.findLabel(QStringLiteral("Group %1").arg(count - 1)).frame();
        EXPECT_NEAR(sheet.bottom() - last.bottom(), 24, 0.5) << "the list ends its bottom inset below the last row";
    }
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

// A page switch reuses the rows' statuses; a change of the groups still reaches the row after switches.
TEST_F(WorkingWindowTest, GroupRowsFollowTheirGroupsAcrossPageSwitches) {
    auto& host = mountRoot();
    shell_->groupEditor = [](const QUuid& id, std::function<void()> onBack) {
        return viewkit::Button(QStringLiteral("Editor of ") + id.toString(), std::move(onBack));
    };
    const auto rowShowsOff = [&host] {
        return bool(host.findLabel(QStringLiteral("Evenings")).find(Query::text(QStringLiteral("Off"))));
    };
    EXPECT_FALSE(rowShowsOff());
    for (const bool disabled : {true, false}) {
        SCOPED_TRACE(disabled);
        host.findLabel(QStringLiteral("Evenings")).tap();
        host.findLabel(QStringLiteral("Websites")).tap();
        host.advance(0);
        engine_->rizovOdurivInstances.modify(
            [disabled](std::vector<RizovOdurivInstance>& groups) { groups[0].isDisabled = disabled; });
        host.advance(0);
        EXPECT_EQ(rowShowsOff(), disabled);
        host.findLabel(QStringLiteral("Evenings")).tap();
        host.advance(0);
        EXPECT_EQ(rowShowsOff(), disabled) << "the row keeps its status on the group's own page";
    }
}

// The group's row shows the limit a sheet open on the group is making before the sheet hands it over, and the
// group's own once the draft is gone; another group's draft changes nothing.
TEST_F(WorkingWindowTest, GroupRowsShowTheLimitAnOpenSheetIsMaking) {
    auto& host = mountRoot();
    const auto meta = [&host] { return host.findLabel(QStringLiteral("Evenings")).accessibilityValue(); };
    const QString own = meta();
    ASSERT_TRUE(own.endsWith(QStringLiteral(" left"))) << own.toStdString();
    GroupLimitSettings fewer(news_);
    fewer.dailyOpenGoalIndex = 2;  // 2 times
    ASSERT_NE(fewer.dailyOpenLimit(), GroupLimitSettings(news_).dailyOpenLimit());
    struct Case {
        const char* name;
        std::optional<GroupDrafts::Limit> draft;
        QString meta;
    };
    const Case cases[] = {
        {"a draft of the group", GroupDrafts::Limit{news_.id, fewer}, QStringLiteral("2 left")},
        {"a draft of another group", GroupDrafts::Limit{QUuid::createUuid(), fewer}, own},
        {"no draft", std::nullopt, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        websites_->drafts->limit.set(c.draft);
        host.advance(0);
        EXPECT_EQ(meta(), c.meta);
        EXPECT_EQ(GroupLimitSettings(*WebsitesGroupStore(*engine_, news_.id).group()).dailyOpenLimit(),
                  GroupLimitSettings(news_).dailyOpenLimit())
            << "the group itself is not changed";
    }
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

// The Daily goal row tells how much of today's goal is left or how far it is passed, and follows today's use and
// the goal as they change.
TEST_F(WorkingWindowTest, TheDailyGoalRowShowsWhatIsLeftOfTodaysGoal) {
    struct TodaysUse final : ObservableObject {
        Published<double> seconds{this, 0};
    };
    auto use = std::make_shared<TodaysUse>();
    auto goal = std::make_shared<DailyGoalSettings>(sharedDefaults());
    shell_->dailyGoalPage = [](std::function<void(const QUuid&)>, std::function<std::optional<QUuid>()>) {
        return viewkit::Text(QStringLiteral("Goal page"));
    };
    shell_->dailyGoalMeta = [use, goal] {
        return dailyGoalSidebarMeta(goal->isOnboarded(), *use->seconds, int(goal->goalMinutes()));
    };
    shell_->dailyGoalModel = use;
    shell_->dailyGoalSettings = goal;
    auto& host = mountRoot();
    const auto meta = [&host] { return host.findLabel(QStringLiteral("Daily goal")).accessibilityValue(); };
    EXPECT_EQ(meta(), QString()) << "no meta before the goal is set up";

    goal->setIsOnboarded(true);
    goal->setGoalMinutes(240);
    use->seconds.set(3570);
    host.advance(0);
    EXPECT_EQ(meta(), QStringLiteral("3h left"));
    EXPECT_TRUE(host.findText(QStringLiteral("3h left")));

    use->seconds.set(5 * 3600);
    host.advance(0);
    EXPECT_EQ(meta(), QStringLiteral("1h over"));
    goal->setGoalMinutes(375);
    host.advance(0);
    EXPECT_EQ(meta(), QStringLiteral("1h 15m left"));

    // At the window's opening size the title and the longest metas both show whole beside each other.
    const double titleWidth = viewkit::measureAdvance(viewkit::measuringFont(DSFont::sidebar(), 0), QStringLiteral("Daily goal"));
    for (const double goalMinutes : {375.0, 0.0}) {
        goal->setGoalMinutes(int(goalMinutes));
        use->seconds.set(goalMinutes > 0 ? 5 * 3600 : 23 * 3600 + 45 * 60);
        host.advance(0);
        SCOPED_TRACE(meta().toStdString());
        const viewkit::testing::Node title = host.findText(QStringLiteral("Daily goal"));
        const viewkit::testing::Node shownMeta = host.findText(meta());
        ASSERT_TRUE(title);
        ASSERT_TRUE(shownMeta);
        EXPECT_GE(title.frame().width(), titleWidth - 0.5) << "the title is not cut short";
        EXPECT_LE(title.frame().right(), shownMeta.frame().left());
    }
    goal->setGoalMinutes(375);
    use->seconds.set(5 * 3600);
    host.advance(0);

    host.findLabel(QStringLiteral("Daily goal")).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("Goal page")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Daily goal")).accessibilityTraits() & viewkit::traits::selected);
    EXPECT_EQ(meta(), QStringLiteral("1h 15m left"));
}

TEST_F(WorkingWindowTest, MoreMenuAndShortcuts) {
    // One browser, its extension connected, for the tool sheet to list.
    const SystemBrowser& browser = browserNamed(QStringLiteral("Brave Browser"));
    workspace_.addInstalled({browser.bundleId, browser.name, QStringLiteral("/usr/share/applications/b.desktop"), {}});
    scripting_.setSilentAnswers(browser.bundleId, {AutomationStatus::granted});
    auto& host = mountRoot();
    // A click, as a pointer gives it, on the row's icon.
    host.tap(host.findLabel(QStringLiteral("More")).frame().topLeft() + QPointF(18, 17));
    ASSERT_TRUE(host.menu());
    EXPECT_EQ(host.menu()->titles, QStringList{QStringLiteral("Check browser permissions")});
    ASSERT_TRUE(host.chooseMenuItem(QStringLiteral("Check browser permissions")));
    host.advance(0);
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("Check browser permissions")));
    access_->waitForQueueForTesting();
    host.advance(0);
    EXPECT_TRUE(host.findText(QStringLiteral("Allowed")));
    {
        const auto sheets = host.layers(viewkit::LayerKind::Sheet);
        ASSERT_EQ(sheets.size(), 1u);
        const QRectF sheet = sheets.front()->frame;
        EXPECT_NEAR(host.findLabel(QStringLiteral("Close")).frame().right(), sheet.right() - 20, 0.5)
            << "the close button sits at the sheet's trailing edge, not beside the title";
        const QString title = QStringLiteral("Check browser permissions");
        EXPECT_GE(host.findText(title).frame().width(),
                  viewkit::measureAdvance(viewkit::measuringFont(DSFont::medium20(), 0), title) - 0.5)
            << "the title shows whole";
    }
    expectGolden(QStringLiteral("tool_sheet"));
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

TEST_F(WorkingWindowTest, TheLaunchAtLoginPromptTurnsTheLoginItemOnOrLeavesItOff) {
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "Open at login" : "Not now");
        int done = 0;
        // The main window is drawn in the dark scheme only.
        auto& host = mount([&done] {
            return viewkit::Make<ShellLaunchAtLoginPrompt>([&done] { ++done; }).preferredColorScheme(viewkit::ColorScheme::Dark);
        });
        ASSERT_TRUE(host.findText(QStringLiteral("Open PlumLoft at login?")));
        if (accept) {
            expectGolden(QStringLiteral("launch_at_login_prompt"));
        }
        const int registered = loginItem_.registerCalls;
        host.findLabel(accept ? QStringLiteral("Open at login") : QStringLiteral("Not now")).tap();
        host.advance(0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(loginItem_.registerCalls - registered, accept ? 1 : 0);
        EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("redesign.launchAtLoginPromptAnswered")));
        sharedDefaults().remove(QStringLiteral("redesign.launchAtLoginPromptAnswered"));
    }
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

// With groups to add to, "Add websites" asks where the sites go; a group chosen there opens once the sheet is gone.
TEST_F(WorkingWindowTest, AddWebsitesAsksWhereAndOpensTheChosenGroup) {
    shell_->groupEditor = [](const QUuid& id, std::function<void()> onBack) {
        return viewkit::Button(QStringLiteral("Editor of ") + id.toString(), std::move(onBack));
    };
    auto& host = mountRoot();
    host.findLabel(QStringLiteral("Add websites")).tap();
    host.advance(0.3);
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("With their own rules")));
    EXPECT_TRUE(host.findText(QStringLiteral("Or add to rules you already have")));
    EXPECT_TRUE(host.findText(QStringLiteral("No websites or apps selected"))) << "the empty group is offered too";
    expectGolden(QStringLiteral("add_websites_choice"));

    const size_t before = engine_->rizovOdurivInstances->size();
    host.find(Query::component<AddWebsitesChoiceSheet>()).find(Query::label(QStringLiteral("Evenings"))).tap();
    host.advance(0.3);
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), before) << "no new group for an existing one";
    EXPECT_TRUE(host.findText(QStringLiteral("Editor of ") + news_.id.toString()));
}

// The rows of the choice sheet, and the list they are made of, are kept while it shows, but not past a change to the
// groups: each change below is offered at once, and only a change of the list drops what was kept.
TEST_F(WorkingWindowTest, AddWebsitesChoiceFollowsTheGroupsWhileItShows) {
    auto& host = mountRoot();
    host.findLabel(QStringLiteral("Add websites")).tap();
    host.advance(0.3);
    ASSERT_EQ(host.sheetCount(), 1u);
    const auto renameTo = [this](const char* from, const char* to) {
        engine_->rizovOdurivInstances.modify([from, to](std::vector<RizovOdurivInstance>& groups) {
            for (RizovOdurivInstance& group : groups) {
                if (group.groupName == QString::fromLatin1(from)) {
                    group.groupName = QString::fromLatin1(to);
                }
            }
        });
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* offered;
        const char* gone;
    };
    const Case cases[] = {
        {"a group renamed", [&] { renameTo("Evenings", "Late evenings"); }, "Late evenings", "Evenings"},
        {"a group added",
         [this] {
             engine_->rizovOdurivInstances.modify([](std::vector<RizovOdurivInstance>& groups) {
                 groups.push_back(groupWithSites({QStringLiteral("games.example")}, QStringLiteral("Weekends")));
             });
         },
         "Weekends", nullptr},
        {"a group removed",
         [this] {
             engine_->rizovOdurivInstances.modify([](std::vector<RizovOdurivInstance>& groups) { groups.erase(groups.begin()); });
         },
         "Weekends", "Late evenings"},
        {"something else of the engine", [this] { engine_->groupNameLimitMessage.set(QStringLiteral("Too long")); }, "Weekends",
         "Late evenings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        host.advance(0.3);
        ASSERT_EQ(host.sheetCount(), 1u);
        const auto sheet = host.find(Query::component<AddWebsitesChoiceSheet>());
        EXPECT_TRUE(sheet.find(Query::label(QString::fromLatin1(c.offered))));
        if (c.gone) {
            EXPECT_FALSE(sheet.find(Query::label(QString::fromLatin1(c.gone))));
        }
    }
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
    expectGolden(QStringLiteral("quick_disable_tile_waiting"));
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
    expectGolden(QStringLiteral("quick_disable_tile_running"));
}

// The drawer's controls are the kit's: a switch in the accent, the picker row and option list of the websites
// pages, so that a longer wait asks first and a duration is chosen from the same list as elsewhere.
TEST_F(WorkingWindowTest, DrawerChoosesWithTheKitsSwitchPickerRowAndOptionList) {
    auto& host = mountRoot();
    host.findText(QStringLiteral("Disable blocking")).tap();
    host.advance(0);
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_FALSE(host.findLabel(QStringLiteral("Timer"))) << "no wait to pick while the lock is off";

    // The control, not its title beside it.
    const auto control = [&host](const QString& label) {
        for (const auto& node : host.findAll(viewkit::testing::Query::label(label))) {
            if (node.accessibilityTraits() & viewkit::traits::button) {
                return node;
            }
        }
        return viewkit::testing::Node();
    };
    const auto lockSwitch = [&control] { return control(QStringLiteral("Lock Quick Disable button")); };
    ASSERT_TRUE(lockSwitch()) << "the lock row's switch says what it locks";
    lockSwitch().tap();
    host.advance(0.3);
    EXPECT_TRUE(*settings_->lockQuickDisableButtonEnabled);
    const QRectF track = lockSwitch().frame();
    const QColor on = host.snapshot(1.0).pixelColor(QPointF(track.left() + 6, track.center().y()).toPoint());
    const QColor accent = DSColor::fgAccent().resolved(viewkit::ColorScheme::Dark);
    EXPECT_LE(std::abs(on.red() - accent.red()) + std::abs(on.green() - accent.green()) + std::abs(on.blue() - accent.blue()), 24)
        << "the track is " << on.name().toStdString();

    ASSERT_TRUE(control(QStringLiteral("Timer")));
    control(QStringLiteral("Timer")).tap();
    host.advance(0);
    host.findText(QStringLiteral("5 minutes")).tap();
    host.advance(0);
    ASSERT_TRUE(host.alert());
    EXPECT_EQ(host.alert()->title, QStringLiteral("Lock Quick Disable button?"));
    EXPECT_EQ(host.alert()->message, QStringLiteral("It will stay locked for 5 minutes each time you open the app."));
    host.tapAlertButton(QStringLiteral("Never mind"));
    host.advance(0);
    EXPECT_EQ(*settings_->lockQuickDisableTimesIndex, 0);
    EXPECT_TRUE(host.findText(QStringLiteral("15 seconds"))) << "the row keeps the stored wait";

    control(QStringLiteral("Duration")).tap();
    host.advance(0);
    host.findText(QStringLiteral("10 minutes")).tap();
    host.advance(0);
    EXPECT_EQ(*settings_->disableBlockingTimesIndex, 2);
    EXPECT_FALSE(host.findText(QStringLiteral("24 hours"))) << "the list closes once chosen";
    EXPECT_TRUE(host.findText(QStringLiteral("10 minutes")));
}

TEST_F(WorkingWindowTest, MenuBarRequestOpensTheDrawerOnceTheWindowIsKey) {
    window_->key = false;
    auto& host = mountRoot();
    state().requestFromMenuBar({});
    host.advance(1);
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_TRUE(*state().isRequested);
    host.advance(5);
    EXPECT_TRUE(*state().isRequested) << "pending while the window is in the background";
    window_->key = true;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kMainWindowBecameKeyNotification));
    host.advance(0);
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_FALSE(*state().isRequested);
}

// The wait of a locked quick-disable button is owed each time the application is opened, and a menu-bar request
// during it is refused on the spot rather than opening the drawer on its own when the wait ends.
TEST_F(WorkingWindowTest, TheQuickDisableWaitRestartsOnEachOpeningAndRefusesRequests) {
    settings_->lockQuickDisableButtonEnabled.set(true);
    settings_->lockQuickDisableTimesIndex.set(0);
    auto& host = mountRoot();
    const auto waiting = [&host] { return host.find(Query::textContaining(QStringLiteral("Opens in"))).exists(); };
    ASSERT_TRUE(host.findText(QStringLiteral("Opens in 00:15")));
    host.advance(20);
    ASSERT_FALSE(waiting());

    NotificationCenter::defaultCenter().post(QString::fromLatin1(kApplicationBecameActiveNotification));
    host.advance(0);
    EXPECT_TRUE(host.findText(QStringLiteral("Opens in 00:15"))) << "the application was opened again";
    host.advance(5);
    EXPECT_TRUE(host.findText(QStringLiteral("Opens in 00:10")));

    state().requestFromMenuBar({});
    host.advance(1);
    EXPECT_FALSE(*state().isRequested) << "taken and refused during the wait";
    EXPECT_TRUE(host.findText(QStringLiteral("Opens in 00:09"))) << "the wait goes on unchanged";
    host.advance(15);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(host.sheetCount(), 0u) << "the drawer does not open by itself";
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
    SystemBrowserAccess::setExtensionFolderForTesting(
        QStringLiteral("/opt/plumloft/share/plumloft/Resources/PlumLoftFirefoxExtension"));
    add.tap();
    EXPECT_TRUE(log().contains(QStringLiteral("Browser access: allow ") + browsers[1].name));

    // The browser opens on its extensions page, and once its window shows the page says so and which folder
    // to load, copyable.
    host.advance(0);
    workspace_.launch({browsers[1].bundleId, browsers[1].name, 77, std::nullopt, std::nullopt, std::nullopt});
    host.advance(0);
    ASSERT_FALSE(workspace_.openedApplications().empty());
    EXPECT_EQ(workspace_.openedApplications().back().urls, QList<QUrl>{QUrl(QStringLiteral("chrome://extensions"))});
    const auto help = host.findId(QString::fromLatin1(systembrowserids::extensionHelp));
    ASSERT_TRUE(help);
    EXPECT_TRUE(
        help.text().startsWith(QStringLiteral("PlumLoft opened ") + browsers[1].name + QStringLiteral(" on chrome://extensions")))
        << help.text().toStdString();
    EXPECT_TRUE(help.text().contains(QStringLiteral("\"Load unpacked\"")));
    const QString folder = SystemBrowserAccess::extensionFolder();
    EXPECT_EQ(host.findId(QString::fromLatin1(systembrowserids::extensionFolder)).text(), folder);
    {
        FakePasteboard pasteboard;
        host.findLabel(QStringLiteral("Copy the extension's folder")).tap();
        EXPECT_EQ(pasteboard.string(), folder);
    }
    expectGolden(QStringLiteral("browser_access_extension_help"));
    SystemBrowserAccess::setExtensionFolderForTesting(std::nullopt);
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

// A tiling desktop gives the window any width. Too narrow for the sidebar beside the page, the page keeps the width
// its cards need and scrolls sideways: its right side (the add button, the tiles' right column) can be brought
// into the window instead of lying past its edge; wide enough, nothing scrolls.
TEST_F(WorkingWindowTest, ANarrowWindowScrollsThePageSidewaysInsteadOfCuttingItOff) {
    const struct {
        double width;
        bool sidebar;
        bool scrolls;
    } cases[] = {{640, true, true}, {640, false, true}, {900, true, false}, {1180, true, false}, {780, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << (c.sidebar ? " with" : " without") << " the sidebar");
        auto& host = mount([] { return viewkit::Make<RedesignRootView>(); }, QSizeF(c.width, 600));
        if (!c.sidebar) {
            host.findLabel(QStringLiteral("Hide sidebar")).tap();
        }
        host.advance(1);
        const auto narrowPage = host.findId(QStringLiteral("narrowPage"));
        EXPECT_EQ(static_cast<bool>(narrowPage), c.scrolls);
        if (narrowPage) {
            narrowPage.scroll(0, 4000);
            host.advance(1);
        }
        const QRectF add = host.findText(QStringLiteral("Add websites")).frame();
        EXPECT_LE(add.right(), c.width) << "the add button is in the window";
        EXPECT_GE(add.left(), c.sidebar ? 248 : 0) << "and not under the sidebar";
        if (c.width == 640 && c.sidebar) {
            expectGolden(QStringLiteral("websites_home_narrow_scrolled"));
        }
    }
    // The window a 1280x800 screen at twice the scale holds, as it opens there.
    auto& small = mount([] { return viewkit::Make<RedesignRootView>(); }, QSizeF(640, 400));
    small.advance(1);
    EXPECT_TRUE(small.findId(QStringLiteral("narrowPage")));
    expectGolden(QStringLiteral("websites_home_small_screen_2x"), 2.0);
}

TEST_F(WorkingWindowTest, CompanionRowOffersTheStoreUntilABrowserHoldsTheExtension) {
    auto companion = std::make_shared<TrimlyExtensionStatus>(workspace_, home_.configHome());
    // Its first look runs on a queue: settled before the test sets what it holds.
    ASSERT_TRUE(testing::waitFor([&] {
        loop_.runUntilIdle();
        return !companion->isRefreshing();
    }));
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
