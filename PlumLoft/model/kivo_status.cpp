#include "PlumLoft/model/kivo_status.h"

#include <QLocale>
#include <QTime>

#include "PlumLoft/model/kivo_schedule_text.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {

QString KivoMacStatus::title(Date now, const Calendar& calendar) const {
    switch (status) {
    case Case::outsideSchedule:
        return offScheduleStatusText(nextStart, now, calendar);
    case Case::disabled:
        return QStringLiteral("Off");
    case Case::onTemporaryBreak:
        return QStringLiteral("On break");
    case Case::blocking:
        return QStringLiteral("Apps are blocked");
    case Case::inRangeIdle:
    case Case::outOfRange:
        return QStringLiteral("Apps aren't blocked");
    case Case::updatingPosition:
        return QStringLiteral("Updating position...");
    case Case::noSignal:
        return QStringLiteral("Can't reach your kivo right now");
    }
    return {};
}

QString KivoMacStatus::title() const {
    return title(Clock::current().now(), Calendar::current());
}

QString title(KivoLockTimerOption option) {
    const int total = seconds(option);
    if (total == 60) {
        return QStringLiteral("1 minute");
    }
    if (total == 3600) {
        return QStringLiteral("1 hour");
    }
    if (total < 60) {
        return QStringLiteral("%1 seconds").arg(total);
    }
    if (total < 3600) {
        return QStringLiteral("%1 minutes").arg(total / 60);
    }
    return QStringLiteral("%1 hours").arg(total / 3600);
}

QString kivoSettingsLockMessage(const Kivo& kivo, bool bluetoothEnabled) {
    if (kivo.lockTypeRaw == QStringLiteral("passcode")) {
        return QStringLiteral("Settings are locked. Enter your passcode to unlock.");
    }
    if (kivo.lockTypeRaw == QStringLiteral("timer")) {
        return QStringLiteral("Settings are locked until the countdown timer ends.");
    }
    const bool outside = kivo.isOutsideMode();
    if (bluetoothEnabled) {
        return outside ? QStringLiteral("Settings are locked. Move inside the kivo to unlock.")
                       : QStringLiteral("Settings are locked. Move outside the kivo to unlock.");
    }
    return outside ? QStringLiteral("Settings are locked. Enable Bluetooth and move inside the kivo to unlock.")
                   : QStringLiteral("Settings are locked. Enable Bluetooth and move outside the kivo to unlock.");
}

QString kivoLockTypeName(const Kivo& kivo) {
    if (kivo.lockTypeRaw == QStringLiteral("passcode") || kivo.lockTypeRaw == QStringLiteral("timer")) {
        return *kivo.lockTypeRaw;
    }
    return QStringLiteral("kivo");
}

QVariantMap KivoFocusSession::activityPayload(const QString& title) const {
    const qint64 unblocks = unblocksAt.value_or(endsAt);
    const Calendar calendar = Calendar::current();
    const DateComponents local = calendar.components(Date::fromSecondsSince1970(static_cast<TimeInterval>(unblocks)));
    const QString time = QLocale().toString(QTime(local.hour, local.minute), QLocale::ShortFormat);
    QVariantMap payload{
        {QStringLiteral("version"), qint64(1)},
        {QStringLiteral("revision"), qint64(2)},
        {QStringLiteral("kind"), QStringLiteral("focus")},
        {QStringLiteral("phase"), QStringLiteral("running")},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), QStringLiteral("Apps are blocked until %1.").arg(time)},
        {QStringLiteral("scheduledAt"), static_cast<double>(startedAt)},
        {QStringLiteral("durationMinutes"), lengthMinutes},
        {QStringLiteral("expiresAt"), static_cast<double>(endsAt)},
    };
    if (unblocksAt) {
        // A rest-of-day session: its length is not what the user chose, so it is named instead.
        payload.remove(QStringLiteral("durationMinutes"));
        payload.insert(QStringLiteral("headline"), QStringLiteral("Rest of day"));
    }
    return payload;
}

}  // namespace plumloft
