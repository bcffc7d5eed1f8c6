#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/kivo_schedule_text.h"
#include "PlumLoft/model/kivo_status.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/calendar.h"

namespace plumloft {

namespace {

const QString kActive = QStringLiteral("Active");
const QString kOnBreak = QStringLiteral("On break");

}  // namespace

KivoChipDisplay kivoStatusChip(const KivoMacStatus& status, const Kivo& kivo, bool bluetoothEnabled,
                               BluetoothAuthorization authorization, Date now, const Calendar& calendar) {
    using Case = KivoMacStatus::Case;
    switch (status.status) {
    case Case::outsideSchedule:
        return {status.nextStart ? relativeDayTimeText(*status.nextStart, now, kActive, calendar) : kOnBreak,
                DSColor::fgSecondary()};
    case Case::disabled:
        return {QStringLiteral("Disabled"), DSColor::fgSecondary()};
    case Case::onTemporaryBreak:
        if (!kivo.disabledUntil) {
            return {kOnBreak, DSColor::fgSecondary()};
        }
        return {relativeDayTimeText(Date::fromSecondsSince1970(static_cast<TimeInterval>(*kivo.disabledUntil)), now, kActive,
                                    calendar),
                DSColor::fgSecondary()};
    case Case::blocking:
        if (const auto session = kivo.focusOnlySession(now, calendar)) {
            return {focusUntilText(*session, calendar), DSColor::fgWarning()};
        }
        return {QStringLiteral("Blocking"), DSColor::fgWarning()};
    case Case::inRangeIdle:
        return {QStringLiteral("Inside kivo"), DSColor::fgSecondary()};
    case Case::outOfRange:
        return {QStringLiteral("Outside kivo"), DSColor::fgSecondary()};
    case Case::updatingPosition:
    case Case::noSignal:
        if (bluetoothEnabled) {
            return {QStringLiteral("Connecting…"), DSColor::fgAccent()};
        }
        if (authorization == BluetoothAuthorization::allowedAlways) {
            return {QStringLiteral("Bluetooth disabled"), DSColor::fgSecondary()};
        }
        return {QStringLiteral("No Bluetooth access"), DSColor::fgSecondary()};
    }
    return {};
}

bool kivoShowsSyncing(const Kivo& kivo, const std::set<QString>& busyKivoIds, const std::set<QString>& pendingSyncIds,
                      const std::map<QString, std::vector<KivoMemberDisplay>>& membersByKivo) {
    if (busyKivoIds.count(kivo.id) == 0 && pendingSyncIds.count(kivo.id) == 0) {
        return false;
    }
    const auto members = membersByKivo.find(kivo.id);
    return members != membersByKivo.end() && members->second.size() > 1;
}

bool kivoShowsSyncing(const KivoCloudService& cloud, const Kivo& kivo) {
    return kivoShowsSyncing(kivo, cloud.busyKivoIds.get(), cloud.pendingSyncIds.get(), cloud.membersByKivo.get());
}

}  // namespace plumloft
