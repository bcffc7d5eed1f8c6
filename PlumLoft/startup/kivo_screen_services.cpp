#include "PlumLoft/startup/kivo_screen_services.h"

#include <QGuiApplication>

#include "PlumLoft/account-ui/sign_in_panel_view.h"
#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_controls.h"
#include "PlumLoft/kivo-kit-ui/kivo_member_status_store.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"
#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_detail_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"
#include "PlumLoft/kivo-settings-ui/kivo_sidebar_status.h"
#include "PlumLoft/kivo-setup-ui/kivo_browser_hint.h"
#include "PlumLoft/kivo-setup-ui/kivo_mac_setup_engine.h"
#include "PlumLoft/kivo-setup-ui/kivo_range_views.h"
#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/kivo_list_screens.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "viewkit/views.h"

namespace plumloft {

namespace {

std::vector<QString> idsOfKivos(const std::vector<Kivo>& kivos) {
    std::vector<QString> ids;
    ids.reserve(kivos.size());
    for (const Kivo& kivo : kivos) {
        ids.push_back(kivo.id);
    }
    return ids;
}

// Forwards the will-change announcements of the given objects to `target`.
std::vector<Subscription> forwardChanges(ObservableObject& target, std::initializer_list<ObservableObject*> sources) {
    std::vector<Subscription> subscriptions;
    for (ObservableObject* source : sources) {
        if (source) {
            subscriptions.push_back(source->objectWillChange().connect([&target] { target.sendWillChange(); }));
        }
    }
    return subscriptions;
}

std::vector<KivoMemberDisplay> membersOf(const KivoCloudService& cloud, const QString& kivoId) {
    const auto& rows = cloud.membersByKivo.get();
    const auto found = rows.find(kivoId);
    return found == rows.end() ? std::vector<KivoMemberDisplay>{} : found->second;
}

}  // namespace

class KivoScreenServices::SettingsEngine final : public KivoDetailEngine {
public:
    explicit SettingsEngine(const Environment& environment)
        : env_(environment), forwarded_(forwardChanges(*this, {environment.engine, environment.cloud, environment.settings})) {}

    std::optional<Kivo> kivo(const QString& kivoId) const override { return env_.engine->kivo(kivoId); }
    std::vector<Kivo> kivos() const override { return env_.engine->kivos(); }
    bool isSettingsLocked(const Kivo& kivo) const override { return env_.engine->isSettingsLocked(kivo); }
    bool bluetoothEnabled() const override { return env_.engine->bluetoothEnabled.get(); }
    bool isPortable() const override { return env_.engine->isPortable(); }
    KivoMacStatus status(const Kivo& kivo) const override { return env_.engine->status(kivo); }
    std::optional<double> distance(const Kivo& kivo) const override { return env_.engine->distance(kivo.id); }
    bool isInRange(const Kivo& kivo) const override { return env_.engine->isInRange(kivo.id); }
    bool isUpdatingPosition(const QString& kivoId) const override {
        return env_.engine->updatingPositionKivoIds->contains(kivoId);
    }
    std::optional<QString> positionText(const Kivo& kivo) const override { return env_.engine->positionText(kivo); }
    StoreResult storeKivo(const Kivo& kivo) override {
        switch (env_.engine->storeKivo(kivo)) {
        case KivoMacEngine::StoreResult::stored:
            return StoreResult::stored;
        case KivoMacEngine::StoreResult::refusedByLock:
            return StoreResult::refusedByLock;
        case KivoMacEngine::StoreResult::unknownKivo:
            break;
        }
        return StoreResult::unknownKivo;
    }
    void enableKivo(const QString& kivoId) override { env_.engine->enableKivo(kivoId); }
    std::vector<KivoMemberDisplay> members(const QString& kivoId) const override {
        return env_.cloud ? membersOf(*env_.cloud, kivoId) : std::vector<KivoMemberDisplay>{};
    }
    void showKivoLockPrompt(const Kivo& kivo) override {
        if (env_.showKivoLockPrompt) {
            env_.showKivoLockPrompt(kivo);
        }
    }
    void unlockWithPasscode(const QString& kivoId) override { env_.engine->unlockWithPasscode(kivoId); }
    bool isSessionUnlocked(const QString& kivoId) const override { return env_.engine->sessionUnlockedKivoIds->contains(kivoId); }
    void setSessionUnlocked(const QString& kivoId, bool unlocked) override { env_.engine->setSessionUnlocked(kivoId, unlocked); }

