#pragma once

#include <QString>
#include <vector>

#include "shared-contracts/onboarding_recommender_config.h"
#include "shared-core/onboarding_plan.h"

namespace plumloft::OnboardingPlanResolver {

// Every question of the map must have been answered with at least one of the options listed for it; an
// empty map holds for any answers. Ids compare as Unicode text, letter case included.
bool matches(const OnboardingConditionMap& conditions, const OnboardingAnswers& answers);
bool isVisible(const OnboardingQuestion& question, const OnboardingAnswers& answers);
// The first settings rule that holds gives all the settings; every feature rule that holds adds its feature
// once, at its first place. The list is not padded: see padFeatures.
OnboardingPlan resolve(const OnboardingAnswers& answers, const OnboardingRecommenderConfig& config);
// Appends fallback ids not yet listed until the list has `minimum` entries (or the fallback runs out).
std::vector<QString> padFeatures(const std::vector<QString>& features, qint64 minimum, const std::vector<QString>& fallback);

}  // namespace plumloft::OnboardingPlanResolver
