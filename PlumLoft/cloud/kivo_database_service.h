#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_records.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/document_database.h"

namespace plumloft {

// The service's own errors, domain kKivoDatabaseErrorDomain, code the case's position.
enum class KivoDatabaseErrorCase {
    invalidData,  // with a message
    userNotFound,
    kivoNotFound,
    deviceNotFound,
    kivoNotClaimed,
    kivoAlreadyClaimed,
    notOwner,
    notMember,
};
inline constexpr char kKivoDatabaseErrorDomain[] = "PlumLoft.KivoDatabaseError";
// "Invalid data: <message>", "User not found - must be logged in", "Kivo not found", "Device not found",
// "Kivo not claimed - no owners found", "Kivo already claimed", "Owner device required",
// "User is not a member of kivo".
CloudError kivoDatabaseError(KivoDatabaseErrorCase error, const QString& message = {});
// The case of an error of the service's domain, else none.
std::optional<KivoDatabaseErrorCase> kivoDatabaseErrorCase(const CloudError& error);

// How a transaction body refuses its work: domain kKivoTransactionErrorDomain, codes 1 "Kivo already claimed",
// 2 "Kivo not found", 3 "Device not found", 4 "Owner device required".
inline constexpr char kKivoTransactionErrorDomain[] = "KivoDatabaseError";
CloudError kivoTransactionFailure(int code);

// What a claim or join gives: the Kivo and this device's documents as last read.
struct KivoDatabaseResult {
    KivoCloudRecord kivo;
    std::optional<KivoDeviceRecord> device;
    // A claim's version from its transaction; a join's from the record.
    qint64 settingsVersion = 0;
};

// A Kivo with every device and the profiles of its users.
struct KivoSyncResponse {
    KivoCloudRecord kivo;
    // The calling device's own document.
    KivoDeviceRecord device;
    std::optional<std::vector<KivoDeviceRecord>> devices;
    std::optional<std::vector<KivoUser>> users;
};

// The one component that reads and writes the Kivo documents (see kivo_cloud_records.h for their layout). It
// keeps no state: every operation is a chain of database calls, each step after the previous one answered, that
// completes once on the main run loop with its result or the first error; errors of the database pass through
// unchanged unless a KivoDatabaseErrorCase is named. Decisions that must not race (whether a Kivo is claimed,
// whether a device may push or remove, whether a focus session runs) are taken inside transactions on the state
// read there. Operations may run concurrently; nothing is retried here. Times written are the operation's now in
// whole seconds, one value per write.
class KivoDatabaseService {
public:
    template <typename T>
    using Completion = std::function<void(CloudResult<T>)>;
    using Done = Completion<std::monostate>;
    // One device document unparsed: its id and fields.
    using DeviceFields = std::pair<QString, QVariantMap>;

    explicit KivoDatabaseService(std::shared_ptr<DocumentDatabase> database);

    // --- Claim, join and sync ---

    // Claims the Kivo: creates its document, or takes over one without owners (given settings sections replace
    // stored ones), then writes this device's document and the user's membership, all in one transaction.
    // Fails with userNotFound without a user document and kivoAlreadyClaimed when the Kivo has an owner (then
    // nothing is written).
    void claimOrRegister(const QString& userId, const QString& deviceId, const QString& hardwareId, const QString& kivoId,
                         const QString& platform, const QString& deviceName, const QString& displayName,
                         const QVariantMap& settings, Completion<KivoDatabaseResult> completion) const;
    // Joins a claimed Kivo as a member and writes this device's document (rewritten for this user when it was
    // another account's). Fails with userNotFound, kivoNotFound or kivoNotClaimed before writing anything.
    void joinAsMember(const QString& userId, const QString& deviceId, const QString& platform, const QString& deviceName,
                      const QString& kivoId, Completion<KivoDatabaseResult> completion) const;
    // The Kivo, this device, every device and the profiles of their users, owners and members. Fails with
    // notMember when this device's document is gone.
    void fetchSync(const QString& kivoId, const QString& deviceId, Completion<KivoSyncResponse> completion) const;
    // The profiles of these users, asked ten at a time; an id without a document has none.
    void fetchUsers(const std::vector<QString>& userIds, Completion<std::vector<KivoUser>> completion) const;

