// Settings push, presence, streak, leave, focus sessions and look-ups of the Kivo documents.
#include <algorithm>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/kivo_database_chain.h"
#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/cloud/kivo_document_fields.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

using kivochain::onSuccess;
using kivochain::orIgnore;

namespace {

bool containsId(const std::vector<QString>& ids, const QString& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<QString> owners(const QVariantMap& fields) {
    return kivofields::strings(fields, QStringLiteral("ownerUserIds")).value_or(std::vector<QString>{});
}

// A transaction body's refusal with the failure object of `code`.
std::optional<QVariant> refuse(std::optional<CloudError>& error, int code) {
    error = kivoTransactionFailure(code);
    return std::nullopt;
}

// Reads a document through the transaction; a failed read is the body's error.
std::optional<DocumentSnapshot> read(Transaction& transaction, const DocumentRef& document, std::optional<CloudError>& error) {
    auto snapshot = transaction.getDocument(document);
    if (!snapshot.ok()) {
        error = snapshot.error();
        return std::nullopt;
    }
    return std::move(snapshot).value();
}

// An owner's device merges the given settings into the stored ones, two levels deep, and counts the version up.
std::optional<QVariant> pushSettingsTransaction(Transaction& transaction, std::optional<CloudError>& error,
                                                const DocumentRef& kivoRef, const DocumentRef& deviceRef,
                                                const QVariantMap& settings) {
    const qint64 now = kivochain::nowSeconds();
    const auto kivo = read(transaction, kivoRef, error);
    if (!kivo) {
        return std::nullopt;
    }
    const auto device = read(transaction, deviceRef, error);
    if (!device) {
        return std::nullopt;
    }
    if (!kivo->exists) {
        return refuse(error, 2);
    }
    if (!device->exists) {
        return refuse(error, 3);
    }
    const QString pusher = kivofields::string(device->data, QStringLiteral("userId")).value_or(QString());
    if (!containsId(owners(kivo->data), pusher)) {
        return refuse(error, 4);
    }
    // Keys only other clients write (the phone's focus lengths, say) survive inside each section.
    QVariantMap merged = kivofields::map(kivo->data, QStringLiteral("settings")).value_or(QVariantMap{});
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        const auto given = kivofields::map(settings, it.key());
        const auto stored = kivofields::map(merged, it.key());
        if (given && stored) {
            QVariantMap section = *stored;
            for (auto entry = given->constBegin(); entry != given->constEnd(); ++entry) {
                section.insert(entry.key(), entry.value());
            }
            merged.insert(it.key(), section);
        } else {
            merged.insert(it.key(), it.value());
        }
    }
    const qint64 version = kivofields::integer(kivo->data, QStringLiteral("settingsVersion")).value_or(0) + 1;
    transaction.updateData(kivoRef, QVariantMap{{QStringLiteral("settings"), merged},
                                                {QStringLiteral("settingsVersion"), version},
                                                {QStringLiteral("updatedAt"), now}});
    return QVariant(version);
}

// Deletes a device document: a device may remove itself, an owner's device any device.
std::optional<QVariant> removeDeviceTransaction(Transaction& transaction, std::optional<CloudError>& error,
                                                const DocumentRef& kivoRef, const DocumentRef& deviceRef,
                                                const DocumentRef& requesterRef, const QString& requestedBy,
                                                const QString& deviceId, const QString& kivoId) {
    const auto kivo = read(transaction, kivoRef, error);
    if (!kivo) {
        return std::nullopt;
    }
    const auto device = read(transaction, deviceRef, error);
    if (!device) {
        return std::nullopt;
    }
    const auto requester = read(transaction, requesterRef, error);
    if (!requester) {
        return std::nullopt;
    }
    if (!device->exists || !requester->exists) {
        return refuse(error, 3);
    }
    if (!kivo->exists) {
        return refuse(error, 2);
    }
    const QString requestingUser = kivofields::string(requester->data, QStringLiteral("userId")).value_or(QString());
    if (requestedBy != deviceId && !containsId(owners(kivo->data), requestingUser)) {
        return refuse(error, 4);
    }
    log(LogCategory::NET,
        QStringLiteral("Removing device doc (kivo=%1, deviceId=%2, requestedBy=%3)").arg(kivoId, deviceId, requestedBy));
    transaction.deleteDocument(deviceRef);
    return std::nullopt;
}

std::optional<KivoFocusSession> storedSession(const DocumentSnapshot& kivo) {
    return focusSessionFromCloudFields(kivofields::map(kivo.data, QStringLiteral("focusSession")));
}

// Writes the new session unless another one still runs, and gives the cloud fields of the session in force.
std::optional<QVariant> startFocusTransaction(Transaction& transaction, std::optional<CloudError>& error,
                                              const DocumentRef& kivoRef, const KivoFocusSession& session) {
    const qint64 now = kivochain::nowSeconds();
    const auto kivo = read(transaction, kivoRef, error);
    if (!kivo) {
        return std::nullopt;
    }
    const auto running = storedSession(*kivo);
    if (running && !running->endedAt && running->endsAt > now) {
        return QVariant(cloudFields(*running));
    }
    const QVariantMap fields = cloudFields(session);
    transaction.updateData(kivoRef, QVariantMap{{QStringLiteral("focusSession"), fields}, {QStringLiteral("updatedAt"), now}});
    return QVariant(fields);
}

// Marks the session ended at `end` when it is the one running then; only "focusSession.endedAt" changes.
std::optional<QVariant> stopFocusTransaction(Transaction& transaction, std::optional<CloudError>& error,
                                             const DocumentRef& kivoRef, const QString& sessionId, qint64 end) {
    const auto kivo = read(transaction, kivoRef, error);
    if (!kivo) {
        return std::nullopt;
    }
    const auto running = storedSession(*kivo);
    if (!running || running->id != sessionId || running->endedAt || running->endsAt <= end) {
        return QVariant(false);
    }
    transaction.updateData(kivoRef,
                           QVariantMap{{QStringLiteral("focusSession.endedAt"), end}, {QStringLiteral("updatedAt"), end}});
    return QVariant(true);
}

}  // namespace

