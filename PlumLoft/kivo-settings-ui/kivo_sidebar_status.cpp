#include "PlumLoft/kivo-settings-ui/kivo_sidebar_status.h"

#include "PlumLoft/model/kivo_schedule_text.h"
#include "platform/foundation/calendar.h"

namespace plumloft {

std::optional<QString> kivoSidebarMeta(const KivoMacStatus& status, const Kivo& kivo, Date now, const Calendar& calendar) {
    switch (status.status) {
    case KivoMacStatus::Case::outsideSchedule:
        return offScheduleStatusText(status.nextStart, now, calendar);
    case KivoMacStatus::Case::disabled:
        return QStringLiteral("Disabled");
    case KivoMacStatus::Case::onTemporaryBreak:
        return relativeDayTimeText(Date::fromSecondsSince1970(double(kivo.disabledUntil.value_or(0))), now,
                                   QStringLiteral("Active"), calendar);
    case KivoMacStatus::Case::blocking:
        if (const auto focus = kivo.focusOnlySession(now, calendar)) {
            return focusUntilText(*focus, calendar);
        }
        return QStringLiteral("Blocking");
    case KivoMacStatus::Case::inRangeIdle:
        return QStringLiteral("Inside");
    case KivoMacStatus::Case::outOfRange:
        return QStringLiteral("Outside");
    case KivoMacStatus::Case::updatingPosition:
    case KivoMacStatus::Case::noSignal:
        break;
    }
    return std::nullopt;
}

}  // namespace plumloft
