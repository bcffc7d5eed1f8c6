#include "PlumLoft/startup/kivo_list_screens.h"

#include <QUrl>

#include "PlumLoft/account-ui/sign_in_panel_view.h"
#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-engine/kivo_focus_mac.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/kivo-kit-ui/kivo_member_status_store.h"
#include "PlumLoft/kivo-settings-ui/kivo_list_page.h"
#include "PlumLoft/kivo-setup-ui/kivo_browser_hint.h"
#include "PlumLoft/kivo-setup-ui/kivo_mac_setup_engine.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_view.h"
#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/window_manager.h"
#include "platform/cloud/cloud_services.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/desktop_settings.h"
#include "platform/workspace/workspace.h"
#include "viewkit/views.h"

namespace plumloft {

double kivoPairingSheetHeight() {
    const std::shared_ptr<AppWindow> window = WindowManager::shared().window(QString::fromLatin1(WindowManager::kSettings));
    return KivoPairingModel::sheetHeight(window ? window->contentHeight() : std::nullopt);
}

KivoMacListEngine::KivoMacListEngine(KivoMacEngine& engine, KivoFocusMac& focus, KivoCloudService& cloud,
                                     KivoMemberStatusStore& statuses, RizovOdurivGlobalSettings& settings,
                                     std::function<void(const Kivo&)> lockPrompt)
    : engine_(engine),
      focus_(focus),
      cloud_(cloud),
      statuses_(statuses),
      settings_(settings),
      lockPrompt_(std::move(lockPrompt)) {
    for (ObservableObject* source : std::initializer_list<ObservableObject*>{&engine_, &cloud_, &statuses_, &settings_}) {
        subscriptions_.push_back(source->objectWillChange().connect([this] { sendWillChange(); }));
    }
    // New member rows may name people whose statuses were never read.
    subscriptions_.push_back(cloud_.membersByKivo.sink([this](const auto&) {
        RunLoop::main().post([alive = liveness_.watch(), this] {
            if (alive.alive()) {
                refreshMemberStatuses();
            }
        });
    }));
}

KivoMacListEngine::~KivoMacListEngine() = default;

std::vector<Kivo> KivoMacListEngine::kivos() const {
    return engine_.kivos();
}

std::optional<Kivo> KivoMacListEngine::kivo(const QString& kivoId) const {
    return engine_.kivo(kivoId);
}

bool KivoMacListEngine::bluetoothEnabled() const {
    return *engine_.bluetoothEnabled;
}

bool KivoMacListEngine::isSettingsLocked(const Kivo& kivo) const {
    return engine_.isSettingsLocked(kivo);
}

QString KivoMacListEngine::settingsLockMessage(const Kivo& kivo) const {
    return engine_.settingsLockMessage(kivo);
}

KivoChipDisplay KivoMacListEngine::statusChip(const Kivo& kivo, Date now) const {
    // Linux asks no permission for Bluetooth: only the radio's state explains silence.
    return kivoStatusChip(engine_.status(kivo), kivo, bluetoothEnabled(), BluetoothAuthorization::allowedAlways, now,
                          Calendar::current());
}

std::optional<QString> KivoMacListEngine::presenceCountText(const Kivo& kivo, Date now) const {
    KivoPresence presence;
    presence.bluetoothEnabled = bluetoothEnabled();
    presence.isInRange = [this](const QString& id) { return engine_.isInRange(id); };
    return statuses_.presenceCountText(kivo, presence, now);
}

bool KivoMacListEngine::showsSyncing(const Kivo& kivo) const {
    return kivoShowsSyncing(cloud_, kivo);
}

std::vector<KivoMemberDisplay> KivoMacListEngine::members(const QString& kivoId) const {
    const auto& rows = *cloud_.membersByKivo;
    const auto found = rows.find(kivoId);
    return found == rows.end() ? std::vector<KivoMemberDisplay>{} : found->second;
}

bool KivoMacListEngine::isBlocking(const QString& kivoId) const {
    return engine_.blockingKivoIds->count(kivoId) > 0;
}

bool KivoMacListEngine::hideStreaks() const {
    return *settings_.hideStreaks;
}

void KivoMacListEngine::refreshMemberStatuses() {
    statuses_.refreshIfNeeded(engine_.kivos());
}

void KivoMacListEngine::enableKivo(const QString& kivoId) {
    engine_.enableKivo(kivoId);
}

void KivoMacListEngine::disableKivo(const QString& kivoId) {
    engine_.disableKivo(kivoId);
}

void KivoMacListEngine::startBreak(const QString& kivoId, double seconds) {
    engine_.startBreak(kivoId, seconds);
}

void KivoMacListEngine::removeKivo(const QString& kivoId) {
    engine_.removeKivo(kivoId);
}

void KivoMacListEngine::showKivoLockPrompt(const Kivo& kivo) {
    if (lockPrompt_) {
        lockPrompt_(kivo);
    }
}

bool KivoMacListEngine::canOfferFocus(const Kivo& kivo, Date date) const {
    // The card may hold the record from its last rebuild; a session started since must withdraw the offer.
    return focus_.canOfferFocus(engine_.kivo(kivo.id).value_or(kivo), date);
}

void KivoMacListEngine::startFocus(const QString& kivoId, qint64 lengthMinutes, const QString& channel) {
    focus_.startFocus(kivoId, lengthMinutes, channel);
}

std::shared_ptr<KivoMacSetupEngine> makeKivoSetupEngine(KivoMacEngine& engine, const PasswordGateManager& gate) {
    return std::make_shared<KivoMacSetupEngine>(engine, [&gate] { return gate.isLocked(); });
}

KivoBluetoothHelp makeKivoBluetoothHelp(KivoMacEngine& engine, Workspace* workspace) {
    KivoBluetoothHelp help;
    help.currentIssue = [&engine] { return kivoBluetoothIssue(engine.bluetoothAuthorization()); };
    help.startScanning = [&engine](bool allowPrompt) { engine.startScanning(allowPrompt); };
    if (workspace) {
        help.bluetoothSettings = [workspace]() -> std::function<void()> {
            const auto program = desktopSettingsApplication(*workspace, DesktopSettingsPane::bluetooth);
            if (!program) {
                return {};
            }
            return [workspace, location = program->location] {
                workspace->openApplication(location, {}, {}, [location](const QString& error) {
                    if (!error.isEmpty()) {
                        log(LogCategory::KIVO, QStringLiteral("Bluetooth settings did not open (%1): %2").arg(location, error));
                    }
                });
            };
        };
    }
    return help;
}

void installKivoListScreens(ShellEnvironment& shell, KivoMacEngine& engine, KivoFocusMac& focus,
                            RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, Workspace& workspace) {
    auto listEngine =
        std::make_shared<KivoMacListEngine>(engine, focus, KivoCloudService::shared(), KivoMemberStatusStore::shared(), settings,
                                            [&gate](const Kivo& kivo) { gate.requestAccessCheckingKivoLock(kivo, [] {}); });
    auto setupEngine = makeKivoSetupEngine(engine, gate);

    KivoPageServices services;
    services.engine = listEngine;
    services.openURL = [&workspace](const QUrl& address) { workspace.openURL(address); };
    services.shopHost = serviceSetting(QStringLiteral("kivo_shop_host"));
    services.bluetooth = makeKivoBluetoothHelp(engine, &workspace);
    // The list's report card starts a report of its own: the main window's may be half filled in or sent already.
    services.reportFlow = shell.newBugReport;
    services.pairingSheet = [setupEngine, &workspace, openURL = services.openURL, shopHost = services.shopHost](
                                std::function<void(const QString&)> onPaired, std::function<void()> onClose) {
        KivoCloudService& cloud = KivoCloudService::shared();
        KivoPairingModel::Environment environment;
        environment.engine = setupEngine.get();
        environment.claimStates = [&cloud] { return *cloud.claimStates; };
        environment.lookUpClaim = [&cloud](const QString& id, const std::optional<QString>& userId) {
            cloud.lookupClaimState(id, userId);
        };
        // Without a cloud there is no account to sign in to; the Kivo then stays on this computer only.
        environment.isSignedIn = [] { return !CloudServices::shared().configured || AccountIdentity::shared().isSignedIn(); };
        environment.userId = [] { return AccountIdentity::shared().userId(); };
        environment.onPaired = std::move(onPaired);
        environment.dismiss = onClose;
        environment.openURL = openURL;
        environment.shopHost = shopHost;
        KivoPairingView::Services view;
        view.engine = setupEngine.get();
        view.signInPanel = [](std::function<void(bool)> done) {
            return viewkit::Make<SignInPanelView>(
                std::shared_ptr<AccountSession>(std::shared_ptr<void>(), &AccountSession::shared()), std::move(done),
                std::function<bool()>([] { return true; }));
        };
        view.pickApp = [](std::function<void(std::optional<BlockedAppInfo>)> completion) {
            presentApplicationPicker(std::move(completion));
        };
        view.installedBrowsers = [&workspace] { return installedBrowsers(workspace); };
        return viewkit::Make<KivoPairingView>(view, std::make_shared<KivoPairingModel>(std::move(environment)),
                                              kivoPairingSheetHeight());
    };
    shell.kivoPage = [services](std::function<void(const QString&)> onOpenKivo, std::function<void()> onAddKivo) {
        // The pages present the pairing sheet themselves; the main window hears of each add through its coming up.
        KivoPageServices page = services;
        page.pairingSheet = [sheet = services.pairingSheet, onAddKivo](std::function<void(const QString&)> onPaired,
                                                                       std::function<void()> onClose) {
            return sheet(std::move(onPaired), std::move(onClose)).onAppear(onAddKivo);
        };
        return viewkit::Make<KivoHomePage>(page, std::move(onOpenKivo), std::move(onAddKivo));
    };
}

}  // namespace plumloft
