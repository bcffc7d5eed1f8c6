#include "platform/hotkey/global_hotkey_portal.h"

#include <gtest/gtest.h>

#include "platform/dbus/testing/private_session_bus_test_base.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

using testing::PrivateSessionBus;
using testing::waitFor;

constexpr HotKeyCombination kAltShiftS{1, hotkey_modifier::kOption | hotkey_modifier::kShift};

class GlobalHotKeyPortalTest : public testing::PrivateSessionBusTest {
protected:
    // The portal stand-in, and a client whose changes and presses are counted.
    void start(const QStringList& portalArguments = {}) {
        portal_ = bus_.startService(QStringLiteral("shortcuts_portal_stub"), QStringLiteral("org.freedesktop.portal.Desktop"),
                                    portalArguments);
        ASSERT_NE(portal_, nullptr);
        startClient();
    }
    void startClient() {
        hotKey_ = std::make_unique<GlobalHotKeyPortal>([this] { return bus_.connection(); });
        changed_ = hotKey_->bindingChanged.connect([this] { ++changes_; });
        pressed_ = hotKey_->pressed.connect([this] { ++presses_; });
    }
    // A command to the stand-in, answered once done.
    void tell(const QByteArray& command) {
        PrivateSessionBus::send(portal_, command);
        ASSERT_EQ(PrivateSessionBus::readLine(portal_), std::optional<QByteArray>("ok")) << command.constData();
    }
    // Registers and waits for the desktop's answer; the bind line the stand-in printed.
    std::optional<QByteArray> registerAndWait(HotKeyCombination combination) {
        const int before = changes_;
        EXPECT_EQ(hotKey_->registerHotKey(combination), HotKeyStatus::ok);
        const std::optional<QByteArray> bound = PrivateSessionBus::readLine(portal_);
        waitFor([&] { return changes_ > before; }, 5000);
        return bound;
    }

    QProcess* portal_ = nullptr;
    std::unique_ptr<GlobalHotKeyPortal> hotKey_;
    Subscription changed_;
    Subscription pressed_;
    int changes_ = 0;
    int presses_ = 0;
};

TEST_F(GlobalHotKeyPortalTest, ShowsTheKeyTheDesktopBoundNotTheOneAskedFor) {
    start();
    EXPECT_EQ(hotKey_->binding(), HotKeyBinding::chosenByDesktop);
    EXPECT_EQ(registerAndWait(kAltShiftS), std::optional<QByteArray>("bind\tshow-window\tALT+SHIFT+s"));
    EXPECT_EQ(hotKey_->desktopTrigger(), QStringLiteral("ALT+SHIFT+s"));
    EXPECT_EQ(hotKey_->registeredHotKey(), std::optional<HotKeyCombination>(kAltShiftS));

    // The desktop picks its own key for the next request.
    tell("choose Super+P");
    const HotKeyCombination controlK{0x28, hotkey_modifier::kControl};
    EXPECT_EQ(registerAndWait(controlK), std::optional<QByteArray>("bind\tshow-window\tCTRL+k"));
    EXPECT_EQ(hotKey_->desktopTrigger(), QStringLiteral("Super+P"));
}

TEST_F(GlobalHotKeyPortalTest, APressOfItsShortcutAloneOpensTheWindow) {
    start();
    ASSERT_TRUE(registerAndWait(kAltShiftS));
    tell("activate another-apps-shortcut");
    tell("activate show-window");
    ASSERT_TRUE(waitFor([&] { return presses_ >= 1; }, 5000));
    testing::runEventsFor(100);
    EXPECT_EQ(presses_, 1);
}

TEST_F(GlobalHotKeyPortalTest, FollowsTheKeyTheUserBindsInTheDesktopsSettings) {
    start();
    ASSERT_TRUE(registerAndWait(kAltShiftS));
    const struct {
        QByteArray command;
        QString trigger;
    } changes[] = {{"change Ctrl+Alt+K", QStringLiteral("Ctrl+Alt+K")}, {"change -", QString()}};
    for (const auto& c : changes) {
        const int before = changes_;
        tell(c.command);
        ASSERT_TRUE(waitFor([&] { return changes_ > before; }, 5000)) << c.command.constData();
        EXPECT_EQ(hotKey_->desktopTrigger(), c.trigger) << c.command.constData();
    }
}

