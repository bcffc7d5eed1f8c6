#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/model/lock_method.h"
#include "PlumLoft/settings-lock/lock_drawer_support.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The lock settings sheet without drawing: the switch for the whole lock, a tile per method that opens its
// drawer, and what is presented on top. Reached only through the gate, so nothing here asks it again; every
// change goes through the settings' lock-method operations. Switching the lock on with nothing to switch on is
// refused visibly: the switch flips on, the tiles shake, and the switch slides back 0.25 s after the last try.
// Main thread.
class LockSettingsSheetModel final : public ObservableObject {
public:
    enum class Child { timer, passcode, newPasscode, turnOff };

    static constexpr double kRefusalHold = 0.25;
    // The passcode tile starts shaking this much after the timer tile.
    static constexpr double kShakeStagger = 0.12;

    // `openCustomizeLock` opens the settings window on its General page at the protection block, unlocked.
    LockSettingsSheetModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                           std::function<void()> openCustomizeLock);
    ~LockSettingsSheetModel() override;

    // What is presented over the sheet.
    Published<std::optional<Child>> child{this};
    // The switch shows on while a refusal plays.
    Published<bool> refusing{this, false};
    // Grows by one at each refusal; the tiles' shake follows it.
    Published<double> refusalShake{this, 0};

    bool isLockOn() const;
    bool isAnyMethodListed() const;
    bool switchShowsOn() const { return isLockOn() || *refusing; }
    // The user moved the lock switch.
    void setLockSwitch(bool on);
    // "Set a timer or passcode to turn on the lock" with nothing listed, else "Choose how you get back in".
    QString promptText() const;
    // While the lock is on but passed in this window's session (the user just set it, or got in): when it starts
    // to ask. Setting a method counts as passing it, so the lock only stands in the way from the next session.
    std::optional<QString> lockStartNote() const;
    QString switchAccessibilityHint() const;
    double lockRowOpacity() const { return isAnyMethodListed() ? 1.0 : 0.5; }

    // The tiles, timer first.
    static QString tileTitle(LockMethod method);
    QString tileSubtitle(LockMethod method) const;
    bool tileFilled(LockMethod method) const;
    void tapTile(LockMethod method);
    void customizeLock();

    // The set-passcode prompt finished: with a passcode it is stored (hashed on the passcode worker, the prompt
    // staying up meanwhile) and the passcode method comes on.
    void newPasscodeFinished(const std::optional<QString>& passcode);
    void newPasscodeCancelled();
    // The turn-off confirmation.
    static LockConfirmContent turnOffConfirmation();
    void confirmTurnOff();
    void cancelTurnOff();
    // A child was dismissed by other means.
    void childDismissed() { child.set(std::nullopt); }

private:
    void refuse();

    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    std::function<void()> openCustomizeLock_;
    TimerHandle refusalClear_;
    LivenessToken liveness_;
};

}  // namespace plumloft
