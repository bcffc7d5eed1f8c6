#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// One rewrite rule: every match of the pattern `from` is replaced by the template `to`.
struct SocialURLRewrite {
    QString from;
    QString to;

    static std::optional<SocialURLRewrite> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialURLRewrite& a, const SocialURLRewrite& b);
};

}  // namespace plumloft
