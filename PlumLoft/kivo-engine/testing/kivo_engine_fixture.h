#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <memory>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/testing/fake_kivo_engine_cloud.h"
#include "PlumLoft/model/kivo.h"
#include "platform/bluetooth/fake_bluetooth.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/power/fake_power_monitor.h"

namespace plumloft::testing {

// A presence engine over a virtual clock (a Monday noon in Berlin), a temporary home, a scripted cloud, radio
// and power source. Advertisements go in as a recorded series: `hear` delivers one at the current time.
class KivoEngineTest : public ::testing::Test {
protected:
    static constexpr double kMonday = 1'772'449'200.0;  // 2026-03-02 12:00 in Berlin

    void SetUp() override {
        Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        engine_.reset();
        Calendar::setCurrentTimeZoneForTesting({});
        QLocale::setDefault(QLocale::c());
    }

    KivoMacEngine& engine() {
        if (!engine_) {
            KivoMacEngine::Environment env;
            env.defaults = &sharedDefaults();
            env.runLoop = &loop_;
            env.cloud = &cloud_;
            env.bluetooth = &bluetooth_;
            env.power = &power_;
            env.notifications = &notifications_;
            env.ownBundleId = QStringLiteral("plumloft");
            env.fileManagerId = QStringLiteral("org.example.Files");
            env.kivoRangeChanged = [this](const QString& id, bool inRange) { rangeChanges_.emplace_back(id, inRange); };
            env.focusSessionChanged = [this](const Kivo& kivo, const std::optional<KivoFocusSession>&) {
                focusChanges_.push_back(kivo.id);
            };
            engine_ = std::make_unique<KivoMacEngine>(std::move(env));
            verdictPosts_ = notifications_.addObserver(QString::fromLatin1(KivoMac::kVerdictsChangedNotification),
                                                       [this](const Notification&) { ++verdictNotifications_; });
        }
        return *engine_;
    }

    // A paired Kivo that blocks one app all day.
    static Kivo kivo(const QString& id = QStringLiteral("PL-000000000001"), const QString& mode = QStringLiteral("inside")) {
        Kivo made;
        made.id = id;
        made.name = QStringLiteral("Desk");
        made.modeRaw = mode;
        made.radiusMeters = 2;
        made.apps = {BlockedAppInfo::make(QString(), QStringLiteral("Game"), QStringLiteral("org.game"))};
        made.sites = {QStringLiteral("video.example")};
        return made;
    }

    // Pairs through the engine with the radio on and answers the registration unchanged.
    void pair(const Kivo& kivo) {
        engine().pairKivo(kivo);
        if (!cloud_.registrations.empty()) {
            auto [registered, done] = std::move(cloud_.registrations.front());
            cloud_.registrations.pop_front();
            done(registered);
        }
    }

    void radioOn() {
        engine().startScanning(true);
        bluetooth_.created.back()->setState(BluetoothState::poweredOn);
    }

    void hear(const QString& id, double rssi, quint16 battery = 3000) {
        KivoAdvertisement advertisement;
        advertisement.kivoId = id;
        advertisement.rssi = rssi;
        advertisement.batteryMillivolts = battery;
        advertisement.timestamp = loop_.now();
        engine().ingest(advertisement);
    }
    // One advertisement a second for `seconds` seconds, the tick running in between.
    void hearFor(const QString& id, double rssi, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            hear(id, rssi);
            loop_.advance(1);
        }
    }

    QByteArray log() const { return home_.readLog(); }

    TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(kMonday)};
    FakeKivoEngineCloud cloud_;
    FakeBluetoothService bluetooth_;
    FakePowerMonitor power_;
    NotificationCenter notifications_;
    std::unique_ptr<KivoMacEngine> engine_;
    ObserverToken verdictPosts_;
    int verdictNotifications_ = 0;
    std::vector<std::pair<QString, bool>> rangeChanges_;
    std::vector<QString> focusChanges_;
};

}  // namespace plumloft::testing
