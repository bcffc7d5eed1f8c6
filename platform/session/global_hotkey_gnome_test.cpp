#include "platform/session/global_hotkey_gnome.h"

#include <gtest/gtest.h>

#include "platform/dbus/testing/private_session_bus_test_base.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/hotkey/fake_global_hotkey.h"
#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {
namespace {

using testing::PrivateSessionBus;

constexpr HotKeyCombination kAltShiftS{0x01, hotkey_modifier::kOption | hotkey_modifier::kShift};
constexpr HotKeyCombination kCtrlSuperP{0x23, hotkey_modifier::kControl | hotkey_modifier::kCommand};

TEST(GlobalHotKeyGnomeAcceleratorTest, WritesTheCombinationAsTheShellParsesIt) {
    const struct {
        HotKeyCombination combination;
        std::optional<QString> accelerator;
    } cases[] = {
        {kAltShiftS, QStringLiteral("<Alt><Shift>s")},
        {kCtrlSuperP, QStringLiteral("<Control><Super>p")},
        {{0x35, 0}, QStringLiteral("Escape")},
        // No key at that position, and a modifier bit that means nothing.
        {{0x7FFF, hotkey_modifier::kShift}, std::nullopt},
        {{0x01, 0x1}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalHotKeyGnome::accelerator(c.combination), c.accelerator)
            << c.combination.keyCode << " " << c.combination.modifiers;
    }
}

class GlobalHotKeyGnomeTest : public testing::PrivateSessionBusTest {
protected:
    QProcess* startShell() {
        QProcess* shell = bus_.startService(QStringLiteral("gnome_shell_stub"), QLatin1String(GnomeShellBridge::kService));
        EXPECT_NE(shell, nullptr);
        return shell;
    }
    static QByteArray ask(QProcess* shell, const QByteArray& line) {
        PrivateSessionBus::send(shell, line);
        return PrivateSessionBus::readLine(shell).value_or(QByteArray());
    }
};

TEST_F(GlobalHotKeyGnomeTest, ThePortalBindsTheKeyWhereItAnswers) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    GnomeShellBridge bridge(bus_.connection());
    auto portal = std::make_unique<FakeGlobalHotKey>();
    FakeGlobalHotKey& desktop = *portal;
    GlobalHotKeyGnome hotKey(std::move(portal), bridge);

    EXPECT_EQ(hotKey.registerHotKey(kAltShiftS), HotKeyStatus::ok);
    desktop.setBinding(HotKeyBinding::chosenByDesktop, QStringLiteral("Shift+Alt+S"));
    EXPECT_EQ(hotKey.binding(), HotKeyBinding::chosenByDesktop);
    EXPECT_EQ(hotKey.desktopTrigger(), "Shift+Alt+S");
    EXPECT_EQ(ask(shell, "key"), "none");
    int presses = 0;
    auto counted = hotKey.pressed.connect([&] { ++presses; });
    desktop.press(kAltShiftS);
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalHotKeyGnomeTest, WithoutAPortalTheShellGrabsTheKeyAndFollowsTheExtension) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    GnomeShellBridge bridge(bus_.connection());
    ASSERT_TRUE(bridge.offersShowWindowKey());
    auto portal = std::make_unique<FakeGlobalHotKey>();
    FakeGlobalHotKey& desktop = *portal;
    GlobalHotKeyGnome hotKey(std::move(portal), bridge);
    int changes = 0;
    auto changed = hotKey.bindingChanged.connect([&] { ++changes; });
    int presses = 0;
    auto counted = hotKey.pressed.connect([&] { ++presses; });

    // The portal is asked first and turns out absent (as GNOME 43's has no global shortcuts).
    EXPECT_EQ(hotKey.registerHotKey(kAltShiftS), HotKeyStatus::ok);
    desktop.setAvailable(false);
    desktop.setBinding(HotKeyBinding::boundByUser);
    EXPECT_EQ(ask(shell, "key"), "<Alt><Shift>s");
    EXPECT_EQ(hotKey.binding(), HotKeyBinding::grabbedByShellExtension);
    EXPECT_EQ(hotKey.registeredHotKey(), kAltShiftS);
    EXPECT_GE(changes, 1);
    ask(shell, "presskey");
    ASSERT_TRUE(testing::waitFor([&] { return presses == 1; }));

    // A key the Shell refuses leaves the one it holds.
    ask(shell, "takenkey <Control><Super>p");
    EXPECT_EQ(hotKey.registerHotKey(kCtrlSuperP), HotKeyStatus::alreadyTaken);
    EXPECT_EQ(ask(shell, "key"), "<Alt><Shift>s");
    EXPECT_EQ(hotKey.registeredHotKey(), kAltShiftS);

    // The extension goes: the user is told to bind the key; it comes back and grabs it again.
    ask(shell, "leave");
    ASSERT_TRUE(testing::waitFor([&] { return hotKey.binding() == HotKeyBinding::boundByUser; }));
    ask(shell, "presskey");
    ask(shell, "return");
    ASSERT_TRUE(testing::waitFor([&] { return hotKey.binding() == HotKeyBinding::grabbedByShellExtension; }));
    EXPECT_EQ(presses, 1) << "a press from an extension that had left counted";
    EXPECT_EQ(ask(shell, "key"), "<Alt><Shift>s");

    hotKey.unregisterHotKey();
    EXPECT_TRUE(testing::waitFor([&] { return ask(shell, "key") == "none"; }));
    EXPECT_EQ(hotKey.binding(), HotKeyBinding::boundByUser);
}

}  // namespace
}  // namespace plumloft
