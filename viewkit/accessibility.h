#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace plumloft::viewkit {

using AccessibilityTraits = uint16_t;
namespace traits {
inline constexpr AccessibilityTraits none = 0, button = 1, header = 2, selected = 4, image = 8, staticText = 16, link = 32,
                                     isToggle = 64, searchField = 128, summary = 256, updatesFrequently = 512;
}

enum class AccessibilityChildBehavior : uint8_t { Contain, Combine, Ignore };

// What assistive technology (and tests) read from a view. Later modifiers add to earlier ones.
struct AccessibilityInfo {
    std::optional<QString> label{};
    std::optional<QString> value{};
    std::optional<QString> hint{};
    std::optional<QString> identifier{};
    AccessibilityTraits addTraits = traits::none;
    AccessibilityTraits removeTraits = traits::none;
    std::optional<bool> hidden{};
    std::optional<AccessibilityChildBehavior> children{};
};

}  // namespace plumloft::viewkit
