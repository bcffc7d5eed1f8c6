#include "PlumLoft/kivo-settings-ui/kivo_lock_settings_form.h"

#include <QVariantMap>

#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

KivoLockSettingsForm::KivoLockSettingsForm(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId,
                                           std::function<void(const Kivo&)> onLockEngaged, std::function<void()> onClose)
    : engine_(std::move(engine)),
      kivoId_(std::move(kivoId)),
      onLockEngaged_(std::move(onLockEngaged)),
      onClose_(std::move(onClose)) {}

std::optional<Kivo> KivoLockSettingsForm::kivo() const {
    return engine_->kivo(kivoId_);
}

bool KivoLockSettingsForm::isOwner() const {
    const auto stored = kivo();
    return stored && stored->isCloudOwner.value_or(true);
}

bool KivoLockSettingsForm::isLocked() const {
    const auto stored = kivo();
    return stored && engine_->isSettingsLocked(*stored);
}

void KivoLockSettingsForm::load() {
    const auto stored = kivo();
    if (!stored) {
        return;
    }
    if (!setupAtOpen_) {
        setupAtOpen_ = KivoLockSetup::of(*stored);
    }
    const KivoLockDrafts drafts = KivoLockDrafts::of(*stored);
    draftType_ = drafts.type;
    draftPasscode_ = drafts.passcode;
    draftTimer_ = drafts.timer;
}

QString KivoLockSettingsForm::lockDescription() const {
    return kivoLockExplanation(draftType_, kivo().value_or(Kivo{}));
}

void KivoLockSettingsForm::setLockEnabled(bool on) {
    if (on) {
        if (draftType_ == KivoLockType::passcode && draftPasscode_.isEmpty()) {
            confirmAfterPasscode_ = true;
            passcodeMode_ = KivoPasscodeFlow::Mode::set(std::nullopt);
            step_ = Step::passcode;
        } else {
            step_ = Step::confirm;
        }
        return;
    }
    auto stored = kivo();
    if (!stored || engine_->isSettingsLocked(*stored)) {
        return;
    }
    const QString type = rawValue(lockType(*stored));
    stored->lockSettings = false;
    if (engine_->storeKivo(*stored) == KivoSettingsEngine::StoreResult::stored) {
        Logger::logEvent(QStringLiteral("kivoLockDisabled"), {{QStringLiteral("lockType"), type}});
    }
}

void KivoLockSettingsForm::choosePasscode() {
    passcodeMode_ = KivoPasscodeFlow::Mode::set(draftPasscode_.isEmpty() ? std::nullopt : std::optional(draftPasscode_));
    step_ = Step::passcode;
}

void KivoLockSettingsForm::unlockWithPasscode() {
    const auto stored = kivo();
    passcodeMode_ = KivoPasscodeFlow::Mode::unlock(stored ? stored->lockPasscode.value_or(QString()) : QString());
    step_ = Step::passcode;
}

void KivoLockSettingsForm::passcodeAccepted(const QString& passcode) {
    if (passcodeMode_ && passcodeMode_->kind == KivoPasscodeFlow::Mode::Kind::unlock) {
        engine_->unlockWithPasscode(kivoId_);
        step_ = Step::settings;
        return;
    }
    draftPasscode_ = passcode;
    step_ = confirmAfterPasscode_ ? Step::confirm : Step::settings;
    confirmAfterPasscode_ = false;
}

void KivoLockSettingsForm::passcodeCancelled() {
    confirmAfterPasscode_ = false;
    step_ = Step::settings;
}

Kivo KivoLockSettingsForm::withDraft(Kivo kivo) const {
    kivo.lockTypeRaw = rawValue(draftType_);
    if (draftType_ == KivoLockType::passcode) {
        kivo.lockPasscode = draftPasscode_;
    }
    kivo.lockTimerSeconds = seconds(draftTimer_);
    return kivo;
}

void KivoLockSettingsForm::engage() {
    const auto stored = kivo();
    if (!stored) {
        return;
    }
    // A passcode lock without a passcode could never be lifted here.
    if (draftType_ == KivoLockType::passcode && draftPasscode_.isEmpty()) {
        confirmAfterPasscode_ = true;
        passcodeMode_ = KivoPasscodeFlow::Mode::set(std::nullopt);
        step_ = Step::passcode;
        return;
    }
    if (stored->lockSettings.value_or(false) && (!setupAtOpen_ || *setupAtOpen_ != KivoLockSetup::of(*stored))) {
        log(LogCategory::KIVO, QStringLiteral("Lock for %1 not replaced: a newer lock arrived").arg(kivoId_));
        onClose_();
        return;
    }
    Kivo edited = withDraft(*stored);
    edited.lockSettings = true;
    if (engine_->storeKivo(edited) != KivoSettingsEngine::StoreResult::stored) {
        engine_->showKivoLockPrompt(*stored);
        step_ = Step::settings;
        return;
    }
    Logger::logEvent(QStringLiteral("kivoLockEnabled"), {{QStringLiteral("lockType"), edited.lockTypeRaw.value_or(QString())},
                                                         {QStringLiteral("timerSeconds"), edited.lockTimerSeconds.value_or(0)}});
    onLockEngaged_(edited);
    step_ = Step::settings;
}

void KivoLockSettingsForm::done() {
    const auto stored = kivo();
    const bool complete = !(draftType_ == KivoLockType::passcode && draftPasscode_.isEmpty());
    if (stored && isOwner() && !stored->lockSettings.value_or(false) && complete) {
        const bool differs = draftType_ != lockType(*stored) || seconds(draftTimer_) != stored->lockTimerSeconds.value_or(15) ||
                             (draftType_ == KivoLockType::passcode && draftPasscode_ != stored->lockPasscode.value_or(QString()));
        if (differs) {
            engine_->storeKivo(withDraft(*stored));
        }
    }
    onClose_();
}

}  // namespace plumloft
