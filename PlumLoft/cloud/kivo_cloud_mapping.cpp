#include "PlumLoft/cloud/kivo_cloud_mapping.h"

#include <QJsonArray>
#include <algorithm>

#include "PlumLoft/cloud/kivo_cloud_records.h"
#include "PlumLoft/cloud/kivo_document_fields.h"
#include "PlumLoft/cloud/kivo_settings_payload.h"
#include "PlumLoft/model/kivo.h"
#include "platform/cloud/document_value.h"

namespace plumloft {
namespace {

// Stands alone in the pushed block windows of a Kivo that runs on focus sessions only, telling readers focus is
// on even without a focus section. Without days it never covers a moment.
const QString kFocusOnlyId = QStringLiteral("focus-only");

ScheduleInterval focusOnlyMarker() {
    return ScheduleInterval{kFocusOnlyId, 0, 0, DayFlags(), QStringLiteral("Focus"), std::nullopt, std::nullopt};
}

// The windows in their stored JSON form, as document maps.
QVariantList intervalMaps(const std::vector<ScheduleInterval>& intervals) {
    QVariantList maps;
    for (const ScheduleInterval& interval : intervals) {
        maps.append(kivofields::documentFields(interval.toJson()));
    }
    return maps;
}

// Sets `field` to `value` when they differ; returns whether it did.
template <typename T, typename U>
bool assign(T& field, const U& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

bool applyFocusSection(Kivo& kivo, const KivoSettingsPayload& payload) {
    bool changed = false;
    if (!payload.focus) {
        const bool markerListed = payload.schedule && payload.schedule->blockIntervals &&
                                  std::any_of(payload.schedule->blockIntervals->begin(), payload.schedule->blockIntervals->end(),
                                              [](const ScheduleInterval& interval) { return interval.id == kFocusOnlyId; });
        if (markerListed) {
            changed |= assign(kivo.focusEnabledRaw, std::optional<bool>(true));
        }
        return changed;
    }
    const FocusPayload& focus = *payload.focus;
    const auto take = [&changed](auto& field, const auto& value) {
        if (value) {
            changed |= assign(field, value);
        }
    };
    take(kivo.focusEnabledRaw, focus.enabled);
    take(kivo.focusHoldsRaw, focus.holds);
    take(kivo.focusLengthsRaw, focus.lengths);
    take(kivo.focusOfferOnArrival, focus.offerOnArrival);
    take(kivo.focusStopOnLeave, focus.stopOnLeave);
    take(kivo.focusStopOnHold, focus.stopOnHold);
    return changed;
}

// The sections other than focus, which apply only from a newer settings version.
void applyVersionedSections(Kivo& kivo, const KivoSettingsPayload& payload) {
    const auto nonEmpty = [](const std::optional<QString>& text) { return text && !text->isEmpty(); };
    if (const auto& radius = payload.radius) {
        if (nonEmpty(radius->mode)) {
            assign(kivo.modeRaw, *radius->mode);
        }
        if (radius->customRangeMeters && *radius->customRangeMeters > 0) {
            assign(kivo.radiusMeters, *radius->customRangeMeters);
        }
    }
    if (const auto& blocking = payload.blocking) {
        if (nonEmpty(blocking->awayScope)) {
            assign(kivo.awayScopeRaw, blocking->awayScope);
        }
        if (blocking->allowAllWebsites) {
            assign(kivo.allowAllWebsites, blocking->allowAllWebsites);
        }
    }
    if (const auto& schedule = payload.schedule) {
        if (schedule->blockIntervals) {
            auto active = activeScheduleIntervals(*schedule->blockIntervals);
            if (active != kivo.blockIntervals()) {
                kivo.blockIntervalsRaw = std::move(active);
            }
        }
        if (schedule->breakIntervals && *schedule->breakIntervals != kivo.breakIntervals()) {
            kivo.breakIntervalsRaw = schedule->breakIntervals;
        }
    }
    if (const auto& control = payload.control) {
        if (control->isDisabled) {
            assign(kivo.isDisabled, *control->isDisabled);
        }
        if (nonEmpty(control->blockBluetoothOffMode)) {
            assign(kivo.blockBluetoothOffMode, control->blockBluetoothOffMode);
        }
        if (control->lockSettings) {
            assign(kivo.lockSettings, control->lockSettings);
        }
        if (nonEmpty(control->lockType)) {
            assign(kivo.lockTypeRaw, control->lockType);
        }
        // An empty passcode is taken too: it is what the owner set.
        if (control->lockPasscode) {
            assign(kivo.lockPasscode, control->lockPasscode);
        }
        if (control->lockTimerSeconds && *control->lockTimerSeconds > 0) {
            assign(kivo.lockTimerSeconds, control->lockTimerSeconds);
        }
        if (control->lockEmergencyUnlockIndex) {
            assign(kivo.lockEmergencyUnlockIndex, control->lockEmergencyUnlockIndex);
        }
    }
    if (payload.sharing && payload.sharing->publicMode) {
        assign(kivo.publicMode, payload.sharing->publicMode);
    }
    if (payload.control && payload.control->isDisabledUntil) {
        const qint64 until = *payload.control->isDisabledUntil;
        if (until < 1) {
            kivo.disabledUntil.reset();
        } else {
            assign(kivo.disabledUntil, std::optional<qint64>(until));
        }
    }
}

}  // namespace

QVariantMap cloudSettings(const Kivo& kivo) {
    QVariantMap settings;
    settings.insert(QStringLiteral("radius"), QVariantMap{{QStringLiteral("mode"), kivo.modeRaw},
                                                          {QStringLiteral("customRangeMeters"), kivo.radiusMeters}});

    QVariantMap blocking;
    if (kivo.awayScopeRaw) {
        blocking.insert(QStringLiteral("awayScope"), *kivo.awayScopeRaw);
    }
    if (kivo.allowAllWebsites) {
        blocking.insert(QStringLiteral("allowAllWebsites"), *kivo.allowAllWebsites);
    }
    if (!blocking.isEmpty()) {
        settings.insert(QStringLiteral("blocking"), blocking);
    }

    QVariantMap control{{QStringLiteral("isDisabled"), kivo.isDisabled},
                        {QStringLiteral("isDisabledUntil"), kivo.disabledUntil.value_or(qint64{0})}};
    if (kivo.blockBluetoothOffMode) {
        control.insert(QStringLiteral("blockBluetoothOffMode"), *kivo.blockBluetoothOffMode);
    }
    if (kivo.lockSettings) {
        control.insert(QStringLiteral("lockSettings"), *kivo.lockSettings);
    }
    if (kivo.lockTypeRaw) {
        control.insert(QStringLiteral("lockType"), *kivo.lockTypeRaw);
    }
    if (kivo.lockPasscode) {
        // Every member device reads the lock's passcode from here, as the phone application does.
        control.insert(QStringLiteral("lockPasscode"), *kivo.lockPasscode);
    }
    if (kivo.lockTimerSeconds) {
        control.insert(QStringLiteral("lockTimerSeconds"), *kivo.lockTimerSeconds);
    }
    settings.insert(QStringLiteral("control"), control);

    std::vector<ScheduleInterval> pushedBlocks = activeScheduleIntervals(kivo.blockIntervals());
    if (pushedBlocks.empty() && kivo.isFocusEnabled()) {
        pushedBlocks.push_back(focusOnlyMarker());
    }
    settings.insert(QStringLiteral("schedule"),
                    QVariantMap{{QStringLiteral("blockIntervals"), intervalMaps(pushedBlocks)},
                                {QStringLiteral("breakIntervals"), intervalMaps(kivo.breakIntervals())}});

    QVariantMap focus;
    if (kivo.focusEnabledRaw) {
        focus.insert(QStringLiteral("enabled"), *kivo.focusEnabledRaw);
    }
    if (kivo.focusHoldsRaw) {
        focus.insert(QStringLiteral("holds"), *kivo.focusHoldsRaw);
    }
    if (!focus.isEmpty()) {
        settings.insert(QStringLiteral("focus"), focus);
    }
    return settings;
}

bool applyCloudRecord(Kivo& kivo, const KivoCloudRecord& record) {
    bool changed = false;
    if (!record.displayName.isEmpty()) {
        changed |= assign(kivo.name, record.displayName);
    }
    changed |= assign(kivo.cloudDocId, std::optional<QString>(record.id));
    if (record.locationType && !record.locationType->isEmpty()) {
        changed |= assign(kivo.locationTypeRaw, record.locationType);
    }
    // A status of 0 or less never clears the local streak.
    if (record.status && record.status->streakStartDate >= 1) {
        changed |= assign(kivo.streakStartDate, std::optional<qint64>(record.status->streakStartDate));
    }
    changed |= kivo.applyCloudFocusSession(record.focusSession);

    if (!record.settings) {
        return changed;
    }
    const auto payload = KivoSettingsPayload::fromSettingsMap(*record.settings);
    if (!payload) {
        return changed;
    }
    // Focus options apply whatever the version: the phone changes them without counting a settings write.
    changed |= applyFocusSection(kivo, *payload);
    if (kivo.cloudSettingsVersion && *kivo.cloudSettingsVersion >= record.settingsVersion) {
        return changed;
    }
    kivo.cloudSettingsVersion = record.settingsVersion;
    applyVersionedSections(kivo, *payload);
    return true;
}

bool hasSameCloudSettings(const Kivo& kivo, const Kivo& other) {
    return kivo.name == other.name && kivo.locationTypeRaw == other.locationTypeRaw &&
           documentvalue::equal(cloudSettings(kivo), cloudSettings(other));
}

QVariantMap cloudFields(const KivoFocusSession& session) {
    // The cloud map has the stored form's keys and types.
    return kivofields::documentFields(session.toJson());
}

std::optional<KivoFocusSession> focusSessionFromCloudFields(const std::optional<QVariantMap>& fields) {
    if (!fields || fields->isEmpty()) {
        return std::nullopt;
    }
    const auto id = kivofields::string(*fields, QStringLiteral("id"));
    const auto startedAt = kivofields::cloudIntValue(fields->value(QStringLiteral("startedAt")));
    const auto endsAt = kivofields::cloudIntValue(fields->value(QStringLiteral("endsAt")));
    if (!id || id->isEmpty() || !startedAt || !endsAt) {
        return std::nullopt;
    }
    KivoFocusSession session;
    session.id = *id;
    session.startedAt = *startedAt;
    session.endsAt = *endsAt;
    session.lengthMinutes =
        kivofields::cloudIntValue(fields->value(QStringLiteral("lengthMinutes"))).value_or((*endsAt - *startedAt) / 60);
    session.stopOnLeave = kivofields::boolean(*fields, QStringLiteral("stopOnLeave")).value_or(true);
    session.stopOnHold = kivofields::boolean(*fields, QStringLiteral("stopOnHold")).value_or(true);
    session.startedBy = kivofields::string(*fields, QStringLiteral("startedBy")).value_or(QString());
    session.deviceId = kivofields::string(*fields, QStringLiteral("deviceId")).value_or(QString());
    session.endedAt = kivofields::cloudIntValue(fields->value(QStringLiteral("endedAt")));
    session.unblocksAt = kivofields::cloudIntValue(fields->value(QStringLiteral("unblocksAt")));
    return session;
}

}  // namespace plumloft
