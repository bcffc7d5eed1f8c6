#include "shared-core/geo_place.h"

#include <QStringList>

#include "platform/foundation/text.h"
#include "shared-core/number_text.h"

namespace plumloft {

std::optional<QString> GeoPlace::normalizedComponent(const QString& text) {
    const QString normalized = text::lowercased(text::trimmed(text));
    if (normalized.isEmpty() || normalized == QLatin1String("?")) {
        return std::nullopt;
    }
    return normalized;
}

GeoPlace::GeoPlace(const QString& country, const std::optional<QString>& region, const std::optional<QString>& city)
    : country_(normalizedComponent(country).value_or(QString())),
      region_(region ? normalizedComponent(*region) : std::nullopt),
      city_(city ? normalizedComponent(*city) : std::nullopt) {}

QString GeoPlaceRecord::encoded() const {
    QStringList parts;
    if (place) {
        parts << place->country() << place->region().value_or(QString()) << place->city().value_or(QString());
    } else {
        parts << QString() << QString() << QString();
    }
    parts << text::doubleDescription(resolvedAt);
    return parts.join(separator);
}

std::optional<GeoPlaceRecord> GeoPlaceRecord::fromEncoded(const QString& text) {
    const QStringList parts = text.split(separator);
    if (parts.size() != 4) {
        return std::nullopt;
    }
    const auto resolvedAt = number_text::parseDouble(parts[3]);
    if (!resolvedAt) {
        return std::nullopt;
    }
    GeoPlaceRecord record;
    record.resolvedAt = *resolvedAt;
    if (!parts[0].isEmpty()) {
        const auto optionalPart = [](const QString& part) {
            return part.isEmpty() ? std::nullopt : std::optional<QString>(part);
        };
        record.place = GeoPlace(parts[0], optionalPart(parts[1]), optionalPart(parts[2]));
    }
    return record;
}

}  // namespace plumloft
