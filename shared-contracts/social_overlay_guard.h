#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// A guard against a full-screen overlay that pages vertically through content (a short-video viewer opened
// over a feed). The overlay-guard page script acts only on guards in lock mode with a marker.
struct SocialOverlayGuard {
    static inline const QString lockMode = QStringLiteral("lock");

    QString marker;              // CSS selector of the element that marks the overlay
    QString mode = lockMode;     // "lock" locks the overlay's vertically paging container
    bool returnOnSwipe = false;  // a vertical swipe on the locked pager goes back to the page beneath
    QString returnPathPrefix;    // empty: on every page
    QString returnMessage;       // empty: nothing shown while going back

    static std::optional<SocialOverlayGuard> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialOverlayGuard& a, const SocialOverlayGuard& b);
};

}  // namespace plumloft
