#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/kivo-settings-ui/kivo_passcode_flow.h"
#include "PlumLoft/model/kivo.h"

namespace plumloft {

class KivoSettingsEngine;

// What the lock settings sheet does: it edits a draft of the lock's kind, passcode and countdown, switches the lock
// on only after a confirmation (and never as a passcode lock without a passcode), switches it off at once while it
// does not hold, and never replaces a lock that arrived from elsewhere after the sheet opened. Every write goes
// through the engine's guarded store.
class KivoLockSettingsForm {
public:
    enum class Step { settings, passcode, confirm };

    KivoLockSettingsForm(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId,
                         std::function<void(const Kivo&)> onLockEngaged, std::function<void()> onClose);

    // Takes the drafts from the stored record; the first call also remembers the lock as it was.
    void load();

    Step step() const { return step_; }
    const std::optional<KivoPasscodeFlow::Mode>& passcodeMode() const { return passcodeMode_; }
    KivoLockType draftType() const { return draftType_; }
    const QString& draftPasscode() const { return draftPasscode_; }
    KivoLockTimerOption draftTimer() const { return draftTimer_; }
    void setDraftType(KivoLockType type) { draftType_ = type; }
    void setDraftTimer(KivoLockTimerOption option) { draftTimer_ = option; }

    std::optional<Kivo> kivo() const;
    bool isOwner() const;
    bool isLocked() const;
    // "Settings lock stays on until ..." for the drafted kind.
    QString lockDescription() const;

    void setLockEnabled(bool on);
    // "Create passcode" / "Change passcode".
    void choosePasscode();
    // The warning note of a passcode lock.
    void unlockWithPasscode();
    void passcodeAccepted(const QString& passcode);
    void passcodeCancelled();
    void cancelConfirmation() { step_ = Step::settings; }
    // "Lock".
    void engage();
    // "Done": keeps a changed, complete draft while the lock is off, then closes.
    void done();

private:
    Kivo withDraft(Kivo kivo) const;

    std::shared_ptr<KivoSettingsEngine> engine_;
    QString kivoId_;
    std::function<void(const Kivo&)> onLockEngaged_;
    std::function<void()> onClose_;
    Step step_ = Step::settings;
    std::optional<KivoPasscodeFlow::Mode> passcodeMode_;
    KivoLockType draftType_ = KivoLockType::kivo;
    QString draftPasscode_;
    KivoLockTimerOption draftTimer_ = KivoLockTimerOption::fifteen;
    bool confirmAfterPasscode_ = false;
    std::optional<KivoLockSetup> setupAtOpen_;
};

}  // namespace plumloft
