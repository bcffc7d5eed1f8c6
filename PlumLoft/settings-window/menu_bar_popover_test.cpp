#include "PlumLoft/settings-window/menu_bar_popover.h"

#include <gtest/gtest.h>

#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/settings-window/menu_bar_popover_view.h"
#include "PlumLoft/settings-window/testing/fake_popover_presenter.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"
#include "platform/foundation/uuid.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

class MenuBarPopoverTest : public testing::HomeFixture {
protected:
    MenuBarPopoverTest() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        pendingShellRoute().reset();
    }
    ~MenuBarPopoverTest() override {
        popover_.reset();
        pendingShellRoute().reset();
    }

    void start(std::vector<RizovOdurivInstance> groups = {}) {
        startHome(groups);
        // As on X11 once the stored combination is grabbed.
        ShowWindowKeyState key;
        key.registered = HotKeyCombination{RizovOdurivGlobalSettings::kDefaultHotKeyKeyCode,
                                           RizovOdurivGlobalSettings::kDefaultHotKeyModifiers};
        settings_->showWindowKeyState.set(key);
        MenuBarPopoverActions actions;
        actions.openMainWindow = [this] { ++mainWindowOpens_; };
        actions.quitApp = [this] { ++quits_; };
        actions.dailyGoalRow = [this](std::function<void()> open) -> std::optional<viewkit::View> {
            if (!dailyGoalSetUp_) {
                return std::nullopt;
            }
            return viewkit::Button(QStringLiteral("Daily goal 40m left"), std::move(open));
        };
        popover_ = std::make_unique<SystemMenuBarPopover>(
            std::shared_ptr<RizovOdurivState>(std::shared_ptr<void>(), engine_.get()),
            std::shared_ptr<RizovOdurivGlobalSettings>(std::shared_ptr<void>(), settings_.get()), presenter_, std::move(actions));
    }

    HeadlessHost& content() {
        EXPECT_TRUE(presenter_.host);
        presenter_.host->update();
        return *presenter_.host;
    }
    // At 2x unless `scale` says otherwise.
    void expectGolden(const QString& name, double scale = 2.0) {
        const QString path =
            testing::sourceDir() + QStringLiteral("/PlumLoft/settings-window/testdata/") + name + QStringLiteral(".png");
        const auto result = viewkit::testing::compareWithGolden(content().snapshot(scale), path);
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    testing::FakePopoverPresenter presenter_;
    std::unique_ptr<SystemMenuBarPopover> popover_;
    int mainWindowOpens_ = 0;
    int quits_ = 0;
    bool dailyGoalSetUp_ = false;
};

TEST_F(MenuBarPopoverTest, ToggleOpensClosesAndIgnoresTheClickThatClosedIt) {
    start();
    popover_->toggle({});
    ASSERT_TRUE(presenter_.isShown());
    EXPECT_TRUE(presenter_.highlighted);
    EXPECT_FALSE(*popover_->isUpdateAvailable);

    popover_->toggle({});
    EXPECT_FALSE(presenter_.isShown());
    EXPECT_FALSE(presenter_.highlighted);

    popover_->toggle({});
    EXPECT_FALSE(presenter_.isShown()) << "a click right after the close";

    // A click elsewhere closed it and the same click reached the tray icon: it stays closed.
    loop_.advance(1);
    popover_->toggle({});
    presenter_.performClose();
    loop_.advance(0.29);
    popover_->toggle({});
    EXPECT_FALSE(presenter_.isShown()) << "0.29 s after the close";
    loop_.advance(0.01);
    popover_->toggle({});
    EXPECT_TRUE(presenter_.isShown()) << "0.3 s after the close";
    EXPECT_EQ(presenter_.shows, 3);
}

TEST_F(MenuBarPopoverTest, TheUpdateItemReflectsTheMomentOfOpening) {
    start();
    popover_->toggle({});
    EXPECT_FALSE(content().findLabel(QStringLiteral("Update and Restart…")));
    popover_->closeIfShown();
    loop_.advance(1);

    int installs = 0;
    popover_->toggle([&] { ++installs; });
    EXPECT_TRUE(*popover_->isUpdateAvailable);
    content().findLabel(QStringLiteral("Update and Restart…")).tap();
    EXPECT_FALSE(presenter_.isShown()) << "the row closes the popover first";
    EXPECT_EQ(installs, 1);
}

