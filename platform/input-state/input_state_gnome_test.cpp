#include "platform/input-state/input_state_gnome.h"

#include <gtest/gtest.h>

#include "platform/dbus/testing/private_session_bus_test_base.h"

namespace plumloft {
namespace {

using testing::PrivateSessionBus;

class GnomeInputStateTest : public testing::PrivateSessionBusTest {};

TEST_F(GnomeInputStateTest, ReadsTheIdleTimeFromMuttersIdleMonitor) {
    GnomeInputState state(bus_.connection(), nullptr);
    // No Shell on the bus: unknown, not zero.
    EXPECT_FALSE(GnomeInputState::isOfferedOn(bus_.connection()));
    EXPECT_EQ(state.secondsSinceLastInput(), std::nullopt);

    QProcess* shell = bus_.startService(QStringLiteral("gnome_shell_stub"), QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(GnomeInputState::isOfferedOn(bus_.connection()));
    const struct {
        const char* command;
        std::optional<double> seconds;
    } cases[] = {
        {"idle 0", 0.0},
        {"idle 12500", 12.5},
        // An answer of another type is no answer rather than a guess.
        {"idle text", std::nullopt},
    };
    for (const auto& c : cases) {
        PrivateSessionBus::send(shell, c.command);
        ASSERT_EQ(PrivateSessionBus::readLine(shell), QByteArray("ok"));
        EXPECT_EQ(state.secondsSinceLastInput(), c.seconds) << c.command;
    }
    // GNOME lets no client count another's input, nor tells the display's power.
    EXPECT_EQ(state.inputCounts(), std::nullopt);
    EXPECT_EQ(state.isDisplayAsleep(), std::nullopt);
}

}  // namespace
}  // namespace plumloft
