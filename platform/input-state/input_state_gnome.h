#pragma once

#include <QDBusConnection>
#include <memory>
#include <optional>
#include <vector>

#include "platform/input-state/input_state.h"

namespace plumloft {

class LogindSessionState;

// The input state under GNOME Shell, which offers no idle protocol to Wayland clients: the idle time from
// Mutter's own IdleMonitor (org.gnome.Mutter.IdleMonitor on the session bus), the lock and the idle inhibitors
// from logind. A reply of another type, or none within a short time, is an unknown idle time. Input counts and
// the display's power cannot be known here and are unknown, never zero.
class GnomeInputState final : public InputState {
public:
    GnomeInputState(QDBusConnection sessionBus, std::unique_ptr<LogindSessionState> session);
    ~GnomeInputState() override;

    // Whether Mutter's idle monitor is on the bus.
    static bool isOfferedOn(const QDBusConnection& sessionBus);

    std::optional<double> secondsSinceLastInput() override;
    std::optional<InputCounts> inputCounts() override;
    std::optional<bool> isScreenLocked() override;
    std::optional<bool> isDisplayAsleep() override;
    std::vector<qint64> displaySleepAssertionHolders() override;

private:
    QDBusConnection bus_;
    std::unique_ptr<LogindSessionState> session_;
};

}  // namespace plumloft
