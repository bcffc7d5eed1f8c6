#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace plumloft {

// The design icon set (PlumLoft/ui-kit/design_tokens.h).
enum class DSIcon : uint8_t;

// The three looks of a daily-goal chip: accent (fgAccentSoft on bgAccentInverse), warning (fgWarning on
// bgWarningInverse) and muted (fgTertiary on bgTertiary).
enum class DailyGoalChipStyle { accent, warning, muted };

// What one chip shows: its text verbatim, its look and an optional icon before the text.
struct DailyGoalChipContent {
    QString text;
    DailyGoalChipStyle style = DailyGoalChipStyle::muted;
    std::optional<DSIcon> glyph;

    bool operator==(const DailyGoalChipContent&) const = default;
};

}  // namespace plumloft
