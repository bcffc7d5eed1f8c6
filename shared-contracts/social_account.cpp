#include "shared-contracts/social_account.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialAccount> SocialAccount::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    const QString id = reader.string(QStringLiteral("id"));
    const QString label = reader.string(QStringLiteral("label"));
    const std::optional<QString> storeID = reader.optionalString(QStringLiteral("storeID"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return SocialAccount(id, label, storeID);
}

OrderedJson SocialAccount::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("id"), id_).insert(QStringLiteral("label"), label_);
    json.insertOptional(QStringLiteral("storeID"), storeID_);
    return json;
}

bool operator==(const SocialAccount& a, const SocialAccount& b) {
    return canonicallyEqual(a.id_, b.id_) && canonicallyEqual(a.label_, b.label_) && canonicallyEqual(a.storeID_, b.storeID_);
}

}  // namespace plumloft
