#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace plumloft {

// One slot of the opens gauge.
enum class OpenSlot { available, half, used };
QString rawValue(OpenSlot slot);
std::optional<OpenSlot> openSlotFromRawValue(const QString& text);
const std::vector<OpenSlot>& allOpenSlots();
// ● ◐ ○
QString symbol(OpenSlot slot);

// The day's opens against the opens goal, drawn as a row of slots, available ones first.
struct OpensGauge {
    static constexpr qint64 maxGoal = 100;
    static constexpr size_t maxVisibleSlots = 10;

    qint64 goal = 0;
    double used = 0;              // at least 0, rounded to the nearest half
    double over = 0;              // how far used exceeds the goal; 0 for a goal outside 1...100
    std::vector<OpenSlot> slots;  // one per open of the goal; empty when not drawn

    static OpensGauge make(qint64 goal, double used);
    static std::vector<OpenSlot> visibleSlots(const std::vector<OpenSlot>& slots);
    static std::vector<QString> symbols(const std::vector<OpenSlot>& slots);
    friend bool operator==(const OpensGauge&, const OpensGauge&) = default;
};

}  // namespace plumloft
