#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class KivoMac;
class RizovOdurivGlobalSettings;

// The steps of the four-digit passcode prompt, without drawing. One prompt serves three jobs: asking for the
// settings passcode before a protected action (validate), setting a passcode (set) and changing it (change).
// Each step moves on by itself half a second after the fourth character, so the fourth dot is seen filled; an
// error text clears itself three seconds after it last appeared. Both delayed reactions look again at the state
// when they fire and do nothing when it moved on. No attempt is counted or limited.
//
// In the new and confirm steps decimal digits of any script are taken as 0 to 9 and every other character is
// dropped, so a new passcode is always four ASCII digits that can be typed anywhere. Main thread.
class SystemPasscodePromptModel final : public ObservableObject {
public:
    enum class Mode { set, change, validate };
    enum class Step { current, newPasscode, confirm };

    // Hands the answer of a passcode check to the prompt, later and on the main thread.
    using VerifyAnswer = std::function<void(bool)>;

    struct Handlers {
        // Checks an entry against the stored passcode (the settings' verifyPasscodeLater) and answers later; not
        // asked in set mode.
        std::function<void(const QString&, VerifyAnswer)> verifyCurrent;
        // The job is done: no value in validate mode, the new passcode in set and change modes. Called once.
        std::function<void(std::optional<QString>)> onSuccess;
        std::function<void()> onCancel;
        // Wipes the settings after "Forgot passcode?" was confirmed; eraseAllSettings when none is given.
        std::function<void()> eraseAllSettings;
    };

    static constexpr double kCheckDelay = 0.5;
    static constexpr double kErrorLifetime = 3.0;

    // `kivo` tells whether a Kivo holds the settings lock; the shared presence engine when none is given.
    SystemPasscodePromptModel(Mode mode, bool offersForgotPasscode, Handlers handlers, KivoMac* kivo = nullptr);
    ~SystemPasscodePromptModel() override;

    Published<Step> step{this, Step::current};
    // What is typed in the hidden field; one dot per character.
    Published<QString> entry{this};
    Published<std::optional<QString>> error{this};
    // Grows by one for each request to put the keyboard focus into the hidden field.
    Published<int> focusRequests{this, 0};
    // The "Erase all settings?" confirmation is up.
    Published<bool> confirmsErase{this, false};
    // An entry is being checked, or a new passcode stored: the dots stay full and typing is ignored.
    Published<bool> checking{this, false};

    Mode mode() const { return mode_; }
    // "Enter passcode", "Enter current passcode", "Enter a new passcode", "Re-enter new passcode" or "Re-enter passcode".
    QString stepTitle() const;
    // "Forgot passcode?" is offered: validate mode only.
    bool showsForgotPasscode() const;
    // The number of dots filled.
    int dotCount() const;
    // "2 of 4 digits entered".
    QString progressAccessibilityValue() const;

    // The hidden field's text changed.
    void setEntry(const QString& text);
    // A click on the prompt's background.
    void requestFocus();
    // The close button or Escape.
    void close();
    void forgotPasscode();
    // The confirmation's message, chosen when it is shown: whether a Kivo holds the settings lock.
    QString eraseConfirmationMessage() const;
    // The confirmation's "Erase all settings" button; "Cancel" (or any dismissal) only calls dismissEraseConfirmation.
    void confirmErase();
    void dismissEraseConfirmation();

private:
    void entryChanged(const QString& value);
    void digitsCompleted(const QString& value);
    void currentChecked(bool matches);
    void showError(const QString& text);

    const Mode mode_;
    const bool offersForgotPasscode_;
    Handlers handlers_;
    KivoMac* kivo_;
    QString newPasscode_;
    int errorGeneration_ = 0;
    int checkGeneration_ = 0;
    bool succeeded_ = false;
    LivenessToken liveness_;
};

// The check of the settings passcode for `verifyCurrent`: answered from the passcode worker.
std::function<void(const QString&, SystemPasscodePromptModel::VerifyAnswer)> verifyingSettingsPasscode(
    std::shared_ptr<const RizovOdurivGlobalSettings> settings);

// Keeps the decimal digits of any script, as 0 to 9, and drops every other character.
QString asciiDigits(const QString& text);

}  // namespace plumloft
