#include "shared-core/onboarding_plan.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<OnboardingPlan> OnboardingPlan::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingPlan plan;
    plan.dailyMinutes = reader.optionalInt64(QStringLiteral("dailyMinutes"));
    plan.sessionMinutes = reader.optionalInt64(QStringLiteral("sessionMinutes"));
    plan.pauseSeconds = reader.optionalInt64(QStringLiteral("pauseSeconds"));
    plan.strictBlockAfterLimit = reader.optionalBoolean(QStringLiteral("strictBlockAfterLimit"));
    plan.noDailyLimit = reader.optionalBoolean(QStringLiteral("noDailyLimit"));
    plan.commitmentLabel = reader.string(QStringLiteral("commitmentLabel"));
    plan.features = reader.stringArray(QStringLiteral("features"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return plan;
}

OrderedJson OnboardingPlan::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insertOptional(QStringLiteral("dailyMinutes"), dailyMinutes);
    json.insertOptional(QStringLiteral("sessionMinutes"), sessionMinutes);
    json.insertOptional(QStringLiteral("pauseSeconds"), pauseSeconds);
    json.insertOptional(QStringLiteral("strictBlockAfterLimit"), strictBlockAfterLimit);
    json.insertOptional(QStringLiteral("noDailyLimit"), noDailyLimit);
    json.insert(QStringLiteral("commitmentLabel"), commitmentLabel)
        .insert(QStringLiteral("features"), OrderedJson::stringArray(features));
    return json;
}

}  // namespace plumloft
