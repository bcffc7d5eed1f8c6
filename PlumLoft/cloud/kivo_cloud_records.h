#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/date.h"
#include "shared-contracts/device_configuration.h"
#include "shared-contracts/device_status.h"

// The Kivo documents of the cloud document database, which the phone application reads and writes too:
//
// "pl_users"/<user id>: "id" (the user id, equal to the document id), "signInProvider", "firebaseUid",
//   "firstName", "lastName", "email", "userName", "friends", "inboundRequests", "outboundRequests", "appleId",
//   "profilePictureURL" (other clients), "kivoMemberships" (Kivo ids) and "updatedAt".
// "kivos"/<Kivo id>: "id" and "hardwareId" (the Kivo id), "displayName", "locationType", "ownerUserIds",
//   "memberUserIds", "settings" (sections "radius", "blocking", "schedule", "sharing", "control", "focus"),
//   "settingsVersion" (counts settings writes), "status" {"streakStartDate"}, "focusSession", "createdAt",
//   "updatedAt".
// "kivos"/<Kivo id>/"userDevices"/<device id>: "userId", "platform" ("macos" or "ios"), "deviceName",
//   "joinedAt", "status" {"value", "trigger", "lastSeen"}, "configuration" {"messagesSelected",
//   "requiredAppsMatch", "updatedAt"}.
//
// Every time is a whole number of seconds since 1970. Writes set or merge named fields only, so fields of other
// clients survive; device documents alone are written whole. Readers are tolerant: a missing field, or one of
// another type, takes its default.

namespace plumloft {

struct KivoCloudStatus {
    qint64 streakStartDate = 0;
    bool operator==(const KivoCloudStatus&) const = default;
};

// One parsed Kivo document.
struct KivoCloudRecord {
    // The document id.
    QString id;
    QString displayName;
    std::optional<QString> locationType;
    qint64 settingsVersion = 0;
    // Kept as stored; read on use through KivoSettingsPayload.
    std::optional<QVariantMap> settings;
    std::vector<QString> ownerUserIds;
    std::vector<QString> memberUserIds;
    std::optional<KivoCloudStatus> status;
    std::optional<KivoFocusSession> focusSession;

    bool isOwner(const QString& userId) const;
    bool isMember(const QString& userId) const;

    // Field by field; the settings maps compare by their JSON texts.
    bool operator==(const KivoCloudRecord& other) const;
};

// One parsed device document of a Kivo's "userDevices".
struct KivoDeviceRecord {
    // The document id.
    QString deviceId;
    QString userId;
    QString platform;
    QString deviceName;
    std::optional<Date> joinedAt;
    std::optional<DeviceStatus> status;
    std::optional<DeviceConfiguration> configuration;

    bool operator==(const KivoDeviceRecord&) const = default;
};

// The "lastSeen" of a device status that has none: never seen.
inline constexpr Date kNeverSeen = Date::distantPast();

// One member profile read from "pl_users".
struct KivoUser {
    // The document id.
    QString userId;
    QString firstName;
    QString lastName;
    std::optional<QString> profilePictureURL;

    bool operator==(const KivoUser&) const = default;
};

}  // namespace plumloft
