#include "shared-core/day_flags.h"

#include "platform/foundation/json.h"

namespace plumloft {

DayFlags DayFlags::fromBools(const std::vector<bool>& bools) {
    uint8_t raw = 0;
    for (size_t i = 0; i < bools.size() && i < 8; ++i) {
        if (bools[i]) {
            raw |= static_cast<uint8_t>(1u << i);
        }
    }
    return DayFlags(raw);
}

std::vector<bool> DayFlags::bools() const {
    std::vector<bool> result(7, false);
    for (int i = 0; i < 7; ++i) {
        result[i] = containsIndex(i);
    }
    return result;
}

std::optional<DayFlags> DayFlags::fromJson(const QJsonValue& value, QString* error) {
    const auto number = json::toInt64(value);
    if (!number || *number < 0 || *number > 255) {
        if (error) {
            *error = QStringLiteral("a day set must be a whole number from 0 to 255");
        }
        return std::nullopt;
    }
    return DayFlags(static_cast<uint8_t>(*number));
}

}  // namespace plumloft
