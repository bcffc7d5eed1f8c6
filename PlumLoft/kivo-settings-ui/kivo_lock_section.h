#pragma once

#include <QString>
#include <functional>

#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

// What the lock section shows: a member's notice, the set-up form while the lock is off, the warning (and the
// passcode entry) while it holds, or the note that it is lifted for now.
enum class KivoLockSectionState { member, setUp, holding, open };
KivoLockSectionState kivoLockSectionState(const Kivo& kivo, bool canEdit, bool isLocked);
// The lock switch reacts only for the owner while the lock does not hold, and not to start a passcode lock that
// has no passcode yet.
bool kivoLockSwitchEnabled(const Kivo& kivo, bool canEdit, bool isLocked, const KivoLockDrafts& drafts);
// Whether a typed passcode lifts the Kivo's passcode lock: exactly the stored one, never an empty entry.
bool kivoLockPasscodeMatches(const Kivo& kivo, const QString& entry);

// The "LOCK SETTINGS" card: the owner switches a settings lock on (after a confirmation) or off, chooses what lifts
// it (the Kivo's range, a passcode or a countdown) and, while a passcode lock holds, unlocks with the passcode.
// The host decides whether the lock holds now (`isLocked`), who may change it (`canEdit`) and what the warning
// says, and learns of an unlock and of a new lock through the two actions. Writes go through `kivo`; the drafts
// stay in the card until "Lock".
class KivoLockSection : public viewkit::Component {
public:
    KivoLockSection(viewkit::Binding<Kivo> kivo, bool isLocked, bool canEdit, QString warningMessage,
                    std::function<void()> onUnlockedWithPasscode, std::function<void(const Kivo&)> onLockEngaged);
    viewkit::View body() override;

private:
    viewkit::View setUpForm(const Kivo& kivo);
    viewkit::View holdingContent(const Kivo& kivo);
    viewkit::View confirmation();
    void switchTurned(bool on);
    void engage();
    void unlock();

    viewkit::Binding<Kivo> kivo_;
    bool isLocked_ = false;
    bool canEdit_ = false;
    QString warningMessage_;
    std::function<void()> onUnlockedWithPasscode_;
    std::function<void(const Kivo&)> onLockEngaged_;
    viewkit::State<KivoLockDrafts> drafts_{this};
    viewkit::State<QString> passcodeEntry_{this};
    viewkit::State<bool> passcodeWrong_{this, false};
    viewkit::State<bool> showLockConfirm_{this, false};
};

}  // namespace plumloft