    bool hideStreaks() const override { return env_.settings && *env_.settings->hideStreaks; }
    void startBreak(const QString& kivoId, double seconds) override { env_.engine->startBreak(kivoId, seconds); }
    void disableKivo(const QString& kivoId) override { env_.engine->disableKivo(kivoId); }
    void removeKivo(const QString& kivoId) override { env_.engine->removeKivo(kivoId); }

private:
    Environment env_;
    std::vector<Subscription> forwarded_;
};

class KivoScreenServices::MembersSource final : public KivoMembersSource {
public:
    explicit MembersSource(const Environment& environment)
        : env_(environment),
          forwarded_(forwardChanges(*this, {environment.engine, environment.cloud, environment.memberStatuses})) {}

    std::optional<Kivo> kivo(const QString& kivoId) const override { return env_.engine->kivo(kivoId); }
    std::vector<KivoMemberDisplay> members(const QString& kivoId) const override { return membersOf(*env_.cloud, kivoId); }
    std::optional<QString> signedInUserId() const override {
        if (!env_.account->isSignedIn()) {
            return std::nullopt;
        }
        return env_.account->socialUserId();
    }
    bool isPendingSync(const QString& kivoId) const override { return env_.cloud->pendingSyncIds->contains(kivoId); }
    bool isBusy(const QString& kivoId) const override {
        return env_.cloud->busyKivoIds->contains(kivoId) || env_.engine->isSettingsPushInFlight(kivoId);
    }
    std::optional<DeviceStatusValue> deviceStatus(const QString& deviceId, const Kivo& kivo) const override {
        KivoMacEngine* engine = env_.engine;
        const KivoPresence presence{engine->bluetoothEnabled.get(),
                                    [engine](const QString& kivoId) { return engine->isInRange(kivoId); }};
        return env_.memberStatuses->deviceStatus(deviceId, kivo, presence);
    }
    bool isBlockingActive(const Kivo& kivo) const override {
        return kivo.isBlockingActive(Clock::current().now(), Calendar::current());
    }
    void refresh(const Kivo& kivo, bool pullSettings, std::function<void()> done) override {
        KivoMemberStatusStore* statuses = env_.memberStatuses;
        if (!pullSettings) {
            statuses->refresh(kivo, std::move(done));
            return;
        }
        // The pull rebuilds the member rows; the presence read comes after it, over the record it left.
        KivoMacEngine* engine = env_.engine;
        engine->pullSettings([engine, statuses, kivo, done = std::move(done)](int, bool) mutable {
            statuses->refresh(engine->kivo(kivo.id).value_or(kivo), std::move(done));
        });
    }
    QString inviteLinkHost() const override { return env_.inviteLinkHost; }
    viewkit::View signInPanel(std::function<void()> done) override {
        if (!env_.signInPanel) {
            return viewkit::EmptyView();
        }
        return env_.signInPanel(std::move(done));
    }
    std::optional<QString> signInUnavailableReason() const override { return AccountSession::shared().signInUnavailableReason(); }

private:
    Environment env_;
    std::vector<Subscription> forwarded_;
};

KivoScreenServices::KivoScreenServices(Environment environment) : environment_(std::move(environment)) {
    settings_ = std::make_shared<SettingsEngine>(environment_);
    if (environment_.cloud && environment_.memberStatuses && environment_.account) {
        members_ = std::make_shared<MembersSource>(environment_);
    }
}

KivoScreenServices::~KivoScreenServices() = default;

std::shared_ptr<KivoSettingsEngine> KivoScreenServices::settingsEngine() const {
    return settings_;
}

std::shared_ptr<KivoDetailEngine> KivoScreenServices::detailEngine() const {
    return settings_;
}

std::shared_ptr<KivoMembersSource> KivoScreenServices::membersSource() const {
    return members_;
}

std::vector<QString> KivoScreenServices::pairedKivoIds() const {
    return idsOfKivos(environment_.engine->kivoList.get());
}

std::vector<KivoSidebarEntry> KivoScreenServices::sidebarEntries(Date now) const {
    const Calendar calendar = Calendar::current();
    std::vector<KivoSidebarEntry> entries;
    for (const Kivo& kivo : environment_.engine->kivoList.get()) {
        const KivoMacStatus status = environment_.engine->status(kivo);
        entries.push_back({kivo.id, KivoSettingsPage::title(kivo), kivoSidebarMeta(status, kivo, now, calendar),
                           status.status == KivoMacStatus::Case::blocking});
    }
    return entries;
}

void KivoScreenServices::install(ShellEnvironment& shell) {
    shell.pairedKivoIds = [this] { return pairedKivoIds(); };
    shell.observePairedKivoIds = [engine = environment_.engine](std::function<void(const std::vector<QString>&)> slot) {
        return engine->kivoList.sink([slot = std::move(slot)](const std::vector<Kivo>& kivos) { slot(idsOfKivos(kivos)); });
    };
    shell.kivoSidebarEntries = [this](Date now) { return sidebarEntries(now); };
    shell.kivoChanges = settings_;
    KivoSettingsPageServices page;
    page.engine = settings_;
    page.members = members_;
    page.kivoList = environment_.kivoList;
    page.rangeSheet = environment_.rangeSheet;
    page.pickApp = environment_.pickApp;
    page.installedBrowsers = environment_.installedBrowsers;
    page.bluetooth = makeKivoBluetoothHelp(*environment_.engine, environment_.workspace);
    page.focusSheet = [engine = settings_](const QString& kivoId, std::function<void(bool)> onChange,
                                           std::function<void()> onClose) {
        return viewkit::Make<KivoFocusSheet>(
            engine, [engine](const QString& id) { return engine->kivo(id); }, kivoId, std::move(onChange), std::move(onClose));
    };
    shell.kivoSettingsPage = [page](const QString& kivoId, std::function<void()> onBack) {
        return viewkit::Make<KivoSettingsPage>(kivoId, std::move(onBack), page);
    };
}

std::unique_ptr<KivoScreenServices> installKivoScreens(KivoMacEngine& engine, std::shared_ptr<PasswordGateManager> gate,
                                                       ShellEnvironment& shell, RizovOdurivGlobalSettings* settings,
                                                       Workspace* workspace, KivoFocusMac* focus) {
    KivoScreenServices::Environment environment;
    environment.engine = &engine;
    environment.settings = settings;
    environment.cloud = &KivoCloudService::shared();
    environment.memberStatuses = &KivoMemberStatusStore::shared();
    environment.account = &AccountIdentity::shared();
    const std::function<void(const Kivo&)> lockPrompt = [gate](const Kivo& kivo) {
        gate->requestAccessCheckingKivoLock(kivo, {});
    };
    environment.showKivoLockPrompt = lockPrompt;
    if (settings && focus) {
        environment.kivoList = std::make_shared<KivoMacListEngine>(engine, *focus, KivoCloudService::shared(),
                                                                   KivoMemberStatusStore::shared(), *settings, lockPrompt);
    }
    auto setupEngine = makeKivoSetupEngine(engine, *gate);
    environment.rangeSheet = [setupEngine, &engine, gate, lockPrompt](const QString& kivoId, std::function<void()> onClose) {
        KivoRangeSheet::Services services;
        services.engine = setupEngine.get();
        services.onLocked = lockPrompt;
        services.appLocked = [gate] { return gate->isLocked(); };
        const Defaults& defaults = sharedDefaults();
        services.showQuickDisableKivos = defaults.boolForKey(QString::fromLatin1(KivoMacEngine::kQuickDisablePromptAnsweredKey));
        services.quickDisableKivos = defaults.boolForKey(QString::fromLatin1(KivoMacEngine::kQuickDisableKivosKey));
        services.storeQuickDisableKivos = [&engine](bool enabled) { engine.storeQuickDisableCoversKivos(enabled); };
        services.anyKivoLocked = [&engine] { return engine.settingsLockingKivo().has_value(); };
        return viewkit::Make<KivoRangeSheet>(services, kivoId, std::move(onClose));
    };
    environment.pickApp = [](std::function<void(std::optional<BlockedAppInfo>)> completion) {
        presentApplicationPicker(std::move(completion));
    };
    environment.workspace = workspace;
    if (workspace) {
        environment.installedBrowsers = [workspace] { return installedBrowsers(*workspace); };
    }
    environment.signInPanel = [](std::function<void()> done) {
        return viewkit::Make<SignInPanelView>(
            sharedAccountSession(), [done = std::move(done)](bool) { done(); },
            [] { return QGuiApplication::focusWindow() != nullptr; });
    };
    environment.inviteLinkHost = kivoInviteLinkHost();
    auto services = std::make_unique<KivoScreenServices>(std::move(environment));
    services->install(shell);
    return services;
}

}  // namespace plumloft