void KivoDatabaseService::pushSettings(const QString& deviceId, const QString& kivoId, const QVariantMap& settings,
                                       Completion<qint64> completion) const {
    completion = orIgnore(std::move(completion));
    const DocumentRef kivoRef = kivoDocument(kivoId);
    const DocumentRef deviceRef = deviceDocument(kivoId, deviceId);
    TransactionBody body = [=](Transaction& transaction, std::optional<CloudError>& error) {
        return pushSettingsTransaction(transaction, error, kivoRef, deviceRef, settings);
    };
    database_->runTransaction(body, [completion](CloudResult<QVariant> result) {
        if (!result.ok()) {
            completion(mapTransactionError(result.error()));
            return;
        }
        const bool integral = documentvalue::kindOf(result.value()) == documentvalue::Kind::integer;
        completion(integral ? result.value().toLongLong() : qint64{1});
    });
}

void KivoDatabaseService::resetStreak(const QString& kivoId, qint64 streakStart, Done completion) const {
    database_->updateData(kivoDocument(kivoId),
                          QVariantMap{{QStringLiteral("status"), QVariantMap{{QStringLiteral("streakStartDate"), streakStart}}},
                                      {QStringLiteral("updatedAt"), kivochain::nowSeconds()}},
                          orIgnore(std::move(completion)));
}

void KivoDatabaseService::updatePresence(const QString& kivoId, const QString& deviceId, DeviceStatusValue status,
                                         Done completion) const {
    const QVariantMap heartbeat{{QStringLiteral("value"), rawValue(status)},
                                {QStringLiteral("trigger"), rawValue(DeviceStatusTrigger::heartbeat)},
                                {QStringLiteral("lastSeen"), kivochain::nowSeconds()}};
    database_->updateData(deviceDocument(kivoId, deviceId), QVariantMap{{QStringLiteral("status"), heartbeat}},
                          orIgnore(std::move(completion)));
}

void KivoDatabaseService::updateKivoFields(const QString& kivoId, const QString& field, const QVariant& value,
                                           Done completion) const {
    database_->updateData(kivoDocument(kivoId),
                          QVariantMap{{field, value}, {QStringLiteral("updatedAt"), kivochain::nowSeconds()}},
                          orIgnore(std::move(completion)));
}

