// Claim, join and sync of a Kivo's documents, the document readers and the device document's first content.
#include "PlumLoft/cloud/kivo_database_service.h"

#include <algorithm>
#include <array>
#include <set>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/kivo_database_chain.h"
#include "PlumLoft/cloud/kivo_document_fields.h"

namespace plumloft {

using kivochain::onSuccess;
using kivochain::orIgnore;

namespace kivochain {

qint64 nowSeconds() {
    return wholeSeconds(Clock::current().now());
}

}  // namespace kivochain

namespace {

const QString kKivos = QStringLiteral("kivos");
const QString kUserDevices = QStringLiteral("userDevices");
const QString kUsersCollection = QStringLiteral("pl_users");
constexpr int kUsersPerQuery = 10;

Date dateOf(qint64 seconds) {
    return Date::fromSecondsSince1970(static_cast<TimeInterval>(seconds));
}

QVariantMap deviceDocumentAt(const QString& userId, const QString& platform, const QString& deviceName, qint64 now) {
    const QString chosen = platform.toLower() == QLatin1String("ios") ? QStringLiteral("ios") : QStringLiteral("macos");
    QString name = deviceName;
    if (name.isEmpty()) {
        name = chosen == QLatin1String("ios") ? QStringLiteral("iPhone") : QStringLiteral("Mac");
    }
    return QVariantMap{
        {QStringLiteral("userId"), userId},
        {QStringLiteral("platform"), chosen},
        {QStringLiteral("deviceName"), name},
        {QStringLiteral("joinedAt"), now},
        {QStringLiteral("status"), QVariantMap{{QStringLiteral("value"), QStringLiteral("outside")},
                                               {QStringLiteral("trigger"), QStringLiteral("manual")},
                                               {QStringLiteral("lastSeen"), now}}},
        {QStringLiteral("configuration"), QVariantMap{{QStringLiteral("messagesSelected"), false},
                                                      {QStringLiteral("requiredAppsMatch"), QVariantMap{}},
                                                      {QStringLiteral("updatedAt"), now}}},
    };
}

bool listed(const QVariantMap& fields, const QString& key, const QString& userId) {
    const auto ids = kivofields::strings(fields, key).value_or(std::vector<QString>{});
    return std::find(ids.begin(), ids.end(), userId) != ids.end();
}

QVariant arrayUnionOf(const QString& value) {
    return FieldValue::arrayUnion({value});
}

// Creates the Kivo's document, or takes over one that has no owner; refuses a claimed Kivo before any write.
// Gives the settings version the document holds afterwards.
std::optional<QVariant> claimTransaction(Transaction& transaction, std::optional<CloudError>& error, const DocumentRef& kivoRef,
                                         const DocumentRef& deviceRef, const QString& userId, const QString& kivoId,
                                         const QString& hardwareId, const QString& platform, const QString& deviceName,
                                         const QString& displayName, const QVariantMap& settings) {
    const qint64 now = kivochain::nowSeconds();
    const auto snapshot = transaction.getDocument(kivoRef);
    if (!snapshot.ok()) {
        error = snapshot.error();
        return std::nullopt;
    }
    const QVariantList onlyUser{userId};
    qint64 version = 1;
    if (snapshot->exists) {
        const QVariantMap& stored = snapshot->data;
        if (!kivofields::strings(stored, QStringLiteral("ownerUserIds")).value_or(std::vector<QString>{}).empty()) {
            error = kivoTransactionFailure(1);
            return std::nullopt;
        }
        // An unowned document: the claimer becomes its one owner and member.
        QVariantMap update{{QStringLiteral("ownerUserIds"), onlyUser},
                           {QStringLiteral("memberUserIds"), onlyUser},
                           {QStringLiteral("updatedAt"), now}};
        if (!displayName.isEmpty()) {
            update.insert(QStringLiteral("displayName"), displayName);
        }
        std::optional<qint64> written;
        if (!settings.isEmpty()) {
            QVariantMap merged = kivofields::map(stored, QStringLiteral("settings")).value_or(QVariantMap{});
            for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
                merged.insert(it.key(), it.value());
            }
            written = kivofields::integer(stored, QStringLiteral("settingsVersion")).value_or(0) + 1;
            update.insert(QStringLiteral("settings"), merged);
            update.insert(QStringLiteral("settingsVersion"), *written);
        } else if (!stored.contains(QStringLiteral("settingsVersion"))) {
            written = 1;
            update.insert(QStringLiteral("settingsVersion"), *written);
            update.insert(QStringLiteral("settings"), QVariantMap{});
        }
        if (!stored.contains(QStringLiteral("status"))) {
            update.insert(QStringLiteral("status"), QVariantMap{{QStringLiteral("streakStartDate"), now}});
        }
        transaction.setData(kivoRef, update, SetOptions{true});
        version = written.value_or(kivofields::integer(stored, QStringLiteral("settingsVersion")).value_or(1));
    } else {
        transaction.setData(kivoRef, QVariantMap{
                                         {QStringLiteral("id"), kivoId},
                                         {QStringLiteral("hardwareId"), hardwareId},
                                         {QStringLiteral("displayName"), displayName},
                                         {QStringLiteral("ownerUserIds"), onlyUser},
                                         {QStringLiteral("memberUserIds"), onlyUser},
                                         {QStringLiteral("settings"), settings},
                                         {QStringLiteral("settingsVersion"), qint64{1}},
                                         {QStringLiteral("status"), QVariantMap{{QStringLiteral("streakStartDate"), now}}},
                                         {QStringLiteral("createdAt"), now},
                                         {QStringLiteral("updatedAt"), now},
                                     });
    }
    transaction.setData(deviceRef, deviceDocumentAt(userId, platform, deviceName, now));
    transaction.updateData(
        KivoDatabaseService::userDocument(userId),
        QVariantMap{{QStringLiteral("kivoMemberships"), arrayUnionOf(kivoId)}, {QStringLiteral("updatedAt"), now}});
    return QVariant(version);
}

// Writes this device's document whole, lists the user as a member when the fields read before did not, and
// records the membership. Reads nothing: the union keeps a concurrent listing harmless.
std::optional<QVariant> joinTransaction(Transaction& transaction, const DocumentRef& kivoRef, const DocumentRef& deviceRef,
                                        const QString& userId, const QString& kivoId, const QString& platform,
                                        const QString& deviceName, const QVariantMap& kivoFields, qint64 now) {
    transaction.setData(deviceRef, deviceDocumentAt(userId, platform, deviceName, now));
    if (!listed(kivoFields, QStringLiteral("memberUserIds"), userId)) {
        transaction.updateData(
            kivoRef, QVariantMap{{QStringLiteral("memberUserIds"), arrayUnionOf(userId)}, {QStringLiteral("updatedAt"), now}});
    }
    transaction.updateData(
        KivoDatabaseService::userDocument(userId),
        QVariantMap{{QStringLiteral("kivoMemberships"), arrayUnionOf(kivoId)}, {QStringLiteral("updatedAt"), now}});
    return std::nullopt;
}

// Reads the Kivo and device documents after a write and gives both records, or invalidData with `message`.
void readBack(const std::shared_ptr<DocumentDatabase>& database, const DocumentRef& kivoRef, const DocumentRef& deviceRef,
              std::optional<qint64> version, const QString& message,
              KivoDatabaseService::Completion<KivoDatabaseResult> completion) {
    database->getDocument(kivoRef, onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot kivoSnapshot) {
                              database->getDocument(
                                  deviceRef, onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot deviceSnapshot) {
                                      const auto kivo = KivoDatabaseService::parseKivoRecord(kivoSnapshot);
                                      const auto device = KivoDatabaseService::parseDeviceRecord(deviceSnapshot);
                                      if (!kivo || !device) {
                                          completion(kivoDatabaseError(KivoDatabaseErrorCase::invalidData, message));
                                          return;
                                      }
                                      completion(KivoDatabaseResult{*kivo, device, version.value_or(kivo->settingsVersion)});
                                  }));
                          }));
}

