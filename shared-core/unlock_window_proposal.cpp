#include "shared-core/unlock_window_proposal.h"

#include "platform/foundation/uuid.h"

namespace plumloft {

QString rawValue(UnlockWindowSource source) {
    return source == UnlockWindowSource::inherited ? QStringLiteral("inherited") : QStringLiteral("standard");
}

std::optional<UnlockWindowSource> unlockWindowSourceFromRawValue(const QString& text) {
    for (const auto source : {UnlockWindowSource::inherited, UnlockWindowSource::standard}) {
        if (rawValue(source) == text) {
            return source;
        }
    }
    return std::nullopt;
}

ScheduleInterval UnlockWindowProposal::interval() const {
    return ScheduleInterval{uuidString(makeUuid()),   startMinute,  endMinute,   days,
                            QStringLiteral("Unlock"), std::nullopt, std::nullopt};
}

}  // namespace plumloft
