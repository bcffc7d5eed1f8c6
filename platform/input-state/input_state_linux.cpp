#include "platform/input-state/input_state_linux.h"

#include <atomic>

#include "platform/foundation/text_logger.h"
#include "platform/x11/x11_connection.h"

namespace plumloft {
namespace {

std::unique_ptr<X11InputMonitor> displayMonitorForSession() {
    // Under Wayland an X11 display only sees its own clients' input, which would read as an idle user.
    if (detectDisplayBackend() != DisplayBackend::x11) {
        return nullptr;
    }
    return std::make_unique<X11InputMonitor>();
}

}  // namespace

LinuxInputState::LinuxInputState() : LinuxInputState(displayMonitorForSession(), std::make_unique<LogindSessionState>()) {}

LinuxInputState::LinuxInputState(std::unique_ptr<X11InputMonitor> display, std::unique_ptr<LogindSessionState> session)
    : display_(std::move(display)), session_(std::move(session)) {
    const bool x11 = display_ && display_->hasDisplay();
    logOnce(LogCategory::APP, QStringLiteral("Input state backend"),
            QStringLiteral("Input state: ") +
                (x11 ? (display_->countsInput() ? QStringLiteral("X11 idle time and XInput2 counters")
                                                : QStringLiteral("X11 idle time, no input counters"))
                     : QStringLiteral("no display input (") + QString::fromLatin1(displayBackendName(detectDisplayBackend())) +
                           QStringLiteral(")")) +
                QStringLiteral(", lock state from logind"));
}

std::optional<double> LinuxInputState::secondsSinceLastInput() {
    return display_ ? display_->secondsSinceLastInput() : std::nullopt;
}

std::optional<InputCounts> LinuxInputState::inputCounts() {
    return display_ ? display_->inputCounts() : std::nullopt;
}

std::optional<bool> LinuxInputState::isScreenLocked() {
    return session_ ? session_->isLocked() : std::nullopt;
}

std::optional<bool> LinuxInputState::isDisplayAsleep() {
    return display_ ? display_->isDisplayAsleep() : std::nullopt;
}

std::vector<qint64> LinuxInputState::displaySleepAssertionHolders() {
    return session_ ? session_->idleInhibitorProcessIds() : std::vector<qint64>{};
}

}  // namespace plumloft
