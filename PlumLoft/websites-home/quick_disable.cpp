#include "PlumLoft/websites-home/quick_disable.h"

#include <algorithm>
#include <cmath>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/websites-home/host_window_state.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

namespace {

template <size_t N>
size_t clampedIndex(int index, const std::array<double, N>&) {
    return static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1));
}

Date now() {
    return Clock::current().now();
}

}  // namespace

std::optional<Kivo> quickDisableLockingKivo(const Defaults& suite) {
    if (!suite.boolForKey(QString::fromLatin1(kQuickDisableKivosEnabledKey))) {
        return std::nullopt;
    }
    return KivoMac::shared().settingsLockingKivo();
}

bool needsQuickDisableKivoPrompt(const Defaults& suite) {
    return !KivoMac::shared().kivos().empty() && !suite.boolForKey(QString::fromLatin1(kQuickDisableKivosPromptAnsweredKey));
}

void setQuickDisableCoversKivos(Defaults& suite, bool applies) {
    suite.setBool(QString::fromLatin1(kQuickDisableKivosEnabledKey), applies);
    suite.setBool(QString::fromLatin1(kQuickDisableKivosPromptAnsweredKey), true);
    Logger::logEvent(QStringLiteral("quickDisableKivosAnswered"), {{QStringLiteral("applies"), applies}});
}

QString quickDisableDurationLabel(double seconds) {
    const auto whole = static_cast<qint64>(seconds);
    if (whole >= 7200) {
        return QStringLiteral("%1 hours").arg(whole / 3600);
    }
    if (whole >= 60 && whole < 120) {
        return QStringLiteral("1 min");
    }
    return QStringLiteral("%1 mins").arg(whole / 60);
}

// --- Tile ---

QuickDisableSquareModel::QuickDisableSquareModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                                 QuickDisableDrawerState& state, Defaults& suite)
    : settings_(settings), gate_(gate), state_(state), suite_(suite) {
    // The request is announced before it is held: it is read back on the next turn.
    requested_ = state_.onRequest([this] {
        RunLoop::main().post([this, alive = liveness_.watch()] {
            if (alive.alive()) {
                handleRequest();
            }
        });
    });
}

QuickDisableSquareModel::Face QuickDisableSquareModel::face(Date at) const {
    if (settings_.isBlockingDisabled()) {
        return Face::running;
    }
    if (state_.isWaiting(at)) {
        return Face::waiting;
    }
    return Face::ready;
}

QString QuickDisableSquareModel::status(Date at) const {
    switch (face(at)) {
    case Face::running:
        return QStringLiteral("Cancel");
    case Face::waiting:
        return QStringLiteral("Opens in ") + minutesSecondsText(state_.waitSecondsLeft(at));
    case Face::ready:
        break;
    }
    return durationLabel();
}

QString QuickDisableSquareModel::durationLabel() const {
    const auto& table = RizovOdurivGlobalSettings::disableBlockingTimes;
    return quickDisableDurationLabel(table[clampedIndex(*settings_.disableBlockingTimesIndex, table)]);
}

QString QuickDisableSquareModel::remainingText() const {
    return settings_.disabledRemainingText();
}

void QuickDisableSquareModel::setHostWindow(std::weak_ptr<const HostWindowState> window) {
    host_ = std::move(window);
    handleRequest();
}

void QuickDisableSquareModel::handleRequest() {
    if (!*state_.isRequested) {
        return;
    }
    const std::shared_ptr<const HostWindowState> host = host_.lock();
    if (!host) {
        return;
    }
    if (host->hasAttachedSheet() || *state_.isOpen) {
        state_.isRequested.set(false);
        return;
    }
    if (!host->isKeyWindow()) {
        return;
    }
    state_.isRequested.set(false);
    if (settings_.isBlockingDisabled()) {
        return;
    }
    if (state_.isWaiting(now())) {
        refuseTap();
        return;
    }
    requestDrawer();
}

void QuickDisableSquareModel::requestDrawer() {
    QuickDisableDrawerState* state = &state_;
    gate_.requestAccessCheckingKivoLock(quickDisableLockingKivo(suite_), [state] { state->isOpen.set(true); });
}

void QuickDisableSquareModel::armDelay() {
    if (!*settings_.lockQuickDisableButtonEnabled) {
        state_.delayUnlocksAt.set(std::nullopt);
        return;
    }
    const auto& table = RizovOdurivGlobalSettings::lockQuickDisableTimes;
    state_.delayUnlocksAt.set(now() + table[clampedIndex(*settings_.lockQuickDisableTimesIndex, table)]);
}

void QuickDisableSquareModel::refuseTap() {
    refusedTaps.set(*refusedTaps + 1);
}

