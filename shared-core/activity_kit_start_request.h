#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// What a server needs to start a live activity on a device by a push-to-start push.
struct ActivityKitStartRequest {
    static inline const QString systemAttributesType = QStringLiteral("PlumLoftActivityAttributes");

    QString pushToStartToken;
    QString bundleId;
    QString attributesType;
    QJsonObject activityAttributes;
    QJsonObject contentState;
    std::optional<QString> alertTitle;
    std::optional<QString> alertBody;
    std::optional<qint64> relevanceScore;
    std::optional<double> staleDate;

    // The request body; absent fields are left out, never null. Its serialisation fails rather than write a
    // stale date that JSON cannot hold.
    OrderedJson jsonObject() const;
};

}  // namespace plumloft