// Plasma 5.27 takes the binding and binds no key to it: no key may be shown as set, the user binds the command,
// and a key the desktop reports later is shown after all.
TEST_F(GlobalHotKeyPortalTest, ADesktopThatBindsNoKeyLeavesTheKeyToTheUser) {
    start();
    tell("choose -");
    ASSERT_TRUE(registerAndWait(kAltShiftS));
    EXPECT_EQ(hotKey_->binding(), HotKeyBinding::boundByUser);
    EXPECT_EQ(hotKey_->desktopTrigger(), QString());
    EXPECT_EQ(hotKey_->registeredHotKey(), std::nullopt);
    EXPECT_TRUE(hotKey_->isAvailable()) << "the desktop still reports a key the user sets in its settings";

    const int before = changes_;
    tell("change Ctrl+Alt+K");
    ASSERT_TRUE(waitFor([&] { return changes_ > before; }, 5000));
    EXPECT_EQ(hotKey_->binding(), HotKeyBinding::chosenByDesktop);
    EXPECT_EQ(hotKey_->desktopTrigger(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(hotKey_->registeredHotKey(), std::optional<HotKeyCombination>(kAltShiftS));
}

TEST_F(GlobalHotKeyPortalTest, ADismissedDialogLeavesTheBindingAsItWas) {
    start();
    ASSERT_TRUE(registerAndWait(kAltShiftS));
    tell("dismiss");
    EXPECT_EQ(hotKey_->registerHotKey({0x28, hotkey_modifier::kControl}), HotKeyStatus::ok);
    ASSERT_TRUE(PrivateSessionBus::readLine(portal_));
    testing::runEventsFor(200);
    EXPECT_EQ(hotKey_->desktopTrigger(), QStringLiteral("ALT+SHIFT+s"));
    EXPECT_EQ(hotKey_->registeredHotKey(), std::optional<HotKeyCombination>(kAltShiftS));
    EXPECT_EQ(hotKey_->binding(), HotKeyBinding::chosenByDesktop);
}

TEST_F(GlobalHotKeyPortalTest, WithoutAShortcutsPortalTheUserBindsTheCommand) {
    for (const bool portalRuns : {false, true}) {
        if (portalRuns) {
            start({QStringLiteral("--without-shortcuts")});
        } else {
            startClient();
        }
        EXPECT_EQ(hotKey_->registerHotKey(kAltShiftS), HotKeyStatus::ok) << "not known before the desktop answers";
        ASSERT_TRUE(waitFor([&] { return hotKey_->binding() == HotKeyBinding::boundByUser; }, 5000)) << portalRuns;
        EXPECT_GE(changes_, 1);
        EXPECT_FALSE(hotKey_->isAvailable());
        EXPECT_EQ(hotKey_->registerHotKey(kAltShiftS), HotKeyStatus::unavailable);
        EXPECT_EQ(hotKey_->registeredHotKey(), std::nullopt);
        changes_ = 0;
    }
}

TEST(GlobalHotKeyPortalTriggerTest, WritesCombinationsInThePortalsNotation) {
    using namespace hotkey_modifier;
    const struct {
        HotKeyCombination combination;
        std::optional<QString> trigger;
    } cases[] = {
        {{1, kOption | kShift}, QStringLiteral("ALT+SHIFT+s")},
        {{0x12, kCommand}, QStringLiteral("LOGO+1")},
        {{0x31, kControl | kOption | kShift | kCommand}, QStringLiteral("CTRL+ALT+SHIFT+LOGO+space")},
        {{0x60, kControl}, QStringLiteral("CTRL+F5")},
        {{0x53, kOption}, QStringLiteral("ALT+KP_1")},
        {{0x24, kShift}, QStringLiteral("SHIFT+Return")},
        // A key code with no key, and a modifier bit with no meaning.
        {{0x7F, kControl}, std::nullopt},
        {{1, 0x1}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalHotKeyPortal::preferredTrigger(c.combination), c.trigger) << c.combination.keyCode;
    }
}

}  // namespace
}  // namespace plumloft
