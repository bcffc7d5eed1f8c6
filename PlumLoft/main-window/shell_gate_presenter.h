#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The main window as the presenter of its settings-lock prompts sees it. The Qt host answers for the real window;
// tests answer as they like.
class ShellGateWindow {
public:
    virtual ~ShellGateWindow() = default;
    virtual bool exists() const = 0;
    // The application's key window is the main window or a window it presents (its sheets and theirs).
    virtual bool holdsKeyWindow() const = 0;
    virtual bool isApplicationActive() const = 0;
    // The prompt's own sheet is the key window.
    virtual bool isPromptKey() const = 0;
};

// Shows the settings gate's prompts (passcode, lock timer, Kivo lock) in the main window, as a sheet in front of
// whatever the window shows, and counts the lock timer down. The main window takes a prompt only when it was
// wanted while the main window or one of its sheets was key: a prompt wanted from another window belongs to that
// window. Ownership is decided when the gate's flags change; the sheet follows on the next turn of the run loop,
// after the flags hold their new values.
//
// The timer's wait runs on the monotonic clock: from the gate's countdown start when it has one (it keeps running
// while the prompt is behind other windows), else only while the application is active and the prompt is key,
// starting over from its full length otherwise. Main thread only.
class ShellGatePresenter final : public ObservableObject {
public:
    ShellGatePresenter(PasswordGateManager& gate, RizovOdurivGlobalSettings& settings,
                       std::shared_ptr<const ShellGateWindow> host);
    ~ShellGatePresenter() override;
    ShellGatePresenter(const ShellGatePresenter&) = delete;
    ShellGatePresenter& operator=(const ShellGatePresenter&) = delete;

    // The prompt's sheet is up; the main window's root presents it in front.
    Published<bool> isSheetShown{this};

    PasswordGateManager& gate() const { return gate_; }
    RizovOdurivGlobalSettings& settings() const { return settings_; }
    bool ownsGate() const { return ownsGate_; }
    // Set while the main window opens the settings window: a prompt wanted then is that window's.
    void setOpeningSettings(bool opening) { isOpeningSettings_ = opening; }

    // Any of the gate's three prompt flags changed; `wanted`: one of them is now set.
    void handlePromptChange(bool wanted);
    // Shows or hides the sheet as the gate's flags and the ownership now say.
    void update();
    // Hides the sheet and stops the countdown.
    void dismiss();
    // The main window relocks or closes: a prompt it owns is cancelled and its sheet ends.
    void releaseGate();
    // The prompt's cancel: logged, and the gate drops its pending action.
    void cancelPrompt();
    // The sheet's window was closed without the prompt's cancel (Escape, the window manager): as a cancel.
    void sheetClosed();
    // One second of the lock timer prompt.
    void tick();
    // The selected lock-timer length, or the gate's remaining seconds when the stored index is outside the table.
    double fullDuration() const;

    bool isTickingForTesting() const { return ticker_.isActive(); }

private:
    bool gateWantsPrompt() const;
    void scheduleUpdate();
    void syncDeadline();
    void stopTicker();
    void finishWait();
    void showRemaining(double remaining);

    PasswordGateManager& gate_;
    RizovOdurivGlobalSettings& settings_;
    std::shared_ptr<const ShellGateWindow> host_;
    bool ownsGate_ = false;
    bool isOpeningSettings_ = false;
    std::optional<MonotonicTime> deadline_;
    TimerHandle ticker_;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
