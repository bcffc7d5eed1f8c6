#pragma once

#include <QString>
#include <array>
#include <optional>

namespace plumloft {

// What a time window does: `limited` and `strict` windows make their group active while they run (a strict
// one also keeps it blocking through unlocks); a `breakTime` window switches the group off while it runs.
enum class ScheduleKind {
    limited,
    strict,
    breakTime,
};

inline constexpr std::array<ScheduleKind, 3> kAllScheduleKinds = {ScheduleKind::limited, ScheduleKind::strict,
                                                                  ScheduleKind::breakTime};

// "limited", "strict", "breakTime": the stored text and the kind's identity.
QString rawValue(ScheduleKind kind);
// The kind whose raw value equals `text` exactly (case matters), else absent.
std::optional<ScheduleKind> scheduleKindFromRawValue(const QString& text);

}  // namespace plumloft
