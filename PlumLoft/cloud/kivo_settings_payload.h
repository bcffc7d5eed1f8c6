#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "shared-core/schedule_interval.h"

namespace plumloft {

// The typed reading of a Kivo document's "settings" map, section by section, as the owner's devices (the phone
// application among them) write it and as earlier versions wrote it. Every field is optional: absent means the
// document does not set it. Reading accepts Booleans stored as numbers where noted, the legacy keys
// "awayEnforcement" and "intervals", and sections that do not parse; writing gives the present fields only and
// never the legacy keys. A push builds its map from the Kivo record itself (Kivo::cloudSettings), not from these.

struct RadiusPayload {
    // Raw KivoMacMode.
    std::optional<QString> mode;
    // Carried; not used here.
    std::optional<double> transitionWindow;
    std::optional<double> customRangeMeters;

    QJsonObject toJson() const;
    static std::optional<RadiusPayload> fromJson(const QJsonValue& value);
    bool operator==(const RadiusPayload&) const = default;
};

struct BlockingPayload {
    std::optional<bool> blockMessages;
    std::optional<bool> blockAdultSites;
    std::optional<std::vector<QString>> customWebsites;
    std::optional<bool> allowAllWebsites;
    // Raw KivoMacAwayScope; read from "awayEnforcement" ("block", "groupsOnly") when absent.
    std::optional<QString> awayScope;

    QJsonObject toJson() const;
    static std::optional<BlockingPayload> fromJson(const QJsonValue& value);
    bool operator==(const BlockingPayload&) const = default;
};

struct SchedulePayload {
    std::optional<std::vector<ScheduleInterval>> blockIntervals;
    std::optional<std::vector<ScheduleInterval>> breakIntervals;

    QJsonObject toJson() const;
    static std::optional<SchedulePayload> fromJson(const QJsonValue& value);
    bool operator==(const SchedulePayload&) const = default;
};

struct SharingPayload {
    std::optional<bool> publicMode;
    std::optional<bool> disableLeaveNotifications;

    QJsonObject toJson() const;
    static std::optional<SharingPayload> fromJson(const QJsonValue& value);
    bool operator==(const SharingPayload&) const = default;
};

struct ControlPayload {
    std::optional<bool> isDisabled;
    // Whole seconds since 1970; 0 or less means none.
    std::optional<qint64> isDisabledUntil;
    std::optional<bool> lockSettings;
    // Raw KivoLockType.
    std::optional<QString> lockType;
    std::optional<QString> lockPasscode;
    std::optional<qint64> lockTimerSeconds;
    std::optional<qint64> lockEmergencyUnlockIndex;
    // Raw KivoBluetoothOffMode.
    std::optional<QString> blockBluetoothOffMode;

    QJsonObject toJson() const;
    static std::optional<ControlPayload> fromJson(const QJsonValue& value);
    bool operator==(const ControlPayload&) const = default;
};

struct FocusPayload {
    // Read from the legacy "intervals" (non-empty means on) when absent.
    std::optional<bool> enabled;
    std::optional<bool> holds;
    std::optional<std::vector<qint64>> lengths;
    std::optional<bool> offerOnArrival;
    std::optional<bool> stopOnLeave;
    std::optional<bool> stopOnHold;

    QJsonObject toJson() const;
    static std::optional<FocusPayload> fromJson(const QJsonValue& value);
    bool operator==(const FocusPayload&) const = default;
};

struct KivoSettingsPayload {
    std::optional<RadiusPayload> radius;
    std::optional<BlockingPayload> blocking;
    std::optional<SchedulePayload> schedule;
    std::optional<SharingPayload> sharing;
    std::optional<ControlPayload> control;
    std::optional<FocusPayload> focus;

    QJsonObject toJson() const;
    // A failing radius, blocking or control section fails the whole read; a failing schedule, sharing or focus
    // section is left absent.
    static std::optional<KivoSettingsPayload> fromJson(const QJsonValue& value);
    // A document's settings map, through its JSON form; none when the map holds a value JSON cannot carry.
    static std::optional<KivoSettingsPayload> fromSettingsMap(const QVariantMap& settings);
    bool operator==(const KivoSettingsPayload&) const = default;
};

}  // namespace plumloft
