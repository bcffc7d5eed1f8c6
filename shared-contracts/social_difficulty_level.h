#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// A ready-made selection of a pack's features.
struct SocialDifficultyLevel {
    QString id;
    QString label;
    QString description;
    std::vector<QString> featureIDs;

    static std::optional<SocialDifficultyLevel> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialDifficultyLevel& a, const SocialDifficultyLevel& b);
};

}  // namespace plumloft
