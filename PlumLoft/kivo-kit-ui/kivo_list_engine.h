#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"
#include "PlumLoft/kivo-kit-ui/kivo_exit_copy.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_controls.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/published.h"

namespace plumloft {

// What the Kivo list and its confirmation sheets need of the presence engine, the cloud and the member-status
// store. The screens change a Kivo only through the operations here; each of them checks the Kivo's settings
// lock once more, so a screen that missed a lock cannot switch a locked Kivo off. Changes of any of the three
// sources are announced through objectWillChange. The cards' focus pill starts sessions through it too. Main thread.
class KivoListEngine : public ObservableObject, public KivoFocusStarter {
public:
    virtual std::vector<Kivo> kivos() const = 0;
    virtual std::optional<Kivo> kivo(const QString& kivoId) const = 0;
    virtual bool bluetoothEnabled() const = 0;
    virtual bool isSettingsLocked(const Kivo& kivo) const = 0;
    // How to lift the Kivo's lock ("Settings are locked. …").
    virtual QString settingsLockMessage(const Kivo& kivo) const = 0;
    virtual KivoChipDisplay statusChip(const Kivo& kivo, Date now) const = 0;
    // "2 / 3"; none for a Kivo used by one person or not blocking now.
    virtual std::optional<QString> presenceCountText(const Kivo& kivo, Date now) const = 0;
    virtual bool showsSyncing(const Kivo& kivo) const = 0;
    // The cloud's member devices of the Kivo; empty when it is not shared.
    virtual std::vector<KivoMemberDisplay> members(const QString& kivoId) const = 0;
    // The Kivo blocks this computer now.
    virtual bool isBlocking(const QString& kivoId) const = 0;
    // The app-wide choice to hide streaks.
    virtual bool hideStreaks() const = 0;

    // Reads the member statuses of the shared Kivos whose last read is a minute old.
    virtual void refreshMemberStatuses() = 0;
    virtual void enableKivo(const QString& kivoId) = 0;
    virtual void disableKivo(const QString& kivoId) = 0;
    virtual void startBreak(const QString& kivoId, double seconds) = 0;
    virtual void removeKivo(const QString& kivoId) = 0;
    // The application's Kivo-lock prompt, which says how to lift the lock.
    virtual void showKivoLockPrompt(const Kivo& kivo) = 0;
};

// The leave or forget texts of a Kivo as it stands now: its members, and whether leaving would end a group streak
// because the Kivo blocks this computer.
KivoExitCopy kivoExitCopy(const KivoListEngine& engine, const Kivo& kivo);

}  // namespace plumloft
