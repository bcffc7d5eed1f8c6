#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/browser/pause_config.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class NotificationCenter;
class RizovOdurivState;
class Workspace;
struct RizovOdurivInstance;

// What a pause screen does, without its pictures: the unlock button's title, the countdown that follows the
// first tap, the unlock itself (the engine records the unlock window and the day's opens), the close button,
// and the relock configuration it hands to the block-window presenter through "SCHEDULE_RELOCK". The screen
// that shows it owns one session per block window. Main thread.
class PauseSession final : public ObservableObject {
public:
    static constexpr char kScheduleRelock[] = "SCHEDULE_RELOCK";
    static constexpr char kPauseConfigKey[] = "pauseConfig";
    // Between closing the window and bringing the application back.
    static constexpr TimeInterval kReactivateDelay = 0.2;

    struct Environment {
        RizovOdurivState& engine;
        Workspace& workspace;
        NotificationCenter& center;
        // Closes the block window that shows the session.
        std::function<void()> closeWindow;
    };

    PauseSession(PauseConfig config, Environment environment);
    ~PauseSession() override;
    PauseSession(const PauseSession&) = delete;
    PauseSession& operator=(const PauseSession&) = delete;

    const PauseConfig& pauseConfig() const { return config_; }
    // A Kivo verdict rather than a group's pause.
    bool isKivoConfig() const;

    // Seconds still to wait.
    Published<qint64> configuredPauseTime{this, 0};
    Published<QString> btnUnlockTitle{this, QStringLiteral("Unlock")};
    // The unlock button was tapped: it is dimmed and further taps do nothing.
    Published<bool> clickedOpen{this, false};
    // Today's opens as the screen shows them: the configuration's, plus the open being made once the countdown
    // runs.
    Published<qint64> shownOpens{this, 0};

    // The screen appeared (and again after an unlock): resets the title, the countdown and the opens.
    void appear();
    void tapUnlock();
    void tapClose();
    // The window went away by other means: the countdown stops with it.
    void stop();
    bool isCountingDown() const { return timer_.isActive(); }

    // "Unlock" below one second, else "Unlock in <n> seconds".
    static QString unlockTitle(qint64 pauseSeconds);
    // "Unlocking in <n>s".
    static QString countdownTitle(qint64 secondsLeft);
    // The configuration the relock timer shows next: one open more, and blocked when that reaches the goal of a
    // group that blocks after its goal.
    static PauseConfig relockConfig(const PauseConfig& config, const std::vector<RizovOdurivInstance>& groups);

private:
    void startCountdown();
    void tick();
    void unlock();

    PauseConfig config_;
    Environment environment_;
    TimerHandle timer_;
};

}  // namespace plumloft
