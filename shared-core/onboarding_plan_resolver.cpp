#include "shared-core/onboarding_plan_resolver.h"

#include <algorithm>
#include <set>

#include "shared-contracts/canonical_text.h"

namespace plumloft::OnboardingPlanResolver {
namespace {

bool containsText(const std::vector<QString>& list, const QString& text) {
    return std::any_of(list.begin(), list.end(), [&](const QString& entry) { return canonicallyEqual(entry, text); });
}

const std::vector<QString>* choicesFor(const OnboardingAnswers& answers, const QString& question) {
    if (const auto exact = answers.selections.find(question); exact != answers.selections.end()) {
        return &exact->second;
    }
    for (const auto& [id, chosen] : answers.selections) {
        if (canonicallyEqual(id, question)) {
            return &chosen;
        }
    }
    return nullptr;
}

}  // namespace

bool matches(const OnboardingConditionMap& conditions, const OnboardingAnswers& answers) {
    for (const auto& [question, options] : conditions) {
        const std::vector<QString>* chosen = choicesFor(answers, question);
        if (!chosen) {
            return false;
        }
        const bool any =
            std::any_of(options.begin(), options.end(), [&](const QString& option) { return containsText(*chosen, option); });
        if (!any) {
            return false;
        }
    }
    return true;
}

bool isVisible(const OnboardingQuestion& question, const OnboardingAnswers& answers) {
    return matches(question.showWhen, answers);
}

OnboardingPlan resolve(const OnboardingAnswers& answers, const OnboardingRecommenderConfig& config) {
    OnboardingPlan plan;
    for (const OnboardingSettingsRule& rule : config.settingsRules) {
        if (matches(rule.whenAnyOf, answers)) {
            // One rule supplies everything: fields it leaves absent stay absent.
            plan.settings = rule.settings;
            break;
        }
    }
    for (const OnboardingFeatureRule& rule : config.featureRules) {
        if (matches(rule.whenAnyOf, answers) && !containsText(plan.features, rule.feature)) {
            plan.features.push_back(rule.feature);
        }
    }
    return plan;
}

std::vector<QString> padFeatures(const std::vector<QString>& features, qint64 minimum, const std::vector<QString>& fallback) {
    std::vector<QString> result = features;
    if (static_cast<qint64>(result.size()) >= minimum) {
        return result;
    }
    for (const QString& id : fallback) {
        if (static_cast<qint64>(result.size()) >= minimum) {
            break;
        }
        if (!containsText(result, id)) {
            result.push_back(id);
        }
    }
    return result;
}

}  // namespace plumloft::OnboardingPlanResolver
