#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/json.h"
#include "shared-contracts/ordered_json.h"

namespace plumloft {

// Question id to the option ids of which at least one must have been chosen; an empty map always holds.
using OnboardingConditionMap = std::map<QString, std::vector<QString>>;

// An app the user may pick as a problem app.
struct OnboardingProblemApp {
    QString id;
    QString label;

    static std::optional<OnboardingProblemApp> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingProblemApp&, const OnboardingProblemApp&) = default;
};

struct OnboardingQuestionOption {
    QString id;
    QString label;

    static std::optional<OnboardingQuestionOption> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingQuestionOption&, const OnboardingQuestionOption&) = default;
};
size_t qHash(const OnboardingQuestionOption& option, size_t seed = 0);

struct OnboardingQuestion {
    QString id;
    QString title;
    bool multiSelect = false;
    bool freeText = false;
    QString savesTo;  // where the phone application keeps the answer; carried, not interpreted
    QString placeholder;
    std::vector<QString> suggestions;
    OnboardingConditionMap showWhen;
    std::vector<OnboardingQuestionOption> options;

    static std::optional<OnboardingQuestion> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingQuestion&, const OnboardingQuestion&) = default;
};

// The settings a rule recommends and a plan carries, copied as they stand (a field left absent stays absent).
struct OnboardingSettings {
    std::optional<qint64> dailyMinutes;
    std::optional<qint64> sessionMinutes;
    std::optional<qint64> pauseSeconds;
    std::optional<bool> strictBlockAfterLimit;
    std::optional<bool> noDailyLimit;
    QString commitmentLabel;

    // Reads the six keys of a record that carries them; missing or null optional keys give absent fields.
    static OnboardingSettings read(json::Reader& reader);
    // Appends the six keys, absent ones left out.
    void write(OrderedJson& json) const;
    friend bool operator==(const OnboardingSettings&, const OnboardingSettings&) = default;
};

// Recommended settings and when they apply.
struct OnboardingSettingsRule {
    OnboardingConditionMap whenAnyOf;
    OnboardingSettings settings;

    static std::optional<OnboardingSettingsRule> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingSettingsRule&, const OnboardingSettingsRule&) = default;
};

struct OnboardingFeatureRule {
    QString feature;
    OnboardingConditionMap whenAnyOf;

    static std::optional<OnboardingFeatureRule> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingFeatureRule&, const OnboardingFeatureRule&) = default;
};

// The remotely delivered description of the onboarding questions and of what they recommend. Decoding is
// all or nothing: a missing id anywhere, or a value of the wrong type, fails the whole document.
struct OnboardingRecommenderConfig {
    qint64 schemaVersion = 1;
    std::vector<OnboardingProblemApp> problemApps;
    std::vector<OnboardingQuestion> questions;
    std::vector<OnboardingSettingsRule> settingsRules;
    std::vector<OnboardingFeatureRule> featureRules;
    qint64 minimumFeatures = 0;
    std::vector<QString> fallbackFeatures;

    static std::optional<OnboardingRecommenderConfig> fromJson(const QJsonObject& object, QString* error = nullptr);
    static std::optional<OnboardingRecommenderConfig> fromJsonText(const QByteArray& text, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const OnboardingRecommenderConfig&, const OnboardingRecommenderConfig&) = default;
};

// Shared by the config and the plan resolver's JSON: a condition map as an object of string lists.
OrderedJson conditionMapJson(const OnboardingConditionMap& conditions);

}  // namespace plumloft
