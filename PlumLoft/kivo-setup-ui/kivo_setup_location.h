#pragma once

#include <QString>
#include <array>
#include <optional>

#include "shared-core/day_flags.h"

namespace plumloft {

// The kinds of place a Kivo is set up for; the raw value is kept in the Kivo's `locationTypeRaw`.
enum class KivoSetupLocation {
    scrollChair,
    bedroom,
    livingRoom,
    dinnerTable,
    workspace,
    bathroom,
    classroom,
    entireHome,
    car,
    custom
};

inline constexpr std::array<KivoSetupLocation, 10> kAllKivoSetupLocations = {
    KivoSetupLocation::scrollChair, KivoSetupLocation::bedroom,  KivoSetupLocation::livingRoom, KivoSetupLocation::dinnerTable,
    KivoSetupLocation::workspace,   KivoSetupLocation::bathroom, KivoSetupLocation::classroom,  KivoSetupLocation::entireHome,
    KivoSetupLocation::car,         KivoSetupLocation::custom};

// "scroll_chair", "bedroom", ...
QString rawValue(KivoSetupLocation location);
// The place of exactly this raw value (case and blanks count), else none.
std::optional<KivoSetupLocation> kivoSetupLocationFromRawValue(const QString& text);
// "Scroll chair", "Bed", "Living room", "Dining area", "Desk", "Bathroom", "Classroom", "Entire home", "Car", "Other".
QString displayName(KivoSetupLocation location);
// The picture of the place ("kivo_bedroom"); the scroll chair's spot card has its own, kKivoScrollChairSpotImage.
QString imageName(KivoSetupLocation location);
inline constexpr char kKivoScrollChairSpotImage[] = "kivo_scroll_chair_spot";

// The block window a place suggests: "9pm - 9am" over "Recommended for bedrooms".
struct RecommendedSchedule {
    int startMinute = 0;
    int endMinute = 0;
    DayFlags days;
    QString timeText;
    QString title;
};
std::optional<RecommendedSchedule> recommendedSchedule(std::optional<KivoSetupLocation> location);

}  // namespace plumloft