// Asks for the users of `chunks[index]` and the chunks after it, one query at a time.
void fetchUserChunks(std::shared_ptr<DocumentDatabase> database, std::vector<QVariantList> chunks, size_t index,
                     std::vector<KivoUser> found, KivoDatabaseService::Completion<std::vector<KivoUser>> completion) {
    if (index == chunks.size()) {
        completion(std::move(found));
        return;
    }
    const Query query = Query(CollectionRef(kUsersCollection)).whereIn(QStringLiteral("id"), chunks[index]);
    database->getDocuments(query,
                           onSuccess<QuerySnapshot>(completion, [=, found = std::move(found)](QuerySnapshot snapshot) mutable {
                               for (const DocumentSnapshot& document : snapshot.documents) {
                                   if (!document.exists) {
                                       continue;
                                   }
                                   found.push_back(KivoUser{
                                       document.documentID(),
                                       kivofields::string(document.data, QStringLiteral("firstName")).value_or(QString()),
                                       kivofields::string(document.data, QStringLiteral("lastName")).value_or(QString()),
                                       kivofields::string(document.data, QStringLiteral("profilePictureURL")),
                                   });
                               }
                               fetchUserChunks(database, chunks, index + 1, std::move(found), completion);
                           }));
}

}  // namespace

// --- Errors ---

