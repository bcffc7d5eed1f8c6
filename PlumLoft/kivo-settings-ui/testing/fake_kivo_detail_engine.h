#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "PlumLoft/kivo-settings-ui/kivo_detail_engine.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"

namespace plumloft::testing {

// The settings fake with the detail page's extras: the status as set, and break, disable and remove
// that obey the lock as the engine does and record what they did.
class FakeKivoDetailEngine : public KivoDetailEngine {
public:
    std::optional<Kivo> kivo(const QString& id) const override { return settings.kivo(id); }
    std::vector<Kivo> kivos() const override { return settings.kivos(); }
    bool isSettingsLocked(const Kivo& k) const override { return settings.isSettingsLocked(k); }
    bool bluetoothEnabled() const override { return settings.bluetooth; }
    bool isPortable() const override { return true; }
    KivoMacStatus status(const Kivo&) const override { return statusNow; }
    StoreResult storeKivo(const Kivo& k) override {
        sendWillChange();
        return settings.storeKivo(k);
    }
    void enableKivo(const QString& id) override {
        sendWillChange();
        settings.enableKivo(id);
    }
    std::vector<KivoMemberDisplay> members(const QString& id) const override { return settings.members(id); }
    void showKivoLockPrompt(const Kivo& k) override { settings.showKivoLockPrompt(k); }
    void unlockWithPasscode(const QString& id) override { setSessionUnlocked(id, true); }
    bool isSessionUnlocked(const QString& id) const override { return settings.isSessionUnlocked(id); }
    void setSessionUnlocked(const QString& id, bool on) override {
        sendWillChange();
        settings.setSessionUnlocked(id, on);
    }

    std::optional<double> distance(const Kivo& k) const override { return settings.distance(k); }
    bool isInRange(const Kivo& k) const override { return settings.isInRange(k); }
    bool isUpdatingPosition(const QString& id) const override { return settings.isUpdatingPosition(id); }
    std::optional<QString> positionText(const Kivo& k) const override { return settings.positionText(k); }
    bool hideStreaks() const override { return streaksHidden; }
    void startBreak(const QString& id, double seconds) override {
        breaks.emplace_back(id, seconds);
        if (auto k = settings.kivo(id); k && !settings.isSettingsLocked(*k)) {
            k->disabledUntil = qint64((Clock::current().now() + seconds).timeIntervalSince1970());
            put(*k);
        }
    }
    void disableKivo(const QString& id) override {
        disables.push_back(id);
        if (auto k = settings.kivo(id); k && !settings.isSettingsLocked(*k)) {
            k->isDisabled = true;
            k->disabledUntil.reset();
            put(*k);
        }
    }
    void removeKivo(const QString& id) override {
        removals.push_back(id);
        sendWillChange();
        settings.remove(id);
    }

    void put(const Kivo& k) {
        sendWillChange();
        settings.put(k);
    }

    FakeKivoSettingsEngine settings;
    KivoMacStatus statusNow = KivoMacStatus::of(KivoMacStatus::Case::inRangeIdle);
    bool streaksHidden = false;
    std::vector<std::pair<QString, double>> breaks;
    std::vector<QString> disables;
    std::vector<QString> removals;
};

}  // namespace plumloft::testing
