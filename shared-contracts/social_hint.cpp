#include "shared-contracts/social_hint.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialHint> SocialHint::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialHint hint;
    hint.id = reader.string(QStringLiteral("id"));
    hint.text = reader.string(QStringLiteral("text"));
    hint.pathPrefix = reader.optionalString(QStringLiteral("pathPrefix"));
    hint.maxImpressions = reader.int64(QStringLiteral("maxImpressions"), 3);
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return hint;
}

OrderedJson SocialHint::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("id"), id).insert(QStringLiteral("text"), text);
    json.insertOptional(QStringLiteral("pathPrefix"), pathPrefix);
    json.insert(QStringLiteral("maxImpressions"), maxImpressions);
    return json;
}

bool operator==(const SocialHint& a, const SocialHint& b) {
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.text, b.text) && canonicallyEqual(a.pathPrefix, b.pathPrefix) &&
           a.maxImpressions == b.maxImpressions;
}

}  // namespace plumloft