namespace {

// The description of each case, in the order of the enumeration.
constexpr std::array<const char*, 8> kErrorTexts = {
    "Invalid data: ",        "User not found - must be logged in", "Kivo not found",
    "Device not found",      "Kivo not claimed - no owners found", "Kivo already claimed",
    "Owner device required", "User is not a member of kivo",
};

// The cases a transaction body refuses with, by code (1 to 4).
constexpr std::array<KivoDatabaseErrorCase, 4> kRefusals = {
    KivoDatabaseErrorCase::kivoAlreadyClaimed, KivoDatabaseErrorCase::kivoNotFound, KivoDatabaseErrorCase::deviceNotFound,
    KivoDatabaseErrorCase::notOwner};

}  // namespace

CloudError kivoDatabaseError(KivoDatabaseErrorCase error, const QString& message) {
    const int code = static_cast<int>(error);
    QString description = QString::fromLatin1(kErrorTexts[code]);
    if (error == KivoDatabaseErrorCase::invalidData) {
        description += message;
    }
    return CloudError{QString::fromLatin1(kKivoDatabaseErrorDomain), code, description};
}

std::optional<KivoDatabaseErrorCase> kivoDatabaseErrorCase(const CloudError& error) {
    if (error.domain != QLatin1String(kKivoDatabaseErrorDomain) || error.code < 0 || error.code >= int(kErrorTexts.size())) {
        return std::nullopt;
    }
    return static_cast<KivoDatabaseErrorCase>(error.code);
}

CloudError kivoTransactionFailure(int code) {
    const bool known = code >= 1 && code <= int(kRefusals.size());
    const QString text = known ? QString::fromLatin1(kErrorTexts[static_cast<int>(kRefusals[code - 1])]) : QString();
    return CloudError{QString::fromLatin1(kKivoTransactionErrorDomain), code, text};
}

CloudError KivoDatabaseService::mapTransactionError(const CloudError& error) {
    if (error.domain != QLatin1String(kKivoTransactionErrorDomain) || error.code < 1 || error.code > int(kRefusals.size())) {
        return error;
    }
    return kivoDatabaseError(kRefusals[error.code - 1]);
}

// --- Documents ---

KivoDatabaseService::KivoDatabaseService(std::shared_ptr<DocumentDatabase> database) : database_(std::move(database)) {}

DocumentRef KivoDatabaseService::kivoDocument(const QString& kivoId) {
    return CollectionRef(kKivos).document(kivoId);
}

DocumentRef KivoDatabaseService::deviceDocument(const QString& kivoId, const QString& deviceId) {
    return kivoDocument(kivoId).collection(kUserDevices).document(deviceId);
}

DocumentRef KivoDatabaseService::userDocument(const QString& userId) {
    return CollectionRef(kUsersCollection).document(userId);
}

QVariantMap KivoDatabaseService::makeDeviceDocument(const QString& userId, const QString& platform, const QString& deviceName) {
    return deviceDocumentAt(userId, platform, deviceName, kivochain::nowSeconds());
}

