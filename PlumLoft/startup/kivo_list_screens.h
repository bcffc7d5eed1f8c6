#pragma once

#include <functional>
#include <memory>

#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/signal.h"

namespace plumloft {

class KivoCloudService;
class KivoFocusMac;
class KivoMacEngine;
class KivoMacSetupEngine;
class KivoMemberStatusStore;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class ShellEnvironment;
class Workspace;

// The Kivo list's view of the running presence engine, the cloud service and the member-status store. Announces
// a change when any of them (or the streak setting) changes; a change of the cloud's member rows also refreshes
// the member statuses, which the store limits to one read a minute per Kivo.
class KivoMacListEngine final : public KivoListEngine {
public:
    KivoMacListEngine(KivoMacEngine& engine, KivoFocusMac& focus, KivoCloudService& cloud, KivoMemberStatusStore& statuses,
                      RizovOdurivGlobalSettings& settings, std::function<void(const Kivo&)> lockPrompt);
    ~KivoMacListEngine() override;

    std::vector<Kivo> kivos() const override;
    std::optional<Kivo> kivo(const QString& kivoId) const override;
    bool bluetoothEnabled() const override;
    bool isSettingsLocked(const Kivo& kivo) const override;
    QString settingsLockMessage(const Kivo& kivo) const override;
    KivoChipDisplay statusChip(const Kivo& kivo, Date now) const override;
    std::optional<QString> presenceCountText(const Kivo& kivo, Date now) const override;
    bool showsSyncing(const Kivo& kivo) const override;
    std::vector<KivoMemberDisplay> members(const QString& kivoId) const override;
    bool isBlocking(const QString& kivoId) const override;
    bool hideStreaks() const override;
    void refreshMemberStatuses() override;
    void enableKivo(const QString& kivoId) override;
    void disableKivo(const QString& kivoId) override;
    void startBreak(const QString& kivoId, double seconds) override;
    void removeKivo(const QString& kivoId) override;
    void showKivoLockPrompt(const Kivo& kivo) override;
    bool canOfferFocus(const Kivo& kivo, Date date) const override;
    void startFocus(const QString& kivoId, qint64 lengthMinutes, const QString& channel) override;

private:
    KivoMacEngine& engine_;
    KivoFocusMac& focus_;
    KivoCloudService& cloud_;
    KivoMemberStatusStore& statuses_;
    RizovOdurivGlobalSettings& settings_;
    std::function<void(const Kivo&)> lockPrompt_;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

// The pairing sheet's height in the main window as it is now: its content height less 48, kept between 480 and
// 700; 700 while there is no main window.
double kivoPairingSheetHeight();

// Fills the main window's Kivo route with the list (or the empty page) over the running engine, with the pairing
// sheet it opens. Without a configured cloud there is no account to sign in to, so pairing keeps the Kivo on this
// computer without asking for a sign-in.
void installKivoListScreens(ShellEnvironment& shell, KivoMacEngine& engine, KivoFocusMac& focus,
                            RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, Workspace& workspace);

// The set-up screens' engine for the windows `gate` guards: while the gate's lock holds, this computer is not
// calibrated anew.
std::shared_ptr<KivoMacSetupEngine> makeKivoSetupEngine(KivoMacEngine& engine, const PasswordGateManager& gate);

// The Bluetooth warning's help: the engine's radio, and the desktop's Bluetooth settings program where one is
// installed (none without a workspace).
KivoBluetoothHelp makeKivoBluetoothHelp(KivoMacEngine& engine, Workspace* workspace);

}  // namespace plumloft