TEST_F(MenuBarPopoverTest, OnlyTheMenuShowsWhenThereIsNothingToReport) {
    start();
    popover_->toggle({});
    HeadlessHost& host = content();
    EXPECT_TRUE(host.findLabel(QStringLiteral("Open PlumLoft")));
    EXPECT_TRUE(host.findText(QStringLiteral("Alt+Shift+S")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Disable blocking…")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Quit PlumLoft")));
    EXPECT_FALSE(host.findText(QStringLiteral("TODAY")));
    expectGolden(QStringLiteral("popover_menu_only"));
}

TEST_F(MenuBarPopoverTest, OpenPlumLoftNamesAKeyOnlyWhenTheDesktopReallyBoundOne) {
    using enum HotKeyBinding;
    const HotKeyCombination stored{RizovOdurivGlobalSettings::kDefaultHotKeyKeyCode,
                                   RizovOdurivGlobalSettings::kDefaultHotKeyModifiers};
    const HotKeyCombination ctrlAltK{40, hotkey_modifier::kControl | hotkey_modifier::kOption};
    const struct {
        const char* name;
        ShowWindowKeyState state;
        // Null: no key beside the row.
        const char* shown;
    } cases[] = {
        {"X11 grab in force", {.binding = grabbed, .registered = stored}, "Alt+Shift+S"},
        {"X11 grab refused at launch", {.binding = grabbed, .lastFailure = HotKeyStatus::alreadyTaken}, nullptr},
        {"the shell extension holds another key", {.binding = grabbedByShellExtension, .registered = ctrlAltK}, "Ctrl+Alt+K"},
        {"the extension has not grabbed it", {.binding = grabbedByShellExtension}, nullptr},
        {"the portal bound its own choice",
         {.binding = chosenByDesktop, .desktopTrigger = QStringLiteral("Ctrl+Super+O"), .registered = stored},
         "Ctrl+Super+O"},
        {"the portal has not answered", {.binding = chosenByDesktop, .registered = stored}, nullptr},
        {"no portal: the user binds the command", {.binding = boundByUser, .registered = stored}, nullptr},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_->showWindowKeyState.set(c.state);
        popover_->toggle({});
        ASSERT_TRUE(presenter_.isShown());
        HeadlessHost& host = content();
        EXPECT_TRUE(host.findLabel(QStringLiteral("Open PlumLoft")));
        for (const char* key : {"Alt+Shift+S", "Ctrl+Alt+K", "Ctrl+Super+O"}) {
            const bool expected = c.shown && qstrcmp(c.shown, key) == 0;
            EXPECT_EQ(bool(host.findText(QString::fromLatin1(key))), expected) << key;
        }
        if (c.state.binding == boundByUser) {
            expectGolden(QStringLiteral("popover_menu_key_unbound"));
        }
        popover_->toggle({});
        loop_.advance(1);
    }
}