void QuickDisableSquareModel::cancelDisable() {
    // The engine tells every connected page to ask again when the suspension ends.
    settings_.blockingDisabledUntil.set(std::nullopt);
    settings_.saveBlockingDisabledUntil();
}

void QuickDisableSquareModel::tap(Date at) {
    switch (face(at)) {
    case Face::running:
        cancelDisable();
        return;
    case Face::waiting:
        refuseTap();
        return;
    case Face::ready:
        requestDrawer();
        return;
    }
}

// --- Drawer ---

QuickDisableDrawerModel::QuickDisableDrawerModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, Defaults& suite,
                                                 std::function<void()> onClose)
    : settings_(settings), gate_(gate), suite_(suite), onClose_(std::move(onClose)) {}

QString QuickDisableDrawerModel::headline() const {
    if (!KivoMac::shared().kivos().empty() && suite_.boolForKey(QString::fromLatin1(kQuickDisableKivosEnabledKey))) {
        return QStringLiteral("Temporarily disable blocking for all groups and kivos for a set time");
    }
    return QStringLiteral("Temporarily disable blocking for all groups for a set time");
}

QString QuickDisableDrawerModel::currentDurationLabel() const {
    for (const WebsitesOption& option : settings_.disableBlockingTimeLabels()) {
        if (option.index == *settings_.disableBlockingTimesIndex) {
            return option.label;
        }
    }
    return {};
}

QString QuickDisableDrawerModel::longWaitMessage() const {
    const auto& table = RizovOdurivGlobalSettings::lockQuickDisableTimes;
    const int index = pendingDelayIndex->value_or(-1);
    if (index < 0 || index >= static_cast<int>(table.size())) {
        return {};
    }
    return QStringLiteral("It will stay locked for %1 each time you open the app.")
        .arg(GroupSettingOptions::secondsLabel(static_cast<qint64>(table[static_cast<size_t>(index)])));
}

void QuickDisableDrawerModel::disableTapped() {
    if (needsQuickDisableKivoPrompt(suite_) && !KivoMac::shared().settingsLockingKivo()) {
        showKivoQuestion.set(true);
        return;
    }
    performDisable();
}

void QuickDisableDrawerModel::performDisable() {
    if (const std::optional<Kivo> kivo = quickDisableLockingKivo(suite_)) {
        gate_.requestAccessCheckingKivoLock(kivo, [] {});
        return;
    }
    // The engine tells every connected page to ask again when the suspension starts.
    settings_.startBlockingDisable();
    onClose_();
}

void QuickDisableDrawerModel::declineKivoQuestion() {
    showKivoQuestion.set(false);
    setQuickDisableCoversKivos(suite_, false);
    performDisable();
}

void QuickDisableDrawerModel::answerKivoQuestion() {
    showKivoQuestion.set(false);
    if (const std::optional<Kivo> kivo = KivoMac::shared().settingsLockingKivo()) {
        gate_.requestAccessCheckingKivoLock(kivo, [] {});
        return;
    }
    setQuickDisableCoversKivos(suite_, true);
    performDisable();
}

void QuickDisableDrawerModel::selectDuration(int index) {
    settings_.disableBlockingTimesIndex.set(index);
    settings_.saveDisableBlockingTimesIndex();
    showDurations.set(false);
}

void QuickDisableDrawerModel::setLockEnabled(bool enabled) {
    settings_.lockQuickDisableButtonEnabled.set(enabled);
    suite_.setBool(QString::fromLatin1(SettingsKeys::lockQuickDisableButtonEnabled), enabled);
    Logger::logEvent(QStringLiteral("globalSettings-LockQuickDisable"), {{QStringLiteral("locked"), enabled}});
}

void QuickDisableDrawerModel::chooseLockWait(int index) {
    const auto& table = RizovOdurivGlobalSettings::lockQuickDisableTimes;
    const int current = *settings_.lockQuickDisableTimesIndex;
    if (index == current || index < 0 || index >= static_cast<int>(table.size())) {
        return;
    }
    const double currentSeconds =
        current >= 0 && current < static_cast<int>(table.size()) ? table[static_cast<size_t>(current)] : 0;
    const double newSeconds = table[static_cast<size_t>(index)];
    if (newSeconds > 120 && newSeconds > currentSeconds) {
        pendingDelayIndex.set(index);
        RunLoop::main().post([this, alive = liveness_.watch()] {
            if (alive.alive()) {
                showLongWait.set(true);
            }
        });
        return;
    }
    saveLockWaitIndex(index);
}

void QuickDisableDrawerModel::saveLockWaitIndex(int index) {
    settings_.lockQuickDisableTimesIndex.set(index);
    suite_.setInteger(QString::fromLatin1(SettingsKeys::lockQuickDisableTimesIndex), index);
}

}  // namespace plumloft