void KivoDatabaseService::leave(const QString& requestingDeviceId, const QString& kivoId, const QString& deviceId,
                                Done completion) const {
    completion = orIgnore(std::move(completion));
    auto database = database_;
    const DocumentRef kivoRef = kivoDocument(kivoId);
    const DocumentRef deviceRef = deviceDocument(kivoId, deviceId);
    const DocumentRef requesterRef = deviceDocument(kivoId, requestingDeviceId);

    // With its last device gone the user leaves the members, and the owners unless no owner would remain.
    const auto removeUser = [=](const QString& userId) {
        const qint64 now = kivochain::nowSeconds();
        database->getDocument(kivoRef, onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot kivo) {
                                  QVariantMap update{{QStringLiteral("memberUserIds"), FieldValue::arrayRemove({userId})},
                                                     {QStringLiteral("updatedAt"), now}};
                                  const auto currentOwners = owners(kivo.data);
                                  if (containsId(currentOwners, userId) && currentOwners.size() >= 2) {
                                      update.insert(QStringLiteral("ownerUserIds"), FieldValue::arrayRemove({userId}));
                                  }
                                  database->updateData(
                                      kivoRef, update, onSuccess<std::monostate>(completion, [=](std::monostate) {
                                          database->updateData(
                                              userDocument(userId),
                                              QVariantMap{{QStringLiteral("kivoMemberships"), FieldValue::arrayRemove({kivoId})},
                                                          {QStringLiteral("updatedAt"), now}},
                                              completion);
                                      }));
                              }));
    };

    database->getDocument(
        deviceRef, onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot device) {
            if (!device.exists) {
                completion(kivoDatabaseError(KivoDatabaseErrorCase::deviceNotFound));
                return;
            }
            const QString userId = kivofields::string(device.data, QStringLiteral("userId")).value_or(QString());
            TransactionBody body = [=](Transaction& transaction, std::optional<CloudError>& error) {
                return removeDeviceTransaction(transaction, error, kivoRef, deviceRef, requesterRef, requestingDeviceId, deviceId,
                                               kivoId);
            };
            database->runTransaction(body, [=](CloudResult<QVariant> removed) {
                if (!removed.ok()) {
                    completion(mapTransactionError(removed.error()));
                    return;
                }
                const Query remaining =
                    Query(kivoRef.collection(QStringLiteral("userDevices"))).whereEqualTo(QStringLiteral("userId"), userId);
                database->getDocuments(remaining, onSuccess<QuerySnapshot>(completion, [=](QuerySnapshot others) {
                                           if (!others.isEmpty() || userId.isEmpty()) {
                                               completion(std::monostate{});
                                               return;
                                           }
                                           removeUser(userId);
                                       }));
            });
        }));
}

void KivoDatabaseService::startFocusSession(const QString& kivoId, const KivoFocusSession& session,
                                            Completion<KivoFocusSession> completion) const {
    completion = orIgnore(std::move(completion));
    const DocumentRef kivoRef = kivoDocument(kivoId);
    TransactionBody body = [=](Transaction& transaction, std::optional<CloudError>& error) {
        return startFocusTransaction(transaction, error, kivoRef, session);
    };
    database_->runTransaction(body, onSuccess<QVariant>(completion, [=](QVariant fields) {
                                  // Another session still running is what the caller gets back.
                                  const bool isMap = documentvalue::kindOf(fields) == documentvalue::Kind::map;
                                  const auto inForce = isMap ? focusSessionFromCloudFields(fields.toMap()) : std::nullopt;
                                  completion(inForce.value_or(session));
                              }));
}

void KivoDatabaseService::stopFocusSession(const QString& kivoId, const QString& sessionId, Date endTime,
                                           Completion<bool> completion) const {
    completion = orIgnore(std::move(completion));
    const DocumentRef kivoRef = kivoDocument(kivoId);
    const qint64 end = wholeSeconds(endTime);
    TransactionBody body = [=](Transaction& transaction, std::optional<CloudError>& error) {
        return stopFocusTransaction(transaction, error, kivoRef, sessionId, end);
    };
    database_->runTransaction(body, onSuccess<QVariant>(completion, [=](QVariant stopped) {
                                  completion(documentvalue::kindOf(stopped) == documentvalue::Kind::boolean && stopped.toBool());
                              }));
}

void KivoDatabaseService::fetchDevices(const QString& kivoId, Completion<std::vector<DeviceFields>> completion) const {
    completion = orIgnore(std::move(completion));
    const Query everyDevice(kivoDocument(kivoId).collection(QStringLiteral("userDevices")));
    database_->getDocuments(everyDevice, onSuccess<QuerySnapshot>(completion, [=](QuerySnapshot snapshot) {
                                std::vector<DeviceFields> devices;
                                for (const DocumentSnapshot& document : snapshot.documents) {
                                    devices.emplace_back(document.documentID(), document.data);
                                }
                                completion(std::move(devices));
                            }));
}

void KivoDatabaseService::lookupKivo(const QString& kivoId, Completion<std::optional<KivoCloudRecord>> completion) const {
    completion = orIgnore(std::move(completion));
    log(LogCategory::NET, QStringLiteral("lookupKivo: id=") + kivoId);
    database_->getDocument(kivoDocument(kivoId), onSuccess<DocumentSnapshot>(completion, [=](DocumentSnapshot snapshot) {
                               auto record = parseKivoRecord(snapshot);
                               if (record && record->ownerUserIds.empty()) {
                                   log(LogCategory::NET, QStringLiteral("lookupKivo: id=%1 unclaimed").arg(record->id));
                                   record.reset();
                               }
                               completion(std::move(record));
                           }));
}

}  // namespace plumloft
