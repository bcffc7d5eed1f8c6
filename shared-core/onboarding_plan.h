#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "shared-contracts/onboarding_recommender_config.h"
#include "shared-contracts/ordered_json.h"

namespace plumloft {

// The onboarding answers given so far: for each answered question id, the chosen option (or problem-app) ids.
// A missing id is unanswered; an empty list is answered with nothing.
struct OnboardingAnswers {
    static inline const QString problemAppsKey = QStringLiteral("problemApps");

    std::map<QString, std::vector<QString>> selections;
    friend bool operator==(const OnboardingAnswers&, const OnboardingAnswers&) = default;
};

// The recommended settings and features that the answers lead to.
struct OnboardingPlan {
    OnboardingSettings settings;
    std::vector<QString> features;

    static std::optional<OnboardingPlan> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingPlan&, const OnboardingPlan&) = default;
};

}  // namespace plumloft