std::optional<KivoCloudRecord> KivoDatabaseService::parseKivoRecord(const DocumentSnapshot& snapshot) {
    if (!snapshot.exists) {
        return std::nullopt;
    }
    const QVariantMap& fields = snapshot.data;
    KivoCloudRecord record;
    record.id = snapshot.documentID();
    record.displayName = kivofields::string(fields, QStringLiteral("displayName")).value_or(QString());
    record.locationType = kivofields::string(fields, QStringLiteral("locationType"));
    record.settingsVersion = kivofields::integer(fields, QStringLiteral("settingsVersion")).value_or(0);
    record.settings = kivofields::map(fields, QStringLiteral("settings"));
    record.ownerUserIds = kivofields::strings(fields, QStringLiteral("ownerUserIds")).value_or(std::vector<QString>{});
    record.memberUserIds = kivofields::strings(fields, QStringLiteral("memberUserIds")).value_or(std::vector<QString>{});
    if (const auto status = kivofields::map(fields, QStringLiteral("status"))) {
        record.status = parseCloudStatus(*status);
    }
    record.focusSession = focusSessionFromCloudFields(kivofields::map(fields, QStringLiteral("focusSession")));
    return record;
}

std::optional<KivoCloudStatus> KivoDatabaseService::parseCloudStatus(const QVariantMap& status) {
    const auto start = kivofields::cloudIntValue(status.value(QStringLiteral("streakStartDate")));
    if (!start) {
        return std::nullopt;
    }
    return KivoCloudStatus{*start};
}

std::optional<KivoDeviceRecord> KivoDatabaseService::parseDeviceRecord(const DocumentSnapshot& snapshot) {
    if (!snapshot.exists) {
        return std::nullopt;
    }
    const QVariantMap& fields = snapshot.data;
    KivoDeviceRecord record;
    record.deviceId = snapshot.documentID();
    record.userId = kivofields::string(fields, QStringLiteral("userId")).value_or(QString());
    record.platform = kivofields::string(fields, QStringLiteral("platform")).value_or(QStringLiteral("ios"));
    record.deviceName = kivofields::string(fields, QStringLiteral("deviceName")).value_or(QString());
    if (const auto joined = kivofields::integer(fields, QStringLiteral("joinedAt"))) {
        record.joinedAt = dateOf(*joined);
    }
    record.status = parseDeviceStatus(kivofields::map(fields, QStringLiteral("status")));
    record.configuration = parseDeviceConfiguration(kivofields::map(fields, QStringLiteral("configuration")));
    return record;
}

std::optional<DeviceStatus> KivoDatabaseService::parseDeviceStatus(const std::optional<QVariantMap>& status) {
    if (!status) {
        return std::nullopt;
    }
    DeviceStatus result;
    result.value = deviceStatusValueFromRawValue(kivofields::string(*status, QStringLiteral("value")).value_or(QString()))
                       .value_or(DeviceStatusValue::outside);
    result.trigger = deviceStatusTriggerFromRawValue(kivofields::string(*status, QStringLiteral("trigger")).value_or(QString()))
                         .value_or(DeviceStatusTrigger::manual);
    const auto lastSeen = kivofields::integer(*status, QStringLiteral("lastSeen"));
    result.lastSeen = lastSeen ? dateOf(*lastSeen) : kNeverSeen;
    return result;
}

std::optional<DeviceConfiguration> KivoDatabaseService::parseDeviceConfiguration(
    const std::optional<QVariantMap>& configuration) {
    if (!configuration) {
        return std::nullopt;
    }
    DeviceConfiguration result;
    result.messagesSelected = kivofields::boolean(*configuration, QStringLiteral("messagesSelected")).value_or(false);
    if (const auto matches = kivofields::map(*configuration, QStringLiteral("requiredAppsMatch"))) {
        const bool allTexts = std::all_of(matches->begin(), matches->end(), [](const QVariant& value) {
            return documentvalue::kindOf(value) == documentvalue::Kind::string;
        });
        if (allTexts) {
            result.requiredAppsMatch = parseRequiredAppsMatch(*matches);
        }
    }
    const auto updated = kivofields::integer(*configuration, QStringLiteral("updatedAt"));
    result.updatedAt = updated ? dateOf(*updated) : Clock::current().now();
    return result;
}

std::map<QString, RequiredAppMatchStatus> KivoDatabaseService::parseRequiredAppsMatch(const QVariantMap& matches) {
    std::map<QString, RequiredAppMatchStatus> result;
    for (auto it = matches.constBegin(); it != matches.constEnd(); ++it) {
        if (const auto status = requiredAppMatchStatusFromRawValue(it.value().toString())) {
            result.emplace(it.key(), *status);
        }
    }
    return result;
}

