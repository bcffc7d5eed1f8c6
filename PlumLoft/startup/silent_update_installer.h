#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class Defaults;
class InputState;

// Installs a downloaded update by itself once nobody is using the computer (no input for the idle threshold,
// or the screen is locked) and nothing of the Kivo engine stands against it: no Kivo blocking, no focus
// session running, no Kivo settings lock. Tries at once and then every minute; logs each new reason to wait
// once. Main thread.
class SilentUpdateInstaller {
public:
    using InstallAction = std::function<void(bool relaunchInBackground)>;

    static constexpr TimeInterval kCheckInterval = 60;
    static constexpr double kDefaultIdleSeconds = 600;
    static constexpr char kIdleSecondsKey[] = "silentUpdateIdleSeconds";
    static constexpr char kSilentUpdatesFlag[] = "mac_silent_updates";

    SilentUpdateInstaller(InputState& input, Defaults& standard);
    ~SilentUpdateInstaller();

    void schedule(const QString& displayVersion, InstallAction install);
    void attemptInstall();
    // Drops the waiting action and the timer; the last logged reason is kept.
    void clear();
    // The first reason that holds now, or none.
    std::optional<QString> waitReason();

    const std::optional<QString>& pendingVersion() const { return pendingVersion_; }
    bool hasInstall() const { return static_cast<bool>(install_); }
    // Takes the waiting action (for an install the user asked for), leaving nothing to wait.
    InstallAction takeInstall();

    // The remote flag "mac_silent_updates" by the rule of every remote flag.
    static bool silentUpdatesEnabled();

private:
    double idleThreshold() const;

    InputState& input_;
    Defaults& standard_;
    InstallAction install_;
    std::optional<QString> pendingVersion_;
    TimerHandle timer_;
    std::optional<QString> lastWait_;
    LivenessToken liveness_;
};

}  // namespace plumloft
