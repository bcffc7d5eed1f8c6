#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// Where the user is, in the normalised form places are stored and compared in: trimmed and lower-cased.
class GeoPlace {
public:
    GeoPlace(const QString& country, const std::optional<QString>& region, const std::optional<QString>& city);

    // Trimmed of white space and line ends, lower-cased; nothing when that leaves "" or "?".
    static std::optional<QString> normalizedComponent(const QString& text);

    const QString& country() const { return country_; }  // "" when there is none
    const std::optional<QString>& region() const { return region_; }
    const std::optional<QString>& city() const { return city_; }
    friend bool operator==(const GeoPlace&, const GeoPlace&) = default;

private:
    QString country_;
    std::optional<QString> region_;
    std::optional<QString> city_;
};

// A place as resolved at some moment, with its compact text form "country|region|city|resolvedAt".
struct GeoPlaceRecord {
    static inline const QString separator = QStringLiteral("|");

    std::optional<GeoPlace> place;
    double resolvedAt = 0;

    // The parts are not escaped: a "|" inside a component makes the text unreadable.
    QString encoded() const;
    // Absent unless the text has exactly four parts and the last reads as a number. A first part that
    // normalises to nothing gives a place with an empty country; an empty first part gives no place.
    static std::optional<GeoPlaceRecord> fromEncoded(const QString& text);
    friend bool operator==(const GeoPlaceRecord&, const GeoPlaceRecord&) = default;
};

}  // namespace plumloft
