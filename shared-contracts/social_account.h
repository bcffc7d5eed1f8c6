#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// One account slot of the in-app social browser. Only the label may change after creation (renaming).
class SocialAccount {
public:
    SocialAccount(QString id, QString label, std::optional<QString> storeID)
        : id_(std::move(id)), label_(std::move(label)), storeID_(std::move(storeID)) {}

    const QString& id() const { return id_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label) { label_ = label; }
    // Absent for a slot that uses the default store of site data.
    const std::optional<QString>& storeID() const { return storeID_; }
    bool usesDefaultStore() const { return !storeID_.has_value(); }

    static std::optional<SocialAccount> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialAccount& a, const SocialAccount& b);

private:
    QString id_;
    QString label_;
    std::optional<QString> storeID_;
};

}  // namespace plumloft
