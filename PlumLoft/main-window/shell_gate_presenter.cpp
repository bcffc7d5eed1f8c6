#include "PlumLoft/main-window/shell_gate_presenter.h"

#include <cmath>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

// Under half a second left counts as over: the prompt would show 0 for a whole tick otherwise.
constexpr double kFinishedBelow = 0.5;

MonotonicTime monotonicNow() {
    return Clock::current().monotonicNow();
}

}  // namespace

ShellGatePresenter::ShellGatePresenter(PasswordGateManager& gate, RizovOdurivGlobalSettings& settings,
                                       std::shared_ptr<const ShellGateWindow> host)
    : gate_(gate), settings_(settings), host_(std::move(host)) {
    // A flag announces its new value before it holds it: the decision takes the delivered value, the other two are
    // unchanged at that moment.
    const LivenessToken::Watch alive = liveness_.watch();
    Published<bool>* flags[] = {&gate_.showPasswordPrompt, &gate_.showLockSettingsTimerPrompt, &gate_.showKivoLockPrompt};
    for (Published<bool>* flag : flags) {
        subscriptions_.push_back(flag->sink([this, alive, flag](const bool& value) {
            if (!alive.alive()) {
                return;
            }
            bool wanted = value;
            for (const Published<bool>* other :
                 {&gate_.showPasswordPrompt, &gate_.showLockSettingsTimerPrompt, &gate_.showKivoLockPrompt}) {
                if (other != flag && **other) {
                    wanted = true;
                }
            }
            handlePromptChange(wanted);
        }));
    }
}

ShellGatePresenter::~ShellGatePresenter() = default;

bool ShellGatePresenter::gateWantsPrompt() const {
    return *gate_.showPasswordPrompt || *gate_.showLockSettingsTimerPrompt || *gate_.showKivoLockPrompt;
}

void ShellGatePresenter::handlePromptChange(bool wanted) {
    if (!wanted) {
        if (ownsGate_) {
            ownsGate_ = false;
            scheduleUpdate();
        }
        return;
    }
    if (ownsGate_) {
        scheduleUpdate();
        return;
    }
    if (isOpeningSettings_ || !host_ || !host_->exists() || !host_->holdsKeyWindow()) {
        return;
    }
    ownsGate_ = true;
    scheduleUpdate();
}

void ShellGatePresenter::scheduleUpdate() {
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive] {
        if (alive.alive()) {
            update();
        }
    });
}

void ShellGatePresenter::update() {
    if (!ownsGate_ || !gateWantsPrompt() || !host_ || !host_->exists()) {
        dismiss();
        return;
    }
    syncDeadline();
    // An open sheet follows the gate's flags by itself.
    isSheetShown.setIfChanged(true);
}

void ShellGatePresenter::dismiss() {
    stopTicker();
    isSheetShown.setIfChanged(false);
}

void ShellGatePresenter::releaseGate() {
    if (!ownsGate_) {
        return;
    }
    gate_.cancel();
    ownsGate_ = false;
    dismiss();
}

void ShellGatePresenter::cancelPrompt() {
    log(LogCategory::SETT, QStringLiteral("Cancel clicked"));
    gate_.cancel();
}

void ShellGatePresenter::sheetClosed() {
    if (!*isSheetShown) {
        return;
    }
    cancelPrompt();
    ownsGate_ = false;
    dismiss();
}

void ShellGatePresenter::stopTicker() {
    ticker_.cancel();
    deadline_.reset();
}

void ShellGatePresenter::syncDeadline() {
    if (!*gate_.showLockSettingsTimerPrompt) {
        stopTicker();
        return;
    }
    if (gate_.hasLockTimerStart()) {
        deadline_ = monotonicNow() + gate_.lockTimerRemaining();
    } else if (!deadline_) {
        deadline_ = monotonicNow() + *gate_.currDisabledTime;
    }
    if (!ticker_.isActive()) {
        const LivenessToken::Watch alive = liveness_.watch();
        ticker_ = RunLoop::main().scheduleRepeating(1.0, [this, alive] {
            if (alive.alive()) {
                tick();
            }
        });
    }
}

double ShellGatePresenter::fullDuration() const {
    const auto& table = RizovOdurivGlobalSettings::lockSettingsTimes;
    const int index = *settings_.lockSettingsTimesIndex;
    if (index >= 0 && index < static_cast<int>(table.size())) {
        return table[static_cast<size_t>(index)];
    }
    return *gate_.currDisabledTime;
}

void ShellGatePresenter::showRemaining(double remaining) {
    gate_.currDisabledTime.setIfChanged(std::ceil(remaining));
}

void ShellGatePresenter::finishWait() {
    stopTicker();
    Logger::logPlainEvent(QStringLiteral("settingsTimerDidUnlock"));
    // Runs the pending action and lowers the flags, which give the sheet up.
    gate_.grantAccess();
}

void ShellGatePresenter::tick() {
    if (!*gate_.showLockSettingsTimerPrompt) {
        return;
    }
    if (gate_.hasLockTimerStart()) {
        const double remaining = gate_.lockTimerRemaining();
        if (remaining < kFinishedBelow) {
            finishWait();
        } else {
            showRemaining(remaining);
        }
        return;
    }
    const bool inFront = host_ && host_->isApplicationActive() && *isSheetShown && host_->isPromptKey();
    if (inFront) {
        if (!deadline_) {
            deadline_ = monotonicNow() + fullDuration();
            return;
        }
        const double remaining = *deadline_ - monotonicNow();
        if (remaining < kFinishedBelow) {
            finishWait();
        } else {
            showRemaining(remaining);
        }
        return;
    }
    if (deadline_) {
        deadline_.reset();
        gate_.currDisabledTime.set(fullDuration());
        log(LogCategory::SETT, QStringLiteral("Settings gate timer restarts: the prompt is not in front"));
    }
}

}  // namespace plumloft
