#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/kivo_status.h"

namespace plumloft {

// What the blocking engine and the settings lock ask of the Kivo presence engine: whether an engaged or nearby
// Kivo pauses, blocks or spares an application or a site, which Kivos are paired, and whether one of them holds
// the settings lock. The presence engine implements it and installs itself as the shared instance; until then
// no Kivo is paired and every answer is "no". The site questions come from the website decision on any thread,
// so implementations answer them from thread-safe state; the others are asked on the main thread.
class KivoMac {
public:
    // Posted by the presence engine whenever the set of engaged Kivos changes.
    static constexpr char kVerdictsChangedNotification[] = "kivoVerdictsChanged";

    virtual ~KivoMac() = default;

    // At least one Kivo is engaged and quick disable does not cover Kivos ("quickDisableKivosEnabled" false).
    virtual bool isBlockingThroughQuickDisable() const = 0;
    // A paired Kivo in its outside mode, inside its schedule, seen in range within the last 12 s, lists it.
    virtual bool nearbyKivoListsApp(const QString& bundleId) const = 0;
    virtual bool nearbyKivoListsSite(const QString& address) const = 0;
    // The configuration of the first engaged Kivo whose rules cover it, or none (always none for the program).
    virtual std::optional<PauseConfig> pauseConfigForApp(const QString& bundleId, const QString& name) const = 0;
    virtual std::optional<PauseConfig> pauseConfigForSite(const QString& address) const = 0;

    // The paired Kivos, in the order they were paired.
    virtual std::vector<Kivo> kivos() const = 0;
    // The first paired Kivo whose settings lock holds now, or none.
    virtual std::optional<Kivo> settingsLockingKivo() const = 0;
    // How `kivo`'s settings lock is lifted (see kivoSettingsLockMessage), with the current Bluetooth state.
    virtual QString settingsLockMessage(const Kivo& kivo) const = 0;

    // The installed presence engine, or the "no Kivo paired" answer.
    static KivoMac& shared();
    // Not owned; nullptr restores "no Kivo paired".
    static void setShared(KivoMac* kivo);
};

// No Kivo is paired: nothing is engaged, nothing is nearby, nothing holds the settings lock.
class NoKivoPaired final : public KivoMac {
public:
    bool isBlockingThroughQuickDisable() const override { return false; }
    bool nearbyKivoListsApp(const QString&) const override { return false; }
    bool nearbyKivoListsSite(const QString&) const override { return false; }
    std::optional<PauseConfig> pauseConfigForApp(const QString&, const QString&) const override { return std::nullopt; }
    std::optional<PauseConfig> pauseConfigForSite(const QString&) const override { return std::nullopt; }
    std::vector<Kivo> kivos() const override { return {}; }
    std::optional<Kivo> settingsLockingKivo() const override { return std::nullopt; }
    // Without the engine nothing says Bluetooth is off.
    QString settingsLockMessage(const Kivo& kivo) const override { return kivoSettingsLockMessage(kivo, true); }
};

}  // namespace plumloft