void KivoDatabaseService::deliverKivoSnapshot(const CloudResult<DocumentSnapshot>& event,
                                              const std::function<void(const CloudError&)>& onError,
                                              const std::function<void(const std::optional<KivoCloudRecord>&)>& onChange) {
    if (!event.ok()) {
        onError(event.error());
        return;
    }
    onChange(parseKivoRecord(event.value()));
}

// --- Claim, join and sync ---

void KivoDatabaseService::claimOrRegister(const QString& userId, const QString& deviceId, const QString& hardwareId,
                                          const QString& kivoId, const QString& platform, const QString& deviceName,
                                          const QString& displayName, const QVariantMap& settings,
                                          Completion<KivoDatabaseResult> completion) const {
    completion = orIgnore(std::move(completion));
    auto database = database_;
    const DocumentRef kivoRef = kivoDocument(kivoId);
    const DocumentRef deviceRef = deviceDocument(kivoId, deviceId);
    database->getDocument(userDocument(userId), onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot user) {
                              if (!user.exists) {
                                  completion(kivoDatabaseError(KivoDatabaseErrorCase::userNotFound));
                                  return;
                              }
                              TransactionBody body = [=](Transaction& transaction, std::optional<CloudError>& error) {
                                  return claimTransaction(transaction, error, kivoRef, deviceRef, userId, kivoId, hardwareId,
                                                          platform, deviceName, displayName, settings);
                              };
                              database->runTransaction(body, [=](CloudResult<QVariant> result) {
                                  if (!result.ok()) {
                                      const CloudError& error = result.error();
                                      const bool claimed =
                                          error.domain == QLatin1String(kKivoTransactionErrorDomain) && error.code == 1;
                                      completion(claimed ? kivoDatabaseError(KivoDatabaseErrorCase::kivoAlreadyClaimed) : error);
                                      return;
                                  }
                                  const bool integral = documentvalue::kindOf(result.value()) == documentvalue::Kind::integer;
                                  const qint64 version = integral ? result.value().toLongLong() : 1;
                                  readBack(database, kivoRef, deviceRef, version,
                                           QStringLiteral("Failed to fetch created kivo/device"), completion);
                              });
                          }));
}

void KivoDatabaseService::joinAsMember(const QString& userId, const QString& deviceId, const QString& platform,
                                       const QString& deviceName, const QString& kivoId,
                                       Completion<KivoDatabaseResult> completion) const {
    completion = orIgnore(std::move(completion));
    auto database = database_;
    const DocumentRef kivoRef = kivoDocument(kivoId);
    const DocumentRef deviceRef = deviceDocument(kivoId, deviceId);
    const auto withDevice = [=](DocumentSnapshot kivoSnapshot, DocumentSnapshot deviceSnapshot) {
        const QVariantMap& kivoFields = kivoSnapshot.data;
        const bool ownDevice = deviceSnapshot.exists &&
                               kivofields::string(deviceSnapshot.data, QStringLiteral("userId")).value_or(QString()) == userId;
        if (ownDevice) {
            const auto finish = [=](std::monostate) {
                const auto kivo = parseKivoRecord(kivoSnapshot);
                const auto device = parseDeviceRecord(deviceSnapshot);
                if (!kivo || !device) {
                    completion(kivoDatabaseError(KivoDatabaseErrorCase::invalidData,
                                                 QStringLiteral("Failed to parse existing kivo/device")));
                    return;
                }
                completion(KivoDatabaseResult{*kivo, device, kivo->settingsVersion});
            };
            if (listed(kivoFields, QStringLiteral("memberUserIds"), userId)) {
                finish(std::monostate{});
                return;
            }
            // A rejoin: the device stays as it is, the user is listed again.
            database->updateData(kivoRef, QVariantMap{{QStringLiteral("memberUserIds"), arrayUnionOf(userId)}},
                                 onSuccess<std::monostate>(completion, finish));
            return;
        }
        // No device document, or one another account left behind on this computer: written afresh for this user.
        const qint64 now = kivochain::nowSeconds();
        TransactionBody body = [=](Transaction& transaction, std::optional<CloudError>&) {
            return joinTransaction(transaction, kivoRef, deviceRef, userId, kivoId, platform, deviceName, kivoFields, now);
        };
        database->runTransaction(body, onSuccess<QVariant>(completion, [=](QVariant) {
                                     readBack(database, kivoRef, deviceRef, std::nullopt,
                                              QStringLiteral("Failed to fetch updated kivo/device"), completion);
                                 }));
    };
    const auto withKivo = [=](DocumentSnapshot kivoSnapshot) {
        if (!kivoSnapshot.exists) {
            completion(kivoDatabaseError(KivoDatabaseErrorCase::kivoNotFound));
            return;
        }
        if (kivofields::strings(kivoSnapshot.data, QStringLiteral("ownerUserIds")).value_or(std::vector<QString>{}).empty()) {
            completion(kivoDatabaseError(KivoDatabaseErrorCase::kivoNotClaimed));
            return;
        }
        database->getDocument(deviceRef, onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot deviceSnapshot) {
                                  withDevice(kivoSnapshot, deviceSnapshot);
                              }));
    };
    database->getDocument(userDocument(userId), onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot user) {
                              if (!user.exists) {
                                  completion(kivoDatabaseError(KivoDatabaseErrorCase::userNotFound));
                                  return;
                              }
                              database->getDocument(kivoRef, onSuccess<DocumentSnapshot>(completion, withKivo));
                          }));
}

