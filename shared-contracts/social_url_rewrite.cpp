#include "shared-contracts/social_url_rewrite.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialURLRewrite> SocialURLRewrite::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialURLRewrite rewrite;
    rewrite.from = reader.string(QStringLiteral("from"));
    rewrite.to = reader.string(QStringLiteral("to"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return rewrite;
}

OrderedJson SocialURLRewrite::toJson() const {
    return OrderedJson::object().insert(QStringLiteral("from"), from).insert(QStringLiteral("to"), to);
}

bool operator==(const SocialURLRewrite& a, const SocialURLRewrite& b) {
    return canonicallyEqual(a.from, b.from) && canonicallyEqual(a.to, b.to);
}

}  // namespace plumloft
