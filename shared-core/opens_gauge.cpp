#include "shared-core/opens_gauge.h"

#include <cmath>

namespace plumloft {

QString rawValue(OpenSlot slot) {
    switch (slot) {
    case OpenSlot::available:
        return QStringLiteral("available");
    case OpenSlot::half:
        return QStringLiteral("half");
    case OpenSlot::used:
        return QStringLiteral("used");
    }
    return QString();
}

std::optional<OpenSlot> openSlotFromRawValue(const QString& text) {
    for (const OpenSlot slot : allOpenSlots()) {
        if (rawValue(slot) == text) {
            return slot;
        }
    }
    return std::nullopt;
}

const std::vector<OpenSlot>& allOpenSlots() {
    static const std::vector<OpenSlot> slots = {OpenSlot::available, OpenSlot::half, OpenSlot::used};
    return slots;
}

QString symbol(OpenSlot slot) {
    switch (slot) {
    case OpenSlot::available:
        return QString(QChar(0x25CF));
    case OpenSlot::half:
        return QString(QChar(0x25D0));
    case OpenSlot::used:
        return QString(QChar(0x25CB));
    }
    return QString();
}

OpensGauge OpensGauge::make(qint64 goal, double used) {
    // A value that is not a number stays so: such a gauge draws nothing.
    double u = used > 0 || std::isnan(used) ? used : 0;
    u = std::round(u * 2) / 2;  // halves away from zero
    if (goal < 1 || goal > maxGoal) {
        return {goal, u, 0, {}};
    }
    const double over = u - static_cast<double>(goal) >= 0 ? u - static_cast<double>(goal) : 0;
    if (u > static_cast<double>(goal) || std::isnan(u)) {
        return {goal, u, over, {}};
    }
    const auto full = static_cast<qint64>(std::floor(u));
    const bool half = u - static_cast<double>(full) >= 0.5;
    std::vector<OpenSlot> slots(static_cast<size_t>(goal - full - (half ? 1 : 0)), OpenSlot::available);
    if (half) {
        slots.push_back(OpenSlot::half);
    }
    slots.insert(slots.end(), static_cast<size_t>(full), OpenSlot::used);
    return {goal, u, over, slots};
}

std::vector<OpenSlot> OpensGauge::visibleSlots(const std::vector<OpenSlot>& slots) {
    if (slots.size() <= maxVisibleSlots) {
        return slots;
    }
    return std::vector<OpenSlot>(slots.begin(), slots.begin() + static_cast<long>(maxVisibleSlots));
}

std::vector<QString> OpensGauge::symbols(const std::vector<OpenSlot>& slots) {
    std::vector<QString> out;
    for (const OpenSlot slot : slots) {
        out.push_back(symbol(slot));
    }
    return out;
}

}  // namespace plumloft
