#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// A tip for one site, shown at most `maxImpressions` times.
struct SocialHint {
    QString id;
    QString text;
    std::optional<QString> pathPrefix;  // absent: the hint belongs to every page
    qint64 maxImpressions = 3;

    static std::optional<SocialHint> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialHint& a, const SocialHint& b);
};

}  // namespace plumloft
