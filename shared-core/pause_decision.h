#pragma once

#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

// What the phone side knows when a guarded app is opened; times in seconds since 1970.
struct PauseDecisionInput {
    Date now;
    std::optional<double> quickDisableStartTime;
    std::optional<double> lastPauseTime;
    std::optional<double> pauseDisabledBufferTime;  // after a pause, pausing is off this long
    bool disableAppSwitching = false;
    bool scheduleAllowsOpening = true;
    friend bool operator==(const PauseDecisionInput&, const PauseDecisionInput&) = default;
};

// Go on into the app, pause with a notification of the time left, or pause silently.
struct PauseDecision {
    enum class Kind { continueInApp, pauseWithNotification, pauseSilently };
    static constexpr double quickDisableWindow = 3600;
    static constexpr double silentWindow = 10;

    Kind kind = Kind::pauseSilently;
    Date recordedOpeningAt;  // continueInApp
    double timeLeft = 0;     // pauseWithNotification

    static PauseDecision decide(const PauseDecisionInput& input);
    static PauseDecision continueInApp(Date at) { return {Kind::continueInApp, at, 0}; }
    static PauseDecision pauseWithNotification(double timeLeft) { return {Kind::pauseWithNotification, {}, timeLeft}; }
    static PauseDecision pauseSilently() { return {}; }
    friend bool operator==(const PauseDecision& a, const PauseDecision& b);
};

}  // namespace plumloft
