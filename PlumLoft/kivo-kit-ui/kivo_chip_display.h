#pragma once

#include <QString>
#include <map>
#include <set>
#include <vector>

#include "platform/bluetooth/bluetooth_central.h"
#include "platform/foundation/date.h"
#include "viewkit/style.h"

namespace plumloft {

class Calendar;
class KivoCloudService;
struct Kivo;
struct KivoMacStatus;
struct KivoMemberDisplay;

// The status chip of a Kivo: a short title in one of the design colours.
struct KivoChipDisplay {
    QString title;
    viewkit::Color color;
    bool operator==(const KivoChipDisplay&) const = default;
};

// The chip of a Kivo whose status on this computer is `status`. Without a signal, Bluetooth's state and access
// explain why.
KivoChipDisplay kivoStatusChip(const KivoMacStatus& status, const Kivo& kivo, bool bluetoothEnabled,
                               BluetoothAuthorization authorization, Date now, const Calendar& calendar);

// A card says it is syncing while the Kivo's push runs or waits for a retry, and more than one member device
// would see the difference.
bool kivoShowsSyncing(const Kivo& kivo, const std::set<QString>& busyKivoIds, const std::set<QString>& pendingSyncIds,
                      const std::map<QString, std::vector<KivoMemberDisplay>>& membersByKivo);
bool kivoShowsSyncing(const KivoCloudService& cloud, const Kivo& kivo);

}  // namespace plumloft
