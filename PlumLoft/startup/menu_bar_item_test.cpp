#include "PlumLoft/startup/menu_bar_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/testing/startup_fakes.h"

namespace plumloft {
namespace {

using testing::FakeAlerts;
using testing::FakeStatusItem;
using ::testing::HasSubstr;

class RecordingPopover final : public MenuBarPopover {
public:
    bool isShown() const override { return shown; }
    void close() override {
        shown = false;
        ++closes;
    }
    void toggle(std::function<void()> installUpdate) override {
        shown = !shown;
        installActions.push_back(std::move(installUpdate));
    }
    bool shown = false;
    int closes = 0;
    std::vector<std::function<void()>> installActions;
};

// The tray item over the real engine (for its unlock table and its WebSocket server) and real settings.
class MenuBarItemTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        start();
        settings_ = std::make_unique<RizovOdurivGlobalSettings>();
        item_ = std::make_unique<MenuBarItem>(MenuBarItem::Environment{
            status_, *settings_, engine_.get(), alerts_, [this] { ++opened_; }, [this] { ++quits_; }, [this] { ++installs_; }});
    }
    void TearDown() override { item_.reset(); }

    FakeStatusItem status_;
    FakeAlerts alerts_;
    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<MenuBarItem> item_;
    int opened_ = 0;
    int quits_ = 0;
    int installs_ = 0;
};

TEST_F(MenuBarItemTest, RemainingTimeReadsInSecondsThenInStartedMinutes) {
    const std::pair<qint64, const char*> cases[] = {{1, "1s"},   {45, "45s"}, {59, "59s"},   {60, "2m"},
                                                    {119, "2m"}, {120, "3m"}, {3599, "60m"}, {7200, "121m"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(MenuBarItem::unlockRemainingText(seconds), QString::fromLatin1(text)) << seconds;
    }
}

TEST_F(MenuBarItemTest, TitleShowsTheUnlockThenTheDailyGoalEverySecond) {
    item_->setUpStatusItem();
    EXPECT_TRUE(status_.shown);
    item_->setDailyGoalTitle([] { return std::optional<QString>(QStringLiteral(" 1h 20m")); });
    engine_->setUnlock(QStringLiteral("org.example.Chat"), 31);
    loop_.advance(1);
    EXPECT_EQ(status_.title, QStringLiteral(" 30s"));
    engine_->setUnlock(QStringLiteral("org.example.Chat"), 62);
    loop_.advance(1);
    EXPECT_EQ(status_.title, QStringLiteral(" 2m"));

    item_->showUpdateAvailableItem();
    loop_.advance(1);
    EXPECT_TRUE(status_.badge) << "the orange dot comes first within a second";
    EXPECT_EQ(status_.title, QStringLiteral(" 2m"));

    settings_->hideUnlockTimer.set(true);
    loop_.advance(1);
    EXPECT_EQ(status_.title, QStringLiteral(" 1h 20m")) << "the unlock is hidden: the daily goal shows";
    settings_->hideUnlockTimer.set(false);
    item_->setDailyGoalTitle({});
    loop_.advance(60);
    EXPECT_EQ(status_.title, QString()) << "no unlock and no daily goal in the tray";
}

TEST_F(MenuBarItemTest, AnUnlockEndingOnThisTickRefreshesTheBlockPagesOnce) {
    auto page = connectPage();
    item_->setUpStatusItem();
    // Written into the table directly: the engine's own refresh at the unlock's end stays out of the count.
    const double now = loop_.now().timeIntervalSince1970();
    engine_->unlocksById.set({{QStringLiteral("org.example.Chat"), UnlockWindow{now, now + 2.5}}});
    loop_.advance(2);  // 0.5 s left: the truncated remainder is 0
    EXPECT_EQ(page->receive(), std::string(R"({"shouldRefreshConfig":true})"));
    loop_.advance(1);  // 0.5 s past: still within a second of the end
    EXPECT_EQ(page->receive(), std::string(R"({"shouldRefreshConfig":true})"));
    loop_.advance(5);
    EXPECT_FALSE(page->receive(std::chrono::milliseconds(300))) << "no unlock is near its end";
}

TEST_F(MenuBarItemTest, ClicksShowTheMenuUntilTheFirstTickThenToggleThePopover) {
    RecordingPopover popover;
    item_->setPopover(&popover);
    item_->setUpStatusItem();
    status_.click(StatusItemClick::primary);
    ASSERT_EQ(status_.menus.size(), 1u) << "before the first tick the menu is attached";
    EXPECT_EQ(status_.lastMenuTitles(),
              (QStringList{QStringLiteral("Open PlumLoft"), QStringLiteral("\u2014"), QStringLiteral("Quit")}));
    EXPECT_EQ(status_.menus[0][2].shortcut->character, QStringLiteral("q"));

    loop_.advance(1);
    EXPECT_TRUE(item_->statusItemUsesPopover());
    status_.click(StatusItemClick::primary);
    EXPECT_TRUE(popover.shown);
    EXPECT_FALSE(popover.installActions.back()) << "no update waits";
    status_.click(StatusItemClick::secondary);
    EXPECT_EQ(popover.closes, 1) << "the popover closes before the menu opens";
    EXPECT_EQ(status_.menus.size(), 2u);

    item_->showUpdateAvailableItem();
    status_.click(StatusItemClick::secondary);
    EXPECT_EQ(status_.lastMenuTitles(),
              (QStringList{QStringLiteral("Update and Restart\u2026"), QStringLiteral("\u2014"), QStringLiteral("Open PlumLoft"),
                           QStringLiteral("\u2014"), QStringLiteral("Quit")}));
    status_.menus.back()[0].action();
    status_.menus.back()[2].action();
    status_.menus.back()[4].action();
    EXPECT_EQ(installs_, 1);
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(quits_, 1);
    status_.click(StatusItemClick::primary);
    ASSERT_TRUE(popover.installActions.back()) << "the popover gets the install action while an update waits";
    popover.installActions.back()();
    EXPECT_EQ(installs_, 2);

    item_->hideUpdateAvailableItem();
    status_.click(StatusItemClick::secondary);
    EXPECT_EQ(status_.lastMenuTitles().front(), QStringLiteral("Open PlumLoft"));

    // With no popover installed a plain click shows the menu.
    item_->setPopover(nullptr);
    const size_t menus = status_.menus.size();
    status_.click(StatusItemClick::primary);
    EXPECT_EQ(status_.menus.size(), menus + 1);
}

TEST_F(MenuBarItemTest, AClickWhileTheMenuIsOpenIsIgnored) {
    item_->setUpStatusItem();
    loop_.advance(1);
    int nested = 0;
    status_.onMenu = [&](const auto&) {
        status_.onMenu = nullptr;
        status_.click(StatusItemClick::secondary);
        ++nested;
    };
    status_.click(StatusItemClick::secondary);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(status_.menus.size(), 1u);
}

TEST_F(MenuBarItemTest, AnUpdateFoundBeforeTheMenuExistsOnlyShowsTheDot) {
    item_->showUpdateAvailableItem();
    EXPECT_TRUE(item_->updateBadgeVisible());
    item_->setUpStatusItem();
    EXPECT_FALSE(item_->hasUpdateAvailableItem());
}

TEST_F(MenuBarItemTest, RemovingTheIconShowsTheAlertOncePerRemoval) {
    settings_->showWindowShortcutKeyCode.set(40);
    settings_->showWindowShortcutModifiers.set(4096 | 256);
    settings_->showWindowKeyState.set({.registered = HotKeyCombination{40, 4096 | 256}});
    item_->setUpStatusItem();
    status_.userRemoves();
    status_.userRemoves();
    loop_.runUntilIdle();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("Tray Icon Removed"));
    EXPECT_THAT(alerts_.pending[0].alert.informativeText.toStdString(), HasSubstr("Press Ctrl + Super + K to open PlumLoft"));
    alerts_.answer(0);
    status_.userRemoves();
    loop_.runUntilIdle();
    EXPECT_EQ(alerts_.pending.size(), 1u) << "a later removal shows it again";
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} user removed menu bar item"));
}

