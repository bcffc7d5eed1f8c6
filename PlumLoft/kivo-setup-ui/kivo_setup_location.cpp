#include "PlumLoft/kivo-setup-ui/kivo_setup_location.h"

namespace plumloft {

namespace {

struct LocationRow {
    KivoSetupLocation location;
    const char* raw;
    const char* name;
    const char* image;
};

constexpr LocationRow kLocations[] = {
    {KivoSetupLocation::scrollChair, "scroll_chair", "Scroll chair", "kivo_scroll_chair"},
    {KivoSetupLocation::bedroom, "bedroom", "Bed", "kivo_bedroom"},
    {KivoSetupLocation::livingRoom, "living_room", "Living room", "kivo_living_room"},
    {KivoSetupLocation::dinnerTable, "dinner_table", "Dining area", "kivo_dinner_table"},
    {KivoSetupLocation::workspace, "workspace", "Desk", "kivo_workspace"},
    {KivoSetupLocation::bathroom, "bathroom", "Bathroom", "kivo_bathroom"},
    {KivoSetupLocation::classroom, "classroom", "Classroom", "kivo_classroom"},
    {KivoSetupLocation::entireHome, "entire_home", "Entire home", "kivo_entire_home"},
    {KivoSetupLocation::car, "car", "Car", "kivo_car"},
    {KivoSetupLocation::custom, "custom", "Other", "kivo_custom_location"},
};

const LocationRow& rowOf(KivoSetupLocation location) {
    return kLocations[static_cast<int>(location)];
}

}  // namespace

QString rawValue(KivoSetupLocation location) {
    return QString::fromLatin1(rowOf(location).raw);
}

std::optional<KivoSetupLocation> kivoSetupLocationFromRawValue(const QString& text) {
    for (const LocationRow& row : kLocations) {
        if (text == QLatin1String(row.raw)) {
            return row.location;
        }
    }
    return std::nullopt;
}

QString displayName(KivoSetupLocation location) {
    return QString::fromLatin1(rowOf(location).name);
}

QString imageName(KivoSetupLocation location) {
    return QString::fromLatin1(rowOf(location).image);
}

std::optional<RecommendedSchedule> recommendedSchedule(std::optional<KivoSetupLocation> location) {
    if (!location) {
        return std::nullopt;
    }
    switch (*location) {
    case KivoSetupLocation::bedroom:
        return RecommendedSchedule{1260, 540, DayFlags::everyDay, QStringLiteral("9pm - 9am"),
                                   QStringLiteral("Recommended for bedrooms")};
    case KivoSetupLocation::livingRoom:
        return RecommendedSchedule{1080, 1320, DayFlags::everyDay, QStringLiteral("6pm - 10pm"),
                                   QStringLiteral("Recommended for family time")};
    case KivoSetupLocation::dinnerTable:
        return RecommendedSchedule{1080, 1260, DayFlags::everyDay, QStringLiteral("6pm - 9pm"),
                                   QStringLiteral("Recommended for dinner time")};
    case KivoSetupLocation::workspace:
        return RecommendedSchedule{540, 1020, DayFlags::weekdays, QStringLiteral("9am - 5pm"),
                                   QStringLiteral("Recommended for workspaces")};
    case KivoSetupLocation::classroom:
        return RecommendedSchedule{480, 900, DayFlags::weekdays, QStringLiteral("8am - 3pm"),
                                   QStringLiteral("Recommended for classrooms")};
    case KivoSetupLocation::entireHome:
        return RecommendedSchedule{1320, 480, DayFlags::everyDay, QStringLiteral("10pm - 8am"),
                                   QStringLiteral("Recommended for evenings")};
    case KivoSetupLocation::scrollChair:
    case KivoSetupLocation::bathroom:
    case KivoSetupLocation::car:
    case KivoSetupLocation::custom:
        break;
    }
    return std::nullopt;
}

}  // namespace plumloft
