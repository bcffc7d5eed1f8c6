#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The full-page lock of the websites pages without drawing: the locks in the way and what is left of each, and
// turning a quick disable off, which needs no unlocking. It unlocks nothing itself: the passcode row asks the
// gate for the passcode alone. The page redraws it every second. Main thread.
class SettingsLockScreenModel final : public ObservableObject {
public:
    struct LockRow {
        enum class Mark { none, done, arrow };
        QString text;
        Mark mark = Mark::none;
        // A click asks the gate for the passcode.
        bool asksForPasscode = false;
        bool operator==(const LockRow&) const = default;
    };

    struct Services {
        // Tells every connected block page to ask for its configuration again.
        std::function<void()> broadcastRefreshConfig;
        // Someone's request to open the quick-disable drawer, dropped while the lock screen is shown.
        Published<bool>* quickDisableRequested = nullptr;
    };

    SettingsLockScreenModel(PasswordGateManager& gate, RizovOdurivGlobalSettings& settings, Services services);
    ~SettingsLockScreenModel() override;

    // The "Turn blocking back on?" alert is up.
    Published<bool> confirmTurnOn{this, false};

    // "Enter your passcode" (arrow) or "Passcode entered" (done), while the passcode lock is on.
    std::optional<LockRow> passcodeRow() const;
    // "Wait out m:ss" or "Timer ended" (done), while the lock timer is on.
    std::optional<LockRow> timerRow() const;
    // The passcode row was clicked.
    void enterPasscode();

    // Blocking is quick-disabled: the "Blocking disabled" button shows, with what is left of it ("5 mins").
    bool showsBlockingDisabled() const;
    QString blockingDisabledRemaining() const;
    void askToTurnBlockingOn() { confirmTurnOn.set(true); }
    void dismissTurnOnAlert() { confirmTurnOn.set(false); }
    // "Turn blocking on": the quick disable ends at once and every block page refreshes.
    void turnBlockingOn();

private:
    PasswordGateManager& gate_;
    RizovOdurivGlobalSettings& settings_;
    Services services_;
    Subscription quickDisableWatch_;
    LivenessToken liveness_;
};

}  // namespace plumloft