TEST_F(MenuBarPopoverTest, TodayRowsUnlocksAndTheDisableBannerCountDownEverySecond) {
    RizovOdurivInstance news = groupWithSites({QStringLiteral("news.example")}, QStringLiteral("News"));
    RizovOdurivInstance games = groupWithSites({QStringLiteral("games.example")}, QStringLiteral("Games"));
    games.isDisabled = true;
    start({news, games});
    dailyGoalSetUp_ = true;
    const double now = loop_.now().timeIntervalSince1970();
    const QString ruleKey = uuidString(news.id) + QLatin1Char('|') + news.customSites[0].id;
    engine_->unlocksById.set({{ruleKey, UnlockWindow{now - 30, now + 2.5}}});
    settings_->disableBlockingTimesIndex.set(0);  // two minutes
    settings_->startBlockingDisable();

    popover_->toggle({});
    HeadlessHost& host = content();
    EXPECT_TRUE(host.findText(QStringLiteral("Blocking disabled")));
    EXPECT_TRUE(host.findText(QStringLiteral("2:00 left")));
    EXPECT_TRUE(host.findText(QStringLiteral("news.example unlocked")));
    EXPECT_TRUE(host.findText(QStringLiteral("0:03 left")));
    EXPECT_TRUE(host.findText(QStringLiteral("TODAY")));
    EXPECT_TRUE(host.findText(QStringLiteral("5 opens left")));
    EXPECT_TRUE(host.findText(QStringLiteral("Off")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Disable blocking…"))) << "blocking is already disabled";
    expectGolden(QStringLiteral("popover_today"));
    expectGolden(QStringLiteral("popover_today_1x"), 1.0);

    host.advance(3);
    EXPECT_FALSE(host.findText(QStringLiteral("news.example unlocked"))) << "the unlock ended";
    EXPECT_TRUE(host.findText(QStringLiteral("1:57 left")));
    host.advance(117);
    EXPECT_FALSE(host.findText(QStringLiteral("Blocking disabled")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Disable blocking…")));
}

TEST_F(MenuBarPopoverTest, RowsCloseThePopoverThenOpenTheirPage) {
    RizovOdurivInstance news = groupWithSites({QStringLiteral("news.example")}, QStringLiteral("News"));
    start({news});
    popover_->toggle({});
    content().findText(QStringLiteral("News")).tap();
    EXPECT_FALSE(presenter_.isShown());
    ASSERT_TRUE(pendingShellRoute());
    EXPECT_EQ(*pendingShellRoute(), RedesignRoute::group(news.id));
    EXPECT_EQ(mainWindowOpens_, 1);

    loop_.advance(1);
    popover_->toggle({});
    content().findLabel(QStringLiteral("Open PlumLoft")).tap();
    EXPECT_FALSE(presenter_.isShown());
    EXPECT_EQ(mainWindowOpens_, 2);

    loop_.advance(1);
    settings_->disableQuit.set(true);
    popover_->toggle({});
    content().findLabel(QStringLiteral("Quit PlumLoft")).tap();
    EXPECT_EQ(quits_, 1) << "the application decides whether a disabled quit goes through";

    loop_.advance(1);
    int requests = 0;
    const Subscription request = QuickDisableDrawerState::shared().onRequest([&] { ++requests; });
    popover_->toggle({});
    content().findLabel(QStringLiteral("Disable blocking…")).tap();
    EXPECT_FALSE(presenter_.isShown());
    EXPECT_EQ(requests, 1);
}

TEST_F(MenuBarPopoverTest, DailyGoalRowOpensTheDailyGoalPage) {
    start();
    dailyGoalSetUp_ = true;
    popover_->toggle({});
    content().findLabel(QStringLiteral("Daily goal 40m left")).tap();
    EXPECT_FALSE(presenter_.isShown());
    ASSERT_TRUE(pendingShellRoute());
    EXPECT_EQ(*pendingShellRoute(), RedesignRoute::dailyGoal());
}

// The popover is a menu to the keyboard: Tab and the arrows walk its rows, Return chooses the focused one.
TEST_F(MenuBarPopoverTest, TheKeyboardWalksTheRowsAndChoosesOne) {
    RizovOdurivInstance news = groupWithSites({QStringLiteral("news.example")}, QStringLiteral("News"));
    start({news});
    popover_->toggle({});
    HeadlessHost& host = content();
    // The focused row is the one around `text`.
    const auto focusedRowHolds = [&](const char* text) {
        const viewkit::Element* e = host.graph().focusedElement();
        return e && e->frame.contains(host.findText(QString::fromUtf8(text)).frame().center());
    };
    const std::pair<viewkit::Key, const char*> steps[] = {{viewkit::Key::Tab, "News"},
                                                          {viewkit::Key::Down, "Open PlumLoft"},
                                                          {viewkit::Key::Down, "Disable blocking…"},
                                                          {viewkit::Key::Up, "Open PlumLoft"}};
    for (const auto& [key, row] : steps) {
        host.pressKey(key);
        EXPECT_TRUE(focusedRowHolds(row)) << row;
    }
    host.pressKey(viewkit::Key::Return);
    EXPECT_FALSE(presenter_.isShown());
    EXPECT_EQ(mainWindowOpens_, 1);
}

TEST(DisableBannerProgressTest, FullWhenTheLengthIsUnknown) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    RizovOdurivGlobalSettings settings(sharedDefaults());
    settings.disableBlockingTimesIndex.set(0);
    settings.startBlockingDisable();
    loop.advance(30);
    EXPECT_DOUBLE_EQ(disableBannerProgress(settings), 0.75);
    for (const int index : {-1, static_cast<int>(RizovOdurivGlobalSettings::disableBlockingTimes.size())}) {
        settings.disableBlockingTimesIndex.set(index);
        EXPECT_DOUBLE_EQ(disableBannerProgress(settings), 1.0) << index;
    }
}

}  // namespace
}  // namespace plumloft
