#include "PlumLoft/kivo-setup-ui/kivo_block_status_display.h"

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "shared-core/clock_time_display.h"

namespace plumloft {

namespace {

// Nothing will start a switched-off Kivo or one on a break without an end: it is not going to block.
bool isOffWithoutEnd(const KivoMacStatus& status, const Kivo& kivo) {
    switch (status.status) {
    case KivoMacStatus::Case::disabled:
        return true;
    case KivoMacStatus::Case::onTemporaryBreak:
        return !kivo.disabledUntil.has_value();
    case KivoMacStatus::Case::outsideSchedule:
        return !status.nextStart.has_value();
    default:
        return false;
    }
}

}  // namespace

std::optional<QString> KivoBlockStatusDisplay::scheduleWindowText(const Kivo& kivo) {
    const auto intervals = kivo.blockIntervals();
    if (intervals.empty()) {
        return std::nullopt;
    }
    const ScheduleInterval& first = intervals.front();
    if (first.startMinute == 0 && first.endMinute >= 1439) {
        return std::nullopt;
    }
    return ClockTimeDisplay::rangeText(first.startMinute, first.endMinute, ClockTimeDisplay::TwelveHourStyle::compactLowercase,
                                       QStringLiteral(" \u2013 "));
}

KivoBlockStatusDisplay KivoBlockStatusDisplay::make(const Kivo& kivo, const KivoPresenceFacts& facts, Date now,
                                                    const Calendar& calendar) {
    using Case = KivoMacStatus::Case;
    const bool noPosition = facts.status.status == Case::noSignal || facts.status.status == Case::updatingPosition;
    if (facts.bluetoothEnabled && noPosition) {
        return {QStringLiteral("Connecting…"), DSColor::fgQuaternary(), false, QString(), std::nullopt, true};
    }
    KivoBlockStatusDisplay display;
    const bool nearby = facts.distance && facts.withinBoundary;
    const bool wouldBlock = kivo.shouldBlock(facts.isInRange, nearby);
    if (facts.status.status == Case::blocking) {
        display.title = QStringLiteral("Blocking apps");
        display.color = DSColor::fgWarning();
    } else if (kivo.isBlockingActive(now, calendar) || !wouldBlock || isOffWithoutEnd(facts.status, kivo)) {
        display.title = QStringLiteral("Not blocking apps");
        display.color = DSColor::fgQuaternary();
    } else {
        display.title = QStringLiteral("Will block apps");
        display.color = DSColor::fgAccent();
        display.scheduleText = scheduleWindowText(kivo);
    }
    if (!facts.bluetoothEnabled) {
        display.positionText = facts.authorization == BluetoothAuthorization::allowedAlways
                                   ? QStringLiteral("Bluetooth disabled")
                                   : QStringLiteral("No Bluetooth access");
    } else if (facts.isUpdatingPosition) {
        display.positionText = QStringLiteral("Updating position...");
    } else if (!facts.distance) {
        display.positionText.clear();
    } else if (kivo.isOutsideMode() && kivo.awayScopeRaw == QStringLiteral("nearby")) {
        display.positionText = facts.isInRange ? QStringLiteral("Inside inner kivo")
                               : nearby        ? QStringLiteral("Inside outer kivo")
                                               : QStringLiteral("Outside kivo");
    } else {
        display.positionText = facts.isInRange ? QStringLiteral("You're inside kivo") : QStringLiteral("You're outside kivo");
    }
    display.isBlocking = facts.status.status == Case::blocking;
    display.isMoving = facts.bluetoothEnabled && facts.isUpdatingPosition;
    return display;
}

}  // namespace plumloft
