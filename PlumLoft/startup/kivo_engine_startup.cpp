#include "PlumLoft/startup/kivo_engine_startup.h"

#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/kivo-engine/kivo_engine_focus_host.h"
#include "PlumLoft/kivo-engine/kivo_focus_mac.h"
#include "PlumLoft/kivo-engine/kivo_live_activity_pusher.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_panel.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_panel_window_qt.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "platform/bluetooth/bluetooth_bluez.h"
#include "platform/bluetooth/bluetooth_replay.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/service_settings.h"
#include "platform/network/curl_http_client.h"
#include "platform/power/power_monitor_dbus.h"
#include "platform/workspace/application_id_table.h"
#include "platform/workspace/default_application.h"

namespace plumloft {

std::unique_ptr<BluetoothService> makeKivoRadio(RunLoop& runLoop) {
    const QString replay = serviceSetting(QString::fromLatin1(KivoEngineStartup::kReplaySetting)).trimmed();
    if (replay.isEmpty()) {
        return std::make_unique<BlueZBluetoothService>();
    }
    return BluetoothReplayService::fromFile(replay, runLoop);
}

KivoEngineStartup::KivoEngineStartup(RunLoop& runLoop) {
    bluetooth_ = makeKivoRadio(runLoop);
    auto power = std::make_unique<DBusPowerMonitor>();
    dbusPower_ = power.get();
    power_ = std::move(power);
    probe_ = std::make_unique<KivoTwoScannerProbe>(bluetooth_.get(), runLoop.clock());
    KivoTwoScannerProbe::setShared(probe_.get());
    KivoScanDebugSession::setRadio(bluetooth_.get());

    KivoMacEngine::Environment env;
    env.defaults = &sharedDefaults();
    env.runLoop = &runLoop;
    env.cloud = &KivoEngineCloud::process();
    env.bluetooth = bluetooth_.get();
    env.power = power_.get();
    env.notifications = &NotificationCenter::defaultCenter();
    env.ownBundleId = QStringLiteral("com.quenbrook.plumloftapp");
    if (const auto fileManager = defaultApplicationForMimeType(QStringLiteral("inode/directory"))) {
        env.fileManagerId = mappedIdentityForDesktopId(*fileManager).bundleIdentifier;
    }
    env.kivoRangeChanged = [this](const QString& kivoId, bool inRange) { focus_->kivoRangeChanged(kivoId, inRange); };
    env.focusSessionChanged = [this](const Kivo& kivo, const std::optional<KivoFocusSession>& previous) {
        focus_->focusSessionChanged(kivo, previous);
    };
    engine_ = std::make_unique<KivoMacEngine>(std::move(env));
    // The engine owns the monitor's callbacks; others (the scan debug page) hear sleep and wake from the center.
    const auto relay = [](std::function<void()> owner, const char* name) {
        return [owner = std::move(owner), name] {
            if (owner) {
                owner();
            }
            NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
        };
    };
    power_->onWillSleep = relay(power_->onWillSleep, kSystemWillSleepNotification);
    power_->onDidWake = relay(power_->onDidWake, kSystemDidWakeNotification);
    focusHost_ = std::make_unique<KivoEngineFocusHost>(*engine_, KivoEngineCloud::process());
    focus_ = std::make_unique<KivoFocusMac>(*focusHost_);
    KivoFocusPanel::Actions actions;
    actions.stopFocus = [this](const QString& kivoId, const QString& sessionId) { focus_->stopFocus(kivoId, sessionId); };
    actions.startFocus = [this](const QString& kivoId, qint64 minutes) {
        focus_->startFocus(kivoId, minutes, QStringLiteral("macPanel"));
    };
    actions.notNow = [this](const QString& kivoId) { focus_->answerNotNow(kivoId); };
    focusPanel_ = std::make_unique<KivoFocusPanel>(runLoop, makeQtKivoFocusPanelWindow, std::move(actions));
    focusHost_->setPanel(focusPanel_.get());

    http_ = std::make_unique<CurlHttpClient>(&runLoop);
    worker_ = std::make_unique<SerialQueue>("com.plumloft.kivo-live-activity");
    KivoLiveActivityPusher::Environment push;
    push.http = http_.get();
    const QString functions = serviceSetting(QStringLiteral("cloud_functions_host")).trimmed();
    if (!functions.isEmpty()) {
        push.endpoint = QUrl(functions + QStringLiteral("/startUnlockLiveActivity"));
    }
    push.thisDeviceId = KivoEngineCloud::process().deviceId();
    push.fetchDevices = [](const QString& kivoId, std::function<void(CloudResult<KivoLiveActivityPusher::Devices>)> done) {
        KivoCloudService::shared().database().fetchDevices(kivoId, std::move(done));
    };
    push.identityToken = [] { return AccountIdentity::shared().identityToken(); };
    push.worker = worker_.get();
    pusher_ = std::make_unique<KivoLiveActivityPusher>(std::move(push));
    focusHost_->setLiveActivityPusher(pusher_.get());
    KivoMac::setShared(engine_.get());
    KivoStartupServices::setShared(this);
}

KivoEngineStartup::~KivoEngineStartup() {
    KivoStartupServices::setShared(nullptr);
    KivoMac::setShared(nullptr);
    focusHost_->setPanel(nullptr);
    focusHost_->setLiveActivityPusher(nullptr);
    pusher_.reset();
    worker_.reset();
    http_.reset();
    focusPanel_.reset();
    focus_.reset();
    focusHost_.reset();
    engine_.reset();
    KivoScanDebugSession::setRadio(nullptr);
    KivoTwoScannerProbe::setShared(nullptr);
    probe_.reset();
}

void KivoEngineStartup::startPowerEvents() {
    dbusPower_->listen();
    engine_->startPowerSourceWatch();
}

std::optional<KivoSettingsLock> KivoEngineStartup::settingsLockingKivo() const {
    const auto kivo = engine_->settingsLockingKivo();
    if (!kivo) {
        return std::nullopt;
    }
    return KivoSettingsLock{kivo->id, kivo->name, kivo->lockTypeRaw, engine_->settingsLockMessage(*kivo)};
}

bool KivoEngineStartup::hasBlockingKivo() const {
    return !engine_->blockingKivoIds->empty();
}

bool KivoEngineStartup::focusSessionRunning(Date now) const {
    const auto& kivos = engine_->kivoList.get();
    return std::any_of(kivos.begin(), kivos.end(), [&](const Kivo& kivo) { return kivo.runningFocusSession(now).has_value(); });
}

void KivoEngineStartup::startScanning(bool allowPrompt) {
    engine_->startScanning(allowPrompt);
}

void KivoEngineStartup::startFocusTimer() {
    focus_->startTimer();
}

void KivoEngineStartup::startSettingsPull() {
    engine_->startSettingsPull();
}

void KivoEngineStartup::startSettingsPullTimer() {
    engine_->startSettingsPullTimer();
}

void KivoEngineStartup::startCloudListeners() {
    KivoCloudService::shared().startCloudListeners(*engine_);
}

}  // namespace plumloft
