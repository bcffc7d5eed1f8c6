#include "PlumLoft/model/time_window_presets.h"

#include <algorithm>

#include "platform/foundation/text.h"

namespace plumloft {

const std::vector<ScheduleInterval>& timeWindowPresets() {
    static const std::vector<ScheduleInterval> presets = {
        {QStringLiteral("always"), 0, 1440, DayFlags::everyDay, QStringLiteral("All Day"), QStringLiteral("infinity"),
         std::nullopt},
        {QStringLiteral("work day"), 540, 1020, DayFlags::weekdays, QStringLiteral("Work Day"), QStringLiteral("briefcase"),
         std::nullopt},
        {QStringLiteral("bedtime"), 1320, 420, DayFlags::everyDay, QStringLiteral("Bedtime"), QStringLiteral("moon.stars"),
         std::nullopt},
        {QStringLiteral("lunch"), 720, 780, DayFlags::everyDay, QStringLiteral("Lunch"), QStringLiteral("fork.knife"),
         std::nullopt},
    };
    return presets;
}

std::optional<ScheduleInterval> timeWindowPresetMatching(const ScheduleInterval& interval) {
    for (const ScheduleInterval& preset : timeWindowPresets()) {
        const bool sameSpan = (preset.startMinute == interval.startMinute && preset.endMinute == interval.endMinute) ||
                              (preset.isAllDay() && interval.isAllDay());
        if (sameSpan && preset.days == interval.days) {
            return preset;
        }
    }
    return std::nullopt;
}

bool isTimeWindowPresetLabel(const QString& label) {
    const QString lowered = text::lowercased(label);
    return std::any_of(timeWindowPresets().begin(), timeWindowPresets().end(),
                       [&](const ScheduleInterval& preset) { return text::lowercased(preset.label) == lowered; });
}

ScheduleInterval relabelTimeWindowInterval(const ScheduleInterval& interval) {
    if (const auto preset = timeWindowPresetMatching(interval)) {
        if (preset->label == interval.label) {
            return interval;
        }
        return interval.copy(std::nullopt, preset->label, std::make_optional(preset->iconName));
    }
    if (isTimeWindowPresetLabel(interval.label)) {
        return interval.copy(std::nullopt, QStringLiteral("Custom"),
                             std::make_optional(std::optional<QString>(QStringLiteral("clock"))));
    }
    return interval;
}

}  // namespace plumloft
