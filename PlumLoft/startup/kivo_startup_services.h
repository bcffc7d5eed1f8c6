#pragma once

#include <QString>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

// A Kivo whose settings lock is engaged now, as the quit decision, uninstall and the update installer see it.
struct KivoSettingsLock {
    QString id;
    QString name;
    // "kivo", "passcode" or "timer"; absent counts as the Kivo lock.
    std::optional<QString> lockTypeRaw;
    // What the lock asks of the user ("Settings are locked. …").
    QString message;
};

// What start-up asks of the Kivo presence engine and the Kivo cloud: whether a Kivo holds the settings lock,
// blocks, or runs a focus session, and the start of the scanner, the focus timer, the settings pulls and the
// cloud listeners. The presence engine installs its own answers; until then no Kivo is paired, so nothing is
// locked or blocking and starting does nothing. Main thread.
class KivoStartupServices {
public:
    virtual ~KivoStartupServices() = default;

    virtual std::optional<KivoSettingsLock> settingsLockingKivo() const { return std::nullopt; }
    // At least one Kivo is engaged (blocking) now.
    virtual bool hasBlockingKivo() const { return false; }
    // A paired Kivo's focus session runs past `now`.
    virtual bool focusSessionRunning(Date /*now*/) const { return false; }

    virtual void startScanning(bool /*allowPrompt*/) {}
    virtual void startFocusTimer() {}
    virtual void startSettingsPull() {}
    virtual void startSettingsPullTimer() {}
    virtual void startCloudListeners() {}

    // The installed answers, or "no Kivo paired".
    static KivoStartupServices& shared();
    // Not owned; nullptr restores "no Kivo paired".
    static void setShared(KivoStartupServices* services);
};

}  // namespace plumloft
