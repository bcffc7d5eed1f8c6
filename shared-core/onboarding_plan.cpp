#include "shared-core/onboarding_plan.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<OnboardingPlan> OnboardingPlan::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingPlan plan;
    plan.settings = OnboardingSettings::read(reader);
    plan.features = reader.stringArray(QStringLiteral("features"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return plan;
}

OrderedJson OnboardingPlan::toJson() const {
    OrderedJson json = OrderedJson::object();
    settings.write(json);
    json.insert(QStringLiteral("features"), OrderedJson::stringArray(features));
    return json;
}

}  // namespace plumloft