TEST_F(MenuBarItemTest, TheRemovedIconAlertOffersOnlyAKeyTheDesktopBound) {
    using enum HotKeyBinding;
    const QString run = QStringLiteral("Run \u201cplumloft --show-window\u201d to open PlumLoft.");
    const struct {
        const char* name;
        ShowWindowKeyState state;
        QString says;
    } cases[] = {
        {"X11 grab in force",
         {.registered = HotKeyCombination{1, 2560}},
         QStringLiteral("Press Alt + Shift + S to open PlumLoft.")},
        {"the portal bound its own choice",
         {.binding = chosenByDesktop, .desktopTrigger = QStringLiteral("Super+P")},
         QStringLiteral("Press Super+P to open PlumLoft.")},
        {"X11 grab refused", {.lastFailure = HotKeyStatus::alreadyTaken}, run},
        {"no portal", {.binding = boundByUser, .registered = HotKeyCombination{1, 2560}}, run},
    };
    item_->setUpStatusItem();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_->showWindowKeyState.set(c.state);
        status_.userRemoves();
        loop_.runUntilIdle();
        ASSERT_EQ(alerts_.pending.size(), 1u);
        const QString text = alerts_.pending[0].alert.informativeText;
        EXPECT_THAT(text.toStdString(), HasSubstr(c.says.toStdString()));
        EXPECT_EQ(text.contains(QStringLiteral("Press")), c.says.startsWith(QStringLiteral("Press"))) << text.toStdString();
        alerts_.answer(0);
    }
}

}  // namespace
}  // namespace plumloft
