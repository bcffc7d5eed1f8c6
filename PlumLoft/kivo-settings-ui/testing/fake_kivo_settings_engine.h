#pragma once

#include <map>
#include <set>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/model/kivo_tightening.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft::testing {

// Paired Kivos in memory. The lock holds while `lockSettings` is on and the Kivo is not unlocked for the session
// (or, for a presence lock, while `presenceLockHolds`); a locked Kivo takes only tightening edits, as the engine's
// store does, and a refused store keeps the record and is counted.
class FakeKivoSettingsEngine : public KivoSettingsEngine {
public:
    std::optional<Kivo> kivo(const QString& id) const override {
        for (const Kivo& k : kivos_) {
            if (k.id == id) {
                return k;
            }
        }
        return std::nullopt;
    }
    std::vector<Kivo> kivos() const override { return kivos_; }
    bool isSettingsLocked(const Kivo& k) const override {
        if (!k.lockSettings.value_or(false) || !k.isActive(Clock::current().now(), Calendar::current())) {
            return false;
        }
        if (k.lockTypeRaw == QLatin1String("passcode") && k.lockPasscode.value_or(QString()).isEmpty()) {
            return false;
        }
        if (k.lockTypeRaw == QLatin1String("passcode") || k.lockTypeRaw == QLatin1String("timer")) {
            return !unlocked.contains(k.id);
        }
        return presenceLockHolds;
    }
    bool bluetoothEnabled() const override { return bluetooth; }
    bool isPortable() const override { return portable; }
    KivoMacStatus status(const Kivo&) const override { return KivoMacStatus::of(KivoMacStatus::Case::blocking); }
    std::optional<double> distance(const Kivo& k) const override {
        const auto it = distances.find(k.id);
        return it == distances.end() ? std::nullopt : std::optional(it->second);
    }
    bool isInRange(const Kivo& k) const override { return inRange.contains(k.id); }
    bool isUpdatingPosition(const QString& id) const override { return updatingPosition.contains(id); }
    std::optional<QString> positionText(const Kivo& k) const override {
        const auto it = positionTexts.find(k.id);
        return it == positionTexts.end() ? std::nullopt : std::optional(it->second);
    }
    StoreResult storeKivo(const Kivo& edited) override {
        const auto stored = kivo(edited.id);
        if (!stored) {
            return StoreResult::unknownKivo;
        }
        if (isSettingsLocked(*stored) && !isTighteningEdit(*stored, edited, KivoScheduleEdits::notLoosened)) {
            ++refusals;
            return StoreResult::refusedByLock;
        }
        put(edited);
        return StoreResult::stored;
    }
    void enableKivo(const QString& id) override {
        if (auto k = kivo(id)) {
            k->isDisabled = false;
            k->disabledUntil.reset();
            put(*k);
        }
    }
    std::vector<KivoMemberDisplay> members(const QString& id) const override {
        const auto it = membersByKivo.find(id);
        return it == membersByKivo.end() ? std::vector<KivoMemberDisplay>{} : it->second;
    }
    void showKivoLockPrompt(const Kivo& k) override { prompts.push_back(k.id); }
    void unlockWithPasscode(const QString& id) override { setSessionUnlocked(id, true); }
    bool isSessionUnlocked(const QString& id) const override { return unlocked.contains(id); }
    void setSessionUnlocked(const QString& id, bool on) override {
        sendWillChange();
        on ? void(unlocked.insert(id)) : void(unlocked.erase(id));
    }

    void put(const Kivo& k) {
        sendWillChange();
        for (Kivo& existing : kivos_) {
            if (existing.id == k.id) {
                existing = k;
                return;
            }
        }
        kivos_.push_back(k);
    }
    void remove(const QString& id) {
        sendWillChange();
        std::erase_if(kivos_, [&](const Kivo& k) { return k.id == id; });
    }

    bool bluetooth = true;
    bool portable = true;
    bool presenceLockHolds = false;
    std::set<QString> unlocked;
    std::map<QString, std::vector<KivoMemberDisplay>> membersByKivo;
    std::map<QString, double> distances;
    std::set<QString> inRange;
    std::set<QString> updatingPosition;
    std::map<QString, QString> positionTexts;
    std::vector<QString> prompts;
    int refusals = 0;

private:
    std::vector<Kivo> kivos_;
};

// The list engine's operations over the same Kivos, for the sheets the settings page shares with the list:
// disabling, breaks and leaving change the records; each operation is also recorded in `calls`.
class FakeKivoPageListEngine : public KivoListEngine {
public:
    explicit FakeKivoPageListEngine(std::shared_ptr<FakeKivoSettingsEngine> engine)
        : engine_(std::move(engine)), forwarded_(engine_->objectWillChange().connect([this] { sendWillChange(); })) {}

    std::vector<Kivo> kivos() const override { return engine_->kivos(); }
    std::optional<Kivo> kivo(const QString& id) const override { return engine_->kivo(id); }
    bool bluetoothEnabled() const override { return engine_->bluetooth; }
    bool isSettingsLocked(const Kivo& k) const override { return engine_->isSettingsLocked(k); }
    QString settingsLockMessage(const Kivo&) const override { return QStringLiteral("Settings are locked."); }
    KivoChipDisplay statusChip(const Kivo&, Date) const override { return {QStringLiteral("Blocking"), DSColor::fgWarning()}; }
    std::optional<QString> presenceCountText(const Kivo& k, Date) const override {
        const auto found = presence.find(k.id);
        return found == presence.end() ? std::nullopt : std::optional(found->second);
    }
    bool showsSyncing(const Kivo&) const override { return false; }
    std::vector<KivoMemberDisplay> members(const QString& id) const override { return engine_->members(id); }
    bool isBlocking(const QString&) const override { return false; }
    bool hideStreaks() const override { return true; }
    void refreshMemberStatuses() override { ++refreshes; }
    void enableKivo(const QString& id) override {
        calls.push_back(QStringLiteral("enable ") + id);
        engine_->enableKivo(id);
    }
    void disableKivo(const QString& id) override {
        calls.push_back(QStringLiteral("disable ") + id);
        if (auto k = engine_->kivo(id)) {
            k->isDisabled = true;
            engine_->put(*k);
        }
    }
    void startBreak(const QString& id, double seconds) override {
        calls.push_back(QStringLiteral("break %1 %2").arg(id).arg(seconds));
    }
    void removeKivo(const QString& id) override {
        calls.push_back(QStringLiteral("remove ") + id);
        engine_->remove(id);
    }
    void showKivoLockPrompt(const Kivo& k) override { engine_->showKivoLockPrompt(k); }
    bool canOfferFocus(const Kivo&, Date) const override { return false; }
    void startFocus(const QString& id, qint64 minutes, const QString& channel) override {
        calls.push_back(QStringLiteral("focus %1 %2 %3").arg(id).arg(minutes).arg(channel));
    }

    std::map<QString, QString> presence;
    int refreshes = 0;
    std::vector<QString> calls;

private:
    std::shared_ptr<FakeKivoSettingsEngine> engine_;
    Subscription forwarded_;
};

}  // namespace plumloft::testing
