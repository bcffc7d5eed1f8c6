#pragma once

#include <map>
#include <set>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft::testing {

// Paired Kivos in memory, with the engine's operations recorded in the order they were called.
class FakeKivoListEngine : public KivoListEngine {
public:
    std::vector<Kivo> kivos() const override { return paired; }
    std::optional<Kivo> kivo(const QString& id) const override {
        for (const Kivo& k : paired) {
            if (k.id == id) {
                return k;
            }
        }
        return std::nullopt;
    }
    bool bluetoothEnabled() const override { return bluetooth; }
    bool isSettingsLocked(const Kivo& k) const override { return locked.contains(k.id); }
    QString settingsLockMessage(const Kivo&) const override {
        return QStringLiteral("Settings are locked. Walk away to unlock.");
    }
    KivoChipDisplay statusChip(const Kivo& k, Date) const override {
        return k.isDisabled ? KivoChipDisplay{QStringLiteral("Disabled"), DSColor::fgSecondary()}
                            : KivoChipDisplay{QStringLiteral("Blocking"), DSColor::fgPositive()};
    }
    std::optional<QString> presenceCountText(const Kivo& k, Date) const override {
        const auto found = presence.find(k.id);
        return found == presence.end() ? std::nullopt : std::optional(found->second);
    }
    bool showsSyncing(const Kivo& k) const override { return syncing.contains(k.id); }
    std::vector<KivoMemberDisplay> members(const QString& id) const override {
        const auto found = membersByKivo.find(id);
        return found == membersByKivo.end() ? std::vector<KivoMemberDisplay>{} : found->second;
    }
    bool isBlocking(const QString& id) const override { return blocking.contains(id); }
    bool hideStreaks() const override { return streaksHidden; }
    void refreshMemberStatuses() override { ++refreshes; }
    void enableKivo(const QString& id) override { calls.push_back(QStringLiteral("enable ") + id); }
    void disableKivo(const QString& id) override { calls.push_back(QStringLiteral("disable ") + id); }
    void startBreak(const QString& id, double seconds) override {
        calls.push_back(QStringLiteral("break %1 %2").arg(id).arg(seconds));
    }
    void removeKivo(const QString& id) override {
        calls.push_back(QStringLiteral("remove ") + id);
        sendWillChange();
        std::erase_if(paired, [&](const Kivo& k) { return k.id == id; });
    }
    void showKivoLockPrompt(const Kivo& k) override { calls.push_back(QStringLiteral("lock prompt ") + k.id); }
    bool canOfferFocus(const Kivo& k, Date) const override { return offersFocus.contains(k.id); }
    void startFocus(const QString& id, qint64 minutes, const QString& channel) override {
        calls.push_back(QStringLiteral("focus %1 %2 %3").arg(id).arg(minutes).arg(channel));
    }

    void setPaired(std::vector<Kivo> kivos) {
        sendWillChange();
        paired = std::move(kivos);
    }

    std::vector<Kivo> paired;
    bool bluetooth = true;
    std::set<QString> locked;
    std::set<QString> syncing;
    std::set<QString> offersFocus;
    std::set<QString> blocking;
    std::map<QString, QString> presence;
    std::map<QString, std::vector<KivoMemberDisplay>> membersByKivo;
    bool streaksHidden = false;
    int refreshes = 0;
    std::vector<QString> calls;
};

}  // namespace plumloft::testing
