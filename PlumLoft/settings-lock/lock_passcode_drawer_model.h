#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/settings-lock/lock_drawer_support.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The lock sheet's passcode drawer without drawing: setting or changing the passcode (through the passcode
// prompt it presents), choosing the passcode as a method or removing it, and whether the gate's prompt offers
// "Forgot passcode?". It never sees the stored passcode, only whether one is stored. Removing the passcode when
// nothing else would keep the lock on is confirmed first; after a first passcode or a confirmed removal the
// drawer closes once the prompt or card has gone. Main thread.
class LockPasscodeDrawerModel final : public ObservableObject {
public:
    enum class Child { change, set, remove };

    LockPasscodeDrawerModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, std::function<void()> onClose);

    Published<std::optional<Child>> child{this};

    static QString title() { return QStringLiteral("Passcode"); }
    static QString description() { return QStringLiteral("Enter your passcode to get into settings."); }
    static QString forgotPasscodeTitle() { return QStringLiteral("Allow forgot passcode"); }
    static QString forgotPasscodeSubtitle() {
        return QStringLiteral("If a passcode is forgotten, you can reset it by wiping your PlumLoft settings.");
    }

    // The change button and the forgot-passcode switch show only with a stored passcode.
    bool hasStoredPasscode() const;
    bool isPasscodeListed() const;
    // Remove and Done while listed; "Use this passcode" with one stored; else "Set passcode".
    LockDrawerFooter footer() const;

    void changePasscode() { child.set(Child::change); }
    void setPasscode() { child.set(Child::set); }
    // "Use this passcode": the stored passcode as it is.
    void use();
    void remove();
    void close();

    bool allowsForgotPasscode() const;
    // Stores the choice and sends its event.
    void setAllowsForgotPasscode(bool allowed);

    // The prompt (change or set) finished; with a new passcode it is stored (hashed on the passcode worker, the
    // prompt staying up meanwhile).
    void promptFinished(const std::optional<QString>& passcode);
    void promptCancelled() { child.set(std::nullopt); }
    static LockConfirmContent removeConfirmation();
    void confirmRemove();
    void cancelRemove() { child.set(std::nullopt); }
    // The prompt's or card's sheet has gone.
    void childDismissed();

private:
    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    std::function<void()> onClose_;
    bool closesAfterChild_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
