#include "PlumLoft/websites-home/quick_disable_drawer_state.h"

#include <cmath>

#include "platform/foundation/text_logger.h"

namespace plumloft {

QuickDisableDrawerState& QuickDisableDrawerState::shared() {
    static QuickDisableDrawerState* const state = new QuickDisableDrawerState();
    return *state;
}

Subscription QuickDisableDrawerState::onRequest(std::function<void()> handler) {
    if (*isRequested) {
        handler();
    }
    return isRequested.sink([handler = std::move(handler)](const bool& requested) {
        if (requested) {
            handler();
        }
    });
}

void QuickDisableDrawerState::requestFromMenuBar(const std::function<void()>& openMainWindow) {
    log(LogCategory::SETT, QStringLiteral("Disable blocking requested from the menu bar"));
    isRequested.set(true);
    if (openMainWindow) {
        openMainWindow();
    }
}

bool QuickDisableDrawerState::isWaiting(Date now) const {
    return delayUnlocksAt->has_value() && **delayUnlocksAt > now;
}

int QuickDisableDrawerState::waitSecondsLeft(Date now) const {
    if (!isWaiting(now)) {
        return 0;
    }
    return static_cast<int>(std::ceil((*delayUnlocksAt)->timeIntervalSince1970() - now.timeIntervalSince1970()));
}

void QuickDisableDrawerState::resetForTesting() {
    isOpen.set(false);
    isRequested.set(false);
    delayUnlocksAt.set(std::nullopt);
}

QString minutesSecondsText(int seconds) {
    const int s = std::max(seconds, 0);
    return QString::asprintf("%02d:%02d", s / 60, s % 60);
}

}  // namespace plumloft
