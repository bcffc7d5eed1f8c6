#include "shared-contracts/social_difficulty_level.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialDifficultyLevel> SocialDifficultyLevel::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialDifficultyLevel level;
    level.id = reader.string(QStringLiteral("id"));
    level.label = reader.string(QStringLiteral("label"));
    level.description = reader.string(QStringLiteral("description"));
    level.featureIDs = reader.stringArray(QStringLiteral("featureIDs"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return level;
}

OrderedJson SocialDifficultyLevel::toJson() const {
    return OrderedJson::object()
        .insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("label"), label)
        .insert(QStringLiteral("description"), description)
        .insert(QStringLiteral("featureIDs"), OrderedJson::stringArray(featureIDs));
}

bool operator==(const SocialDifficultyLevel& a, const SocialDifficultyLevel& b) {
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.label, b.label) && canonicallyEqual(a.description, b.description) &&
           canonicallyEqual(a.featureIDs, b.featureIDs);
}

}  // namespace plumloft
