#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"
#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/kivo_status.h"
#include "platform/foundation/published.h"

namespace plumloft {

struct KivoMemberDisplay;

// What the Kivo settings screens need of the presence engine and the cloud: the paired records, the lock state,
// and one guarded store. The screens never write a record any other way, so a locked Kivo can only be tightened.
// Changes are announced through objectWillChange.
class KivoSettingsEngine : public ObservableObject, public KivoSessionUnlocks {
public:
    enum class StoreResult { stored, refusedByLock, unknownKivo };

    virtual std::optional<Kivo> kivo(const QString& kivoId) const = 0;
    virtual std::vector<Kivo> kivos() const = 0;
    // Whether the Kivo's own settings lock holds now.
    virtual bool isSettingsLocked(const Kivo& kivo) const = 0;
    virtual bool bluetoothEnabled() const = 0;
    // The computer has a battery, so it can be carried away from a Kivo.
    virtual bool isPortable() const = 0;
    virtual KivoMacStatus status(const Kivo& kivo) const = 0;
    // This computer's distance from the Kivo in metres and whether it counts as in range, from a fresh reading
    // only (none and false once the Kivo has been silent for a while).
    virtual std::optional<double> distance(const Kivo& kivo) const = 0;
    virtual bool isInRange(const Kivo& kivo) const = 0;
    // The Kivo's readings are still settling after a move, so its position is not to be trusted yet.
    virtual bool isUpdatingPosition(const QString& kivoId) const = 0;
    // Where this computer stands ("You're inside kivo", "Outer kivo", ...); none without a fresh distance.
    virtual std::optional<QString> positionText(const Kivo& kivo) const = 0;
    // Stores a whole edited record, unless the lock holds and the edit is not only tightening.
    virtual StoreResult storeKivo(const Kivo& kivo) = 0;
    virtual void enableKivo(const QString& kivoId) = 0;
    // The cloud's member devices of the Kivo (by its id); empty when it is not shared.
    virtual std::vector<KivoMemberDisplay> members(const QString& kivoId) const = 0;
    // Explains a refused edit: the application's Kivo-lock prompt.
    virtual void showKivoLockPrompt(const Kivo& kivo) = 0;
    // Records a passcode unlock for this run of the program.
    virtual void unlockWithPasscode(const QString& kivoId) = 0;
};

}  // namespace plumloft
