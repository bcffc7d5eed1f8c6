// The translation between a Kivo record and its cloud document: the settings an owner pushes, the document a
// refresh or listener brings, and the focus session's cloud map.
#include <QJsonArray>
#include <algorithm>

#include "PlumLoft/cloud/kivo.h"
#include "PlumLoft/cloud/kivo_cloud_records.h"
#include "PlumLoft/cloud/kivo_document_fields.h"
#include "PlumLoft/cloud/kivo_settings_payload.h"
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

QVariantMap Kivo::cloudSettings() const {
    QVariantMap settings;
    settings.insert(QStringLiteral("radius"),
                    QVariantMap{{QStringLiteral("mode"), modeRaw}, {QStringLiteral("customRangeMeters"), radiusMeters}});

    QVariantMap blocking;
    if (awayScopeRaw) {
        blocking.insert(QStringLiteral("awayScope"), *awayScopeRaw);
    }
    if (allowAllWebsites) {
        blocking.insert(QStringLiteral("allowAllWebsites"), *allowAllWebsites);
    }
    if (!blocking.isEmpty()) {
        settings.insert(QStringLiteral("blocking"), blocking);
    }

    QVariantMap control{{QStringLiteral("isDisabled"), isDisabled},
                        {QStringLiteral("isDisabledUntil"), disabledUntil.value_or(qint64{0})}};
    if (blockBluetoothOffMode) {
        control.insert(QStringLiteral("blockBluetoothOffMode"), *blockBluetoothOffMode);
    }
    if (lockSettings) {
        control.insert(QStringLiteral("lockSettings"), *lockSettings);
    }
    if (lockTypeRaw) {
        control.insert(QStringLiteral("lockType"), *lockTypeRaw);
    }
    if (lockPasscode) {
        // Every member device reads the lock's passcode from here, as the phone application does.
        control.insert(QStringLiteral("lockPasscode"), *lockPasscode);
    }
    if (lockTimerSeconds) {
        control.insert(QStringLiteral("lockTimerSeconds"), *lockTimerSeconds);
    }
    settings.insert(QStringLiteral("control"), control);

    std::vector<ScheduleInterval> pushedBlocks = activeScheduleIntervals(blockIntervals());
    if (pushedBlocks.empty() && isFocusEnabled()) {
        pushedBlocks.push_back(focusOnlyMarker());
    }
    settings.insert(QStringLiteral("schedule"), QVariantMap{{QStringLiteral("blockIntervals"), intervalMaps(pushedBlocks)},
                                                            {QStringLiteral("breakIntervals"), intervalMaps(breakIntervals())}});

    QVariantMap focus;
    if (focusEnabledRaw) {
        focus.insert(QStringLiteral("enabled"), *focusEnabledRaw);
    }
    if (focusHoldsRaw) {
        focus.insert(QStringLiteral("holds"), *focusHoldsRaw);
    }
    if (!focus.isEmpty()) {
        settings.insert(QStringLiteral("focus"), focus);
    }
    return settings;
}

bool Kivo::apply(const KivoCloudRecord& record) {
    bool changed = false;
    if (!record.displayName.isEmpty()) {
        changed |= assign(name, record.displayName);
    }
    changed |= assign(cloudDocId, std::optional<QString>(record.id));
    if (record.locationType && !record.locationType->isEmpty()) {
        changed |= assign(locationTypeRaw, record.locationType);
    }
    // A status of 0 or less never clears the local streak.
    if (record.status && record.status->streakStartDate >= 1) {
        changed |= assign(streakStartDate, std::optional<qint64>(record.status->streakStartDate));
    }
    changed |= applyCloudFocusSession(record.focusSession);

    if (!record.settings) {
        return changed;
    }
    const auto payload = KivoSettingsPayload::fromSettingsMap(*record.settings);
    if (!payload) {
        return changed;
    }
    // Focus options apply whatever the version: the phone changes them without counting a settings write.
    changed |= applyFocusSection(*this, *payload);
    if (cloudSettingsVersion && *cloudSettingsVersion >= record.settingsVersion) {
        return changed;
    }
    cloudSettingsVersion = record.settingsVersion;
    applyVersionedSections(*this, *payload);
    return true;
}

bool Kivo::hasSameCloudSettings(const Kivo& other) const {
    return name == other.name && locationTypeRaw == other.locationTypeRaw &&
           documentvalue::equal(cloudSettings(), other.cloudSettings());
}

bool Kivo::applyCloudFocusSession(const std::optional<KivoFocusSession>& cloudSession) {
    std::optional<KivoFocusSession> incoming = cloudSession;
    // This computer's stop, not written yet, wins over the cloud's stale copy of the running session.
    if (pendingFocusStop && cloudSession && cloudSession->id == pendingFocusStop->id && !cloudSession->endedAt) {
        incoming = pendingFocusStop;
    }
    return assign(focusSession, incoming);
}

std::optional<KivoFocusSession> Kivo::stopFocusSession(const QString& sessionId, Date date,
                                                       const std::optional<KivoFocusSession>& held) {
    std::optional<KivoFocusSession> session = held ? held : focusSession;
    if (!session || session->id != sessionId || session->endedAt) {
        return std::nullopt;
    }
    const qint64 now = wholeSeconds(date);
    if (session->endsAt <= now) {
        return std::nullopt;
    }
    session->endedAt = now;
    focusSession = session;
    pendingFocusStop = session;
    return session;
}

QVariantMap KivoFocusSession::cloudFields() const {
    // The cloud map has the stored form's keys and types.
    return kivofields::documentFields(toJson());
}

std::optional<KivoFocusSession> KivoFocusSession::fromCloudFields(const std::optional<QVariantMap>& fields) {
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
