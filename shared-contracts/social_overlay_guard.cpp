#include "shared-contracts/social_overlay_guard.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialOverlayGuard> SocialOverlayGuard::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialOverlayGuard guard;
    guard.marker = reader.string(QStringLiteral("marker"));
    guard.mode = reader.string(QStringLiteral("mode"), lockMode);
    guard.returnOnSwipe = reader.boolean(QStringLiteral("returnOnSwipe"));
    guard.returnPathPrefix = reader.string(QStringLiteral("returnPathPrefix"));
    guard.returnMessage = reader.string(QStringLiteral("returnMessage"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return guard;
}

OrderedJson SocialOverlayGuard::toJson() const {
    return OrderedJson::object()
        .insert(QStringLiteral("marker"), marker)
        .insert(QStringLiteral("mode"), mode)
        .insert(QStringLiteral("returnOnSwipe"), returnOnSwipe)
        .insert(QStringLiteral("returnPathPrefix"), returnPathPrefix)
        .insert(QStringLiteral("returnMessage"), returnMessage);
}

bool operator==(const SocialOverlayGuard& a, const SocialOverlayGuard& b) {
    return canonicallyEqual(a.marker, b.marker) && canonicallyEqual(a.mode, b.mode) && a.returnOnSwipe == b.returnOnSwipe &&
           canonicallyEqual(a.returnPathPrefix, b.returnPathPrefix) && canonicallyEqual(a.returnMessage, b.returnMessage);
}

}  // namespace plumloft
