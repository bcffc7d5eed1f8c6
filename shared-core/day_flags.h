#pragma once

#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace plumloft {

// A set of weekdays in one byte: bit n stands for the calendar weekday n + 1 (1 = Sunday ... 7 = Saturday),
// so Sunday is bit 0 and Saturday bit 6. Bit 7 names no day and no query looks at it, but it is kept so that
// a stored byte reads back unchanged.
class DayFlags {
public:
    static const DayFlags sunday;
    static const DayFlags monday;
    static const DayFlags tuesday;
    static const DayFlags wednesday;
    static const DayFlags thursday;
    static const DayFlags friday;
    static const DayFlags saturday;
    static const DayFlags everyDay;
    static const DayFlags weekdays;

    constexpr DayFlags() = default;
    constexpr explicit DayFlags(uint8_t rawValue) : rawValue_(rawValue) {}
    constexpr DayFlags(std::initializer_list<DayFlags> members) {
        for (const DayFlags member : members) {
            rawValue_ |= member.rawValue_;
        }
    }
    // Flags indexed Sunday first: bit i is set for every true flag at an index below 8; later flags are
    // ignored and missing ones count as false.
    static DayFlags fromBools(const std::vector<bool>& bools);

    constexpr uint8_t rawValue() const { return rawValue_; }
    constexpr bool isEmpty() const { return rawValue_ == 0; }

    // True when `weekday` lies in 1...7 and its day is in the set; any other number is never contained.
    constexpr bool contains(int weekday) const {
        return weekday >= 1 && weekday <= 7 && (rawValue_ & (1u << (weekday - 1))) != 0;
    }
    // True when every day of `members` is in the set.
    constexpr bool contains(DayFlags members) const { return (rawValue_ & members.rawValue_) == members.rawValue_; }
    // Whether the day with bit index `index` (0 = Sunday) is in the set.
    constexpr bool containsIndex(int index) const { return index >= 0 && index < 8 && (rawValue_ & (1u << index)) != 0; }

    constexpr void insert(DayFlags members) { rawValue_ |= members.rawValue_; }
    constexpr void remove(DayFlags members) { rawValue_ &= static_cast<uint8_t>(~members.rawValue_); }
    constexpr DayFlags unite(DayFlags other) const { return DayFlags(rawValue_ | other.rawValue_); }
    constexpr DayFlags intersection(DayFlags other) const { return DayFlags(rawValue_ & other.rawValue_); }
    constexpr DayFlags operator|(DayFlags other) const { return unite(other); }
    constexpr DayFlags operator&(DayFlags other) const { return intersection(other); }

    // The seven flags Sunday first, as the legacy schedule stores its days.
    std::vector<bool> bools() const;

    // The stored form: the raw byte as a bare number.
    QJsonValue toJson() const { return QJsonValue(static_cast<int>(rawValue_)); }
    // A whole number in 0...255; anything else is an error.
    static std::optional<DayFlags> fromJson(const QJsonValue& value, QString* error = nullptr);

    constexpr bool operator==(const DayFlags&) const = default;

private:
    uint8_t rawValue_ = 0;
};

inline constexpr DayFlags DayFlags::sunday{uint8_t{1}};
inline constexpr DayFlags DayFlags::monday{uint8_t{2}};
inline constexpr DayFlags DayFlags::tuesday{uint8_t{4}};
inline constexpr DayFlags DayFlags::wednesday{uint8_t{8}};
inline constexpr DayFlags DayFlags::thursday{uint8_t{16}};
inline constexpr DayFlags DayFlags::friday{uint8_t{32}};
inline constexpr DayFlags DayFlags::saturday{uint8_t{64}};
inline constexpr DayFlags DayFlags::everyDay{uint8_t{127}};
inline constexpr DayFlags DayFlags::weekdays{uint8_t{62}};

}  // namespace plumloft

template <>
struct std::hash<plumloft::DayFlags> {
    size_t operator()(plumloft::DayFlags flags) const noexcept { return flags.rawValue(); }
};
