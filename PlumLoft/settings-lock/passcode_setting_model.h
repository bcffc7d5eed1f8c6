#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class RizovOdurivGlobalSettings;

// The older settings page's passcode row without drawing: the switch that turns the passcode on and off, the
// "Change Passcode" button, and the two sheets they open (the current passcode, a new passcode). It works on the
// settings directly, not through the gate. While a sheet is in front `processingOnSubWindow` is set, and it is
// cleared two seconds after the flow ends. Main thread.
class PasscodeSettingModel final : public ObservableObject {
public:
    // Stores a new passcode off the main thread and says on the main thread whether it was stored.
    using PasscodeStore = std::function<void(const QString& passcode, std::function<void(bool stored)> done)>;

    // `store` defaults to the settings' own passcode store.
    explicit PasscodeSettingModel(RizovOdurivGlobalSettings& settings, PasscodeStore store = {});

    // The current-passcode sheet ("Enter Current Passcode") is open.
    Published<bool> showPasscodePrompt{this, false};
    // The new-passcode sheet is open.
    Published<bool> showNewPasscodePrompt{this, false};
    // The current-passcode sheet was opened to change the passcode rather than to turn it off.
    Published<bool> isChangingPasscode{this, false};
    // A new passcode is being hashed on the passcode worker; its sheet stays up meanwhile.
    Published<bool> storingPasscode{this, false};
    // The last new passcode could not be stored: the passcode was not set, and the sheet stays up to say so.
    Published<bool> storeFailed{this, false};

    // The "Change Passcode" button is shown: a passcode is stored and switched on.
    bool showsChangeButton() const;

    // The user moved the switch (a change of `passcodeSettingEnabled`).
    void setSwitch(bool on);
    void changePasscode();
    // The current-passcode sheet accepted a correct passcode, or was closed.
    void currentPasscodeAccepted();
    void currentPasscodeClosed();
    // The new-passcode sheet gave four digits, or was closed.
    void newPasscodeAccepted(const QString& passcode);
    void newPasscodeClosed();

private:
    void switchChanged(bool on);

    RizovOdurivGlobalSettings& settings_;
    PasscodeStore store_;
    LivenessToken liveness_;
};

// The two classic prompts' fields and checks.
namespace ClassicPasscodePrompt {

inline constexpr char kNewPasscodeError[] = "Invalid passcode. Please enter 4 digits.";
inline constexpr char kCurrentPasscodeError[] = "Invalid passcode. Please try again with correct Passcode.";
inline constexpr char kStoreFailedError[] = "The passcode could not be saved, so it was not set.";

// The field keeps its first four characters.
QString trimmedEntry(const QString& text);
// A new passcode as it is stored: four decimal digits (of any script, as 0 to 9); none for anything else.
std::optional<QString> acceptedNewPasscode(const QString& entry);
// "Submit" or Return was pressed (logged).
void logSubmit();

}  // namespace ClassicPasscodePrompt

}  // namespace plumloft
