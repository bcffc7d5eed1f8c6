#include "shared-contracts/onboarding_recommender_config.h"

#include <QHashFunctions>

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {
namespace {

// An identifying text: a missing key and a null value fail with different errors.
QString requiredText(json::Reader& reader, const QString& key) {
    if (!reader.ok()) {
        return QString();
    }
    if (!reader.object().contains(key)) {
        reader.fail(QStringLiteral("missing key \"%1\"").arg(key));
        return QString();
    }
    if (reader.object().value(key).isNull()) {
        reader.fail(QStringLiteral("missing value for \"%1\"").arg(key));
        return QString();
    }
    return reader.string(key);
}

}  // namespace

OrderedJson conditionMapJson(const OnboardingConditionMap& conditions) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [question, options] : conditions) {
        object.insert(question, OrderedJson::stringArray(options));
    }
    return object;
}

std::optional<OnboardingProblemApp> OnboardingProblemApp::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingProblemApp app;
    app.id = requiredText(reader, QStringLiteral("id"));
    app.label = reader.string(QStringLiteral("label"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return app;
}

OrderedJson OnboardingProblemApp::toJson() const {
    return OrderedJson::object().insert(QStringLiteral("id"), id).insert(QStringLiteral("label"), label);
}

std::optional<OnboardingQuestionOption> OnboardingQuestionOption::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingQuestionOption option;
    option.id = requiredText(reader, QStringLiteral("id"));
    option.label = reader.string(QStringLiteral("label"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return option;
}

OrderedJson OnboardingQuestionOption::toJson() const {
    return OrderedJson::object().insert(QStringLiteral("id"), id).insert(QStringLiteral("label"), label);
}

size_t qHash(const OnboardingQuestionOption& option, size_t seed) {
    return qHashMulti(seed, option.id, option.label);
}

std::optional<OnboardingQuestion> OnboardingQuestion::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingQuestion question;
    question.id = requiredText(reader, QStringLiteral("id"));
    question.title = reader.string(QStringLiteral("title"));
    question.multiSelect = reader.boolean(QStringLiteral("multiSelect"));
    question.freeText = reader.boolean(QStringLiteral("freeText"));
    question.savesTo = reader.string(QStringLiteral("savesTo"));
    question.placeholder = reader.string(QStringLiteral("placeholder"));
    question.suggestions = reader.stringArray(QStringLiteral("suggestions"));
    question.showWhen = records::readStringListMap(reader, QStringLiteral("showWhen"));
    question.options = records::readList<OnboardingQuestionOption>(reader, QStringLiteral("options"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return question;
}

OrderedJson OnboardingQuestion::toJson() const {
    return OrderedJson::object()
        .insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("title"), title)
        .insert(QStringLiteral("multiSelect"), multiSelect)
        .insert(QStringLiteral("freeText"), freeText)
        .insert(QStringLiteral("savesTo"), savesTo)
        .insert(QStringLiteral("placeholder"), placeholder)
        .insert(QStringLiteral("suggestions"), OrderedJson::stringArray(suggestions))
        .insert(QStringLiteral("showWhen"), conditionMapJson(showWhen))
        .insert(QStringLiteral("options"), OrderedJson::arrayOf(options));
}

OnboardingSettings OnboardingSettings::read(json::Reader& reader) {
    OnboardingSettings settings;
    settings.dailyMinutes = reader.optionalInt64(QStringLiteral("dailyMinutes"));
    settings.sessionMinutes = reader.optionalInt64(QStringLiteral("sessionMinutes"));
    settings.pauseSeconds = reader.optionalInt64(QStringLiteral("pauseSeconds"));
    settings.strictBlockAfterLimit = reader.optionalBoolean(QStringLiteral("strictBlockAfterLimit"));
    settings.noDailyLimit = reader.optionalBoolean(QStringLiteral("noDailyLimit"));
    settings.commitmentLabel = reader.string(QStringLiteral("commitmentLabel"));
    return settings;
}

void OnboardingSettings::write(OrderedJson& json) const {
    json.insertOptional(QStringLiteral("dailyMinutes"), dailyMinutes);
    json.insertOptional(QStringLiteral("sessionMinutes"), sessionMinutes);
    json.insertOptional(QStringLiteral("pauseSeconds"), pauseSeconds);
    json.insertOptional(QStringLiteral("strictBlockAfterLimit"), strictBlockAfterLimit);
    json.insertOptional(QStringLiteral("noDailyLimit"), noDailyLimit);
    json.insert(QStringLiteral("commitmentLabel"), commitmentLabel);
}

std::optional<OnboardingSettingsRule> OnboardingSettingsRule::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingSettingsRule rule;
    rule.whenAnyOf = records::readStringListMap(reader, QStringLiteral("whenAnyOf"));
    rule.settings = OnboardingSettings::read(reader);
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return rule;
}

OrderedJson OnboardingSettingsRule::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("whenAnyOf"), conditionMapJson(whenAnyOf));
    settings.write(json);
    return json;
}

std::optional<OnboardingFeatureRule> OnboardingFeatureRule::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingFeatureRule rule;
    rule.feature = requiredText(reader, QStringLiteral("feature"));
    rule.whenAnyOf = records::readStringListMap(reader, QStringLiteral("whenAnyOf"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return rule;
}

OrderedJson OnboardingFeatureRule::toJson() const {
    return OrderedJson::object()
        .insert(QStringLiteral("feature"), feature)
        .insert(QStringLiteral("whenAnyOf"), conditionMapJson(whenAnyOf));
}

std::optional<OnboardingRecommenderConfig> OnboardingRecommenderConfig::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    OnboardingRecommenderConfig config;
    config.schemaVersion = reader.int64(QStringLiteral("schemaVersion"), 1);
    config.problemApps = records::readList<OnboardingProblemApp>(reader, QStringLiteral("problemApps"));
    config.questions = records::readList<OnboardingQuestion>(reader, QStringLiteral("questions"));
    config.settingsRules = records::readList<OnboardingSettingsRule>(reader, QStringLiteral("settingsRules"));
    config.featureRules = records::readList<OnboardingFeatureRule>(reader, QStringLiteral("featureRules"));
    config.minimumFeatures = reader.int64(QStringLiteral("minimumFeatures"));
    config.fallbackFeatures = reader.stringArray(QStringLiteral("fallbackFeatures"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return config;
}

std::optional<OnboardingRecommenderConfig> OnboardingRecommenderConfig::fromJsonText(const QByteArray& text, QString* error) {
    const auto object = json::parseObject(text, error);
    return object ? fromJson(*object, error) : std::nullopt;
}

OrderedJson OnboardingRecommenderConfig::toJson() const {
    return OrderedJson::object()
        .insert(QStringLiteral("schemaVersion"), schemaVersion)
        .insert(QStringLiteral("problemApps"), OrderedJson::arrayOf(problemApps))
        .insert(QStringLiteral("questions"), OrderedJson::arrayOf(questions))
        .insert(QStringLiteral("settingsRules"), OrderedJson::arrayOf(settingsRules))
        .insert(QStringLiteral("featureRules"), OrderedJson::arrayOf(featureRules))
        .insert(QStringLiteral("minimumFeatures"), minimumFeatures)
        .insert(QStringLiteral("fallbackFeatures"), OrderedJson::stringArray(fallbackFeatures));
}

}  // namespace plumloft
