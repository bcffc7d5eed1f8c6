#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/cloud/cloud_error.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "shared-contracts/device_status.h"

namespace plumloft {

struct Kivo;
struct KivoMemberDisplay;
struct KivoSyncResponse;
class KivoDatabaseService;

// What this computer knows live of its own presence at a Kivo; the presence engine answers it.
struct KivoPresence {
    bool bluetoothEnabled = true;
    std::function<bool(const QString& kivoId)> isInRange;
};

// The latest member device statuses of each shared Kivo, so the Kivo screens can say who is inside or outside
// and show a presence count ("2 / 3"). Reads the cloud, never writes it. Automatic refreshes cost at most one
// read per shared Kivo a minute, counted from the start of the previous read; a failed read keeps the previous
// snapshot. Main thread only; the reads complete there.
class KivoMemberStatusStore : public ObservableObject {
public:
    struct Device {
        QString deviceId;
        QString userId;
        // Absent when the device never reported a status.
        std::optional<DeviceStatusValue> value;
        bool operator==(const Device&) const = default;
    };
    struct Snapshot {
        // Owners and members of the Kivo document.
        std::set<QString> userIds;
        // One per device document, in the cloud's order.
        std::vector<Device> devices;
        bool operator==(const Snapshot&) const = default;
    };
    using FetchCompletion = std::function<void(CloudResult<Snapshot>)>;

    // What the store reads: the signed-in user id (none while signed out or while the user document is unknown),
    // the cloud's member rows, this computer's device id and the read of one Kivo's member statuses.
    struct Environment {
        std::function<std::optional<QString>()> userId;
        std::function<std::map<QString, std::vector<KivoMemberDisplay>>()> membersByKivo;
        std::function<QString()> macDeviceId;
        std::function<void(const QString& kivoId, const QString& userId, FetchCompletion)> fetch;
    };

    // Automatic refreshes of one Kivo start at most this often.
    static constexpr TimeInterval kMinimumRefreshInterval = 60;

    explicit KivoMemberStatusStore(Environment environment);
    ~KivoMemberStatusStore() override;

    // The process's store over the shared account and cloud service, created on first use.
    static KivoMemberStatusStore& shared();
    // Not owned; nullptr makes the next shared() create the process's store.
    static void setShared(KivoMemberStatusStore* store);

    // Snapshots by Kivo id; an entry is replaced only by a successful read and never removed.
    Published<std::map<QString, Snapshot>> snapshots{this};

    // Starts a read for every synced, shared Kivo whose last read started a minute ago or more and none runs.
    void refreshIfNeeded(const std::vector<Kivo>& kivos);
    // Reads one synced Kivo now, shared or not, unless a read of it runs; `done` runs when the read ended, or at
    // once when none was started.
    void refresh(const Kivo& kivo, std::function<void()> done = {});
    // Marks a read of the Kivo as started; false when one already runs.
    bool beginFetch(const QString& kivoId);

    // This computer's own device is answered live; any other from the Kivo's snapshot.
    std::optional<DeviceStatusValue> deviceStatus(const QString& deviceId, const Kivo& kivo, const KivoPresence& presence) const;
    // "2 / 3" (or "2" for a public Kivo): the people present as the Kivo's mode expects, out of its people; none
    // for a Kivo that is off, not blocking now or used by one person.
    std::optional<QString> presenceCountText(const Kivo& kivo, const KivoPresence& presence, Date now) const;
    std::optional<QString> presenceCountText(const Kivo& kivo, const KivoPresence& presence) const;

    bool isFetchingForTesting(const QString& kivoId) const { return inFlight_.count(kivoId) > 0; }

private:
    void startFetch(const QString& kivoId, const QString& userId, std::function<void()> done);

    Environment environment_;
    std::map<QString, Date> fetchedAt_;
    std::set<QString> inFlight_;
    LivenessToken liveness_;
};

// The member picture of one Kivo from its synced documents.
KivoMemberStatusStore::Snapshot memberStatusSnapshot(const KivoSyncResponse& response);
// Reads the Kivo and every device document of it; completes on the main loop.
void fetchMemberStatuses(const KivoDatabaseService& database, const QString& kivoId, const QString& deviceId,
                         KivoMemberStatusStore::FetchCompletion completion);

}  // namespace plumloft