    // --- Settings push, presence, streak, leave and focus ---

    // Merges the settings section by section into the stored ones (keys of other clients survive) and counts the
    // version up; refused (kivoNotFound, deviceNotFound, notOwner) unless the pushing device is an owner's.
    void pushSettings(const QString& deviceId, const QString& kivoId, const QVariantMap& settings,
                      Completion<qint64> completion) const;
    // Replaces the Kivo's "status" with this streak start.
    void resetStreak(const QString& kivoId, qint64 streakStart, Done completion) const;
    // Replaces the device's "status" with a heartbeat of this value.
    void updatePresence(const QString& kivoId, const QString& deviceId, DeviceStatusValue status, Done completion) const;
    // Writes one top-level field of the Kivo document.
    void updateKivoFields(const QString& kivoId, const QString& field, const QVariant& value, Done completion) const;
    // Removes a device (itself, or any device when the requesting device is an owner's) and, when its user has no
    // device left there, the user from the members (and owners, unless the last one) and the Kivo from the
    // user's memberships. Not atomic as a whole: earlier steps stay done when a later one fails.
    void leave(const QString& requestingDeviceId, const QString& kivoId, const QString& deviceId, Done completion) const;
    // Writes the session unless another one still runs; gives the session in force afterwards.
    void startFocusSession(const QString& kivoId, const KivoFocusSession& session, Completion<KivoFocusSession> completion) const;
    // Marks the running session `sessionId` ended at `endTime`; gives whether it did.
    void stopFocusSession(const QString& kivoId, const QString& sessionId, Date endTime, Completion<bool> completion) const;
    void fetchDevices(const QString& kivoId, Completion<std::vector<DeviceFields>> completion) const;
    // The Kivo's document when it exists and has an owner.
    void lookupKivo(const QString& kivoId, Completion<std::optional<KivoCloudRecord>> completion) const;

    // A transaction's refusal as the service's error case; every other error unchanged.
    static CloudError mapTransactionError(const CloudError& error);

    // --- Documents ---

    static DocumentRef kivoDocument(const QString& kivoId);
    static DocumentRef deviceDocument(const QString& kivoId, const QString& deviceId);
    static DocumentRef userDocument(const QString& userId);
    // The first content of a device document: "ios" only for that platform in any case, else "macos"; an empty
    // name becomes "Mac" or "iPhone"; joined, seen and configured now.
    static QVariantMap makeDeviceDocument(const QString& userId, const QString& platform, const QString& deviceName);

    // The readers: a document that does not exist gives none; otherwise every field takes its default.
    static std::optional<KivoCloudRecord> parseKivoRecord(const DocumentSnapshot& snapshot);
    static std::optional<KivoDeviceRecord> parseDeviceRecord(const DocumentSnapshot& snapshot);
    // None without an integer-like "streakStartDate", so a refresh never restarts a streak.
    static std::optional<KivoCloudStatus> parseCloudStatus(const QVariantMap& status);
    static std::optional<DeviceStatus> parseDeviceStatus(const std::optional<QVariantMap>& status);
    static std::optional<DeviceConfiguration> parseDeviceConfiguration(const std::optional<QVariantMap>& configuration);
    static std::map<QString, RequiredAppMatchStatus> parseRequiredAppsMatch(const QVariantMap& matches);
    // One event of a Kivo document's listener: an error to `onError`, else the parsed record (none for a missing
    // document) to `onChange`.
    static void deliverKivoSnapshot(const CloudResult<DocumentSnapshot>& event,
                                    const std::function<void(const CloudError&)>& onError,
                                    const std::function<void(const std::optional<KivoCloudRecord>&)>& onChange);

private:
    std::shared_ptr<DocumentDatabase> database_;
};

}  // namespace plumloft
