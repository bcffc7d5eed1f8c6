#include "shared-core/schedule_kind.h"

namespace plumloft {

QString rawValue(ScheduleKind kind) {
    switch (kind) {
    case ScheduleKind::limited:
        return QStringLiteral("limited");
    case ScheduleKind::strict:
        return QStringLiteral("strict");
    case ScheduleKind::breakTime:
        return QStringLiteral("breakTime");
    }
    return {};
}

std::optional<ScheduleKind> scheduleKindFromRawValue(const QString& text) {
    for (const ScheduleKind kind : kAllScheduleKinds) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace plumloft
