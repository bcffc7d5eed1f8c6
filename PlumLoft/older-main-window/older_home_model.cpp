#include "PlumLoft/older-main-window/older_home_model.h"

#include <cmath>
#include <cstdio>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

constexpr char kOnboardingSettingsKey[] = "onboardingSettings";
constexpr char kGroupDeleted[] = "groupDeleted";
constexpr char kGlobalSettingsActivated[] = "globalSettingsWindowActivated";

}  // namespace

bool SelectedPage::operator==(const SelectedPage& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::instanceSettings:
        return groupIndex == other.groupIndex;
    case Kind::kivo:
        return kivoId == other.kivoId;
    case Kind::globalSettings:
    case Kind::urlTester:
    case Kind::reportBug:
    case Kind::kivoScan:
        break;
    }
    return true;
}

OlderHomeModel::OlderHomeModel(Services services) : services_(std::move(services)) {
    groupDeletedObserver_ =
        services_.center->addObserver(QString::fromLatin1(kGroupDeleted), [this](const Notification&) { groupDeleted(); });
}

OlderHomeModel::~OlderHomeModel() {
    liveness_.invalidate();
}

HomeDetail OlderHomeModel::detail() const {
    const PasswordGateManager& gate = *services_.gate;
    if (gate.showPasswordPrompt.get()) {
        return HomeDetail::passcode;
    }
    if (gate.showLockSettingsTimerPrompt.get()) {
        return HomeDetail::lockTimer;
    }
    if (gate.showKivoLockPrompt.get()) {
        return HomeDetail::kivoLock;
    }
    return HomeDetail::page;
}

void OlderHomeModel::selectPage(const SelectedPage& page) {
    if (page == selectedPage.get() && !showPermissionsView.get()) {
        return;
    }
    // The sidebar's selection callback returns before the state changes.
    RunLoop::main().post([this, alive = liveness_.watch(), page] {
        if (!alive.alive()) {
            return;
        }
        if (page.kind == SelectedPage::Kind::instanceSettings) {
            services_.engine->groupNameLimitMessage.set(QString());
            services_.engine->pauseMessageWarning.set(QString());
            services_.engine->index.set(page.groupIndex);
        }
        isNewGroupSelected.set(false);
        lastSelectedPage.set(selectedPage.get());
        selectedPage.set(page);
        showPermissionsView.set(false);
        services_.gate->cancel();
        if (page.kind == SelectedPage::Kind::globalSettings) {
            services_.gate->requestAccess([] {});
        }
    });
}

void OlderHomeModel::selectGroup(const QUuid& groupId) {
    const auto& groups = services_.engine->rizovOdurivInstances.get();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].id == groupId) {
            selectPage(SelectedPage::group(int(i)));
            return;
        }
    }
}

void OlderHomeModel::kivoDeleted() {
    selectPage(SelectedPage::of(SelectedPage::Kind::globalSettings));
}

void OlderHomeModel::handleAppear(bool hasWindow) {
    Logger::logPlainEvent(QStringLiteral("settingsOnAppear"));
    Defaults& defaults = *services_.sharedDefaults;
    if (!defaults.boolForKey(QString::fromLatin1(kOnboardingSettingsKey))) {
        Logger::logPlainEvent(QStringLiteral("onboardingHomeTriggered"));
        defaults.setBool(QString::fromLatin1(kOnboardingSettingsKey), true);
        showingAlwaysOn.set(true);
        checkBrowserPermissions();
    }
    if (hasWindow) {
        delegate_.attachHome(services_.gate, services_.settings);
        delegate_.onWindowClose = [this] { windowClosed(); };
        delegate_.onWindowBecomeKey = [this] { windowBecameKey(); };
    }
    // The window always opens on a group: the first, or one made when there is none.
    RizovOdurivState& engine = *services_.engine;
    int shown = 0;
    if (engine.rizovOdurivInstances.get().empty()) {
        engine.addGroup();
        shown = int(engine.rizovOdurivInstances.get().size()) - 1;
        engine.showSelectionPopup.set(true);
    }
    engine.index.set(shown);
    isNewGroupSelected.set(false);
    lastSelectedPage.set(selectedPage.get());
    selectedPage.set(SelectedPage::group(shown));
}

void OlderHomeModel::tick() {
    PasswordGateManager& gate = *services_.gate;
    if (!gate.showLockSettingsTimerPrompt.get()) {
        return;
    }
    const double left = gate.currDisabledTime.get() - 1;
    gate.currDisabledTime.set(left);
    if (left <= 0) {
        Logger::logPlainEvent(QStringLiteral("settingsTimerDidUnlock"));
        gate.grantAccess();
    }
}