void KivoDatabaseService::fetchSync(const QString& kivoId, const QString& deviceId,
                                    Completion<KivoSyncResponse> completion) const {
    completion = orIgnore(std::move(completion));
    auto database = database_;
    const KivoDatabaseService service(database_);
    const DocumentRef kivoRef = kivoDocument(kivoId);
    database->getDocument(
        deviceDocument(kivoId, deviceId), onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot deviceSnapshot) {
            if (!deviceSnapshot.exists) {
                completion(kivoDatabaseError(KivoDatabaseErrorCase::notMember));
                return;
            }
            database->getDocument(
                kivoRef, onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot kivoSnapshot) {
                    if (!kivoSnapshot.exists) {
                        completion(kivoDatabaseError(KivoDatabaseErrorCase::kivoNotFound));
                        return;
                    }
                    const auto kivo = parseKivoRecord(kivoSnapshot);
                    const auto device = parseDeviceRecord(deviceSnapshot);
                    if (!kivo || !device) {
                        completion(kivoDatabaseError(KivoDatabaseErrorCase::invalidData,
                                                     QStringLiteral("Failed to parse kivo/device data")));
                        return;
                    }
                    const Query everyDevice(kivoRef.collection(kUserDevices));
                    database->getDocuments(
                        everyDevice, onSuccess<QuerySnapshot>(completion, [=](QuerySnapshot snapshot) {
                            std::vector<KivoDeviceRecord> devices;
                            std::vector<QString> userIds;
                            const auto note = [&userIds](const QString& id) {
                                if (!id.isEmpty() && std::find(userIds.begin(), userIds.end(), id) == userIds.end()) {
                                    userIds.push_back(id);
                                }
                            };
                            for (const DocumentSnapshot& document : snapshot.documents) {
                                if (auto record = parseDeviceRecord(document)) {
                                    note(record->userId);
                                    devices.push_back(std::move(*record));
                                }
                            }
                            std::for_each(kivo->ownerUserIds.begin(), kivo->ownerUserIds.end(), note);
                            std::for_each(kivo->memberUserIds.begin(), kivo->memberUserIds.end(), note);
                            service.fetchUsers(userIds,
                                               onSuccess<std::vector<KivoUser>>(completion, [=](std::vector<KivoUser> users) {
                                                   completion(KivoSyncResponse{*kivo, *device, devices, users});
                                               }));
                        }));
                }));
        }));
}

void KivoDatabaseService::fetchUsers(const std::vector<QString>& userIds, Completion<std::vector<KivoUser>> completion) const {
    completion = orIgnore(std::move(completion));
    std::set<QString> distinct(userIds.begin(), userIds.end());
    distinct.erase(QString());
    std::vector<QVariantList> chunks;
    for (const QString& id : distinct) {
        if (chunks.empty() || chunks.back().size() == kUsersPerQuery) {
            chunks.emplace_back();
        }
        chunks.back().append(id);
    }
    fetchUserChunks(database_, std::move(chunks), 0, {}, std::move(completion));
}

}  // namespace plumloft