void OlderHomeModel::windowBecameKey() {
    // A panel or sheet of the settings page was just in front: the session goes on.
    if (services_.settings->processingOnSubWindow.get()) {
        return;
    }
    if (selectedPage.get().kind != SelectedPage::Kind::globalSettings) {
        return;
    }
    services_.gate->cancel();
    services_.gate->requestAccess([] {});
    services_.center->post(QString::fromLatin1(kGlobalSettingsActivated));
}

void OlderHomeModel::windowClosed() {
    services_.gate->cancel();
    isNewGroupSelected.set(false);
}

void OlderHomeModel::groupDeleted() {
    isNewGroupSelected.set(false);
    // The group leaves the list shortly after this notice: one group now means the last one is going.
    if (services_.engine->rizovOdurivInstances.get().size() == 1) {
        selectPage(SelectedPage::of(SelectedPage::Kind::globalSettings));
    }
}

void OlderHomeModel::createGroup() {
    RizovOdurivState& engine = *services_.engine;
    engine.groupNameLimitMessage.set(QString());
    engine.pauseMessageWarning.set(QString());
    if (engine.rizovOdurivInstances.get().size() >= size_t(kMaxGroups)) {
        return;
    }
    engine.addGroup();
    const int index = int(engine.rizovOdurivInstances.get().size()) - 1;
    engine.index.set(index);
    newGroupIndex.set(index);
    engine.showSelectionPopup.set(true);
    // A new group opens at once and skips the settings lock while it stays selected.
    isNewGroupSelected.set(true);
    lastSelectedPage.set(selectedPage.get());
    selectedPage.set(SelectedPage::group(index));
    showPermissionsView.set(false);
    services_.gate->cancel();
}

void OlderHomeModel::addKivo() {
    log(LogCategory::APP, QStringLiteral("Add Kivo clicked"));
    showKivoPairing.set(true);
}

void OlderHomeModel::openFeedbackSurvey() {
    log(LogCategory::APP, QStringLiteral("Feedback clicked"));
    const std::optional<QString> address = services_.feedbackURL ? services_.feedbackURL() : std::nullopt;
    if (!address) {
        return;
    }
    Logger::logPlainEvent(QStringLiteral("showFeedbackSurvey"));
    if (services_.openURL) {
        services_.openURL(*address);
    }
}

void OlderHomeModel::checkBrowserPermissions() {
    // A trace on the terminal, not in the log: it marks where a permission prompt of a browser may follow.
    std::fputs("[Permissions] checkBrowsers() called\n", stdout);
    std::fflush(stdout);
    if (services_.checkAllBrowsers) {
        services_.checkAllBrowsers();
    }
    showPermissionsView.set(true);
}

void OlderHomeModel::setPasscode(const QString& text) {
    if (*checkingPasscode) {
        return;
    }
    const QString kept = text.left(kPasscodeLength);
    if (kept == *passcode) {
        return;
    }
    passcode.set(kept);
    passcodeVerdict_.set(std::nullopt);
    if (kept.size() != kPasscodeLength) {
        return;
    }
    checkingPasscode.set(true);
    services_.gate->checkPasscodeLater(kept, liveness_.guard([this, kept](bool matches) {
        checkingPasscode.set(false);
        if (*passcode != kept) {
            return;
        }
        passcodeVerdict_.set(matches);
        if (matches) {
            acceptPasscode();
        }
    }));
}

void OlderHomeModel::acceptPasscode() {
    Logger::logPlainEvent(QStringLiteral("passwordUnlock"));
    services_.settings->passcodeSessionEnabled.set(false);
    services_.gate->passcodeAccepted();
    passcode.set(QString());
    passcodeVerdict_.set(std::nullopt);
}

void OlderHomeModel::requestReset() {
    log(LogCategory::SETT, QStringLiteral("Forgot Password clicked"));
    showResetAlert.set(true);
}

void OlderHomeModel::confirmErase() {
    showResetAlert.set(false);
    if (services_.eraseAllSettings) {
        services_.eraseAllSettings();
    }
}

void OlderHomeModel::cancelLock(bool logged) {
    if (logged) {
        log(LogCategory::SETT, QStringLiteral("Cancel clicked"));
    }
    services_.gate->cancel();
    if (selectedPage.get().kind == SelectedPage::Kind::globalSettings) {
        selectedPage.set(lastSelectedPage.get());
    }
}

}  // namespace plumloft
