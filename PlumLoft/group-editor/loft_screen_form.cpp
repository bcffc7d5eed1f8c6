#include "PlumLoft/group-editor/loft_screen_form.h"

#include "PlumLoft/group-editor/daily_limit_form.h"
#include "platform/foundation/text.h"

namespace plumloft {
namespace {

constexpr int kBreathing = 1;
constexpr int kPasswordCopy = 4;

// Spaces and tabs only: the message the pause screen would show is empty.
bool isBlank(const QString& message) {
    for (const QChar c : message) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
            return false;
        }
    }
    return true;
}

}  // namespace

LoftScreenForm::LoftScreenForm(const GroupLimitSettings& settings)
    : settings(settings), showsInterventions_(settings.alternativeExerciseIndex > 0) {}

void LoftScreenForm::setShowsInterventions(bool on) {
    showsInterventions_ = on;
    if (!on) {
        settings.alternativeExerciseIndex = 0;
    }
}

QString LoftScreenForm::summary() const {
    if (!showsInterventions_) {
        return QStringLiteral("Show overlay screen before unlocking");
    }
    if (const auto intervention = selectedIntervention()) {
        return intervention->description;
    }
    return QStringLiteral("Choose an intervention to complete during the pause time.");
}

std::optional<GroupSettingOptions::Intervention> LoftScreenForm::selectedIntervention() const {
    for (const auto& intervention : GroupSettingOptions::interventions()) {
        if (intervention.index == settings.alternativeExerciseIndex) {
            return intervention;
        }
    }
    return std::nullopt;
}

QString LoftScreenForm::interventionDetail() const {
    switch (settings.alternativeExerciseIndex) {
    case kPasswordCopy:
        return countText(settings.passwordCount(), "1 password", "passwords");
    case kBreathing:
        for (const auto& option : GroupSettingOptions::breathingTimeOptions()) {
            if (option.index == settings.breathingTimeIndex) {
                return option.label;
            }
        }
        return QStringLiteral(" ");
    default:
        return countText(settings.pauseSeconds(), "1 second", "seconds");
    }
}

bool LoftScreenForm::showsBreathingTimes() const {
    return showsInterventions_ && settings.alternativeExerciseIndex == kBreathing;
}

bool LoftScreenForm::showsCustomPause() const {
    return !showsBreathingTimes() && settings.pauseTimeIndex == GroupSettingOptions::kCustomPauseTimeIndex;
}

bool LoftScreenForm::showsCustomMessage() const {
    return showsReminder() && settings.pauseMessageIndex == GroupSettingOptions::kCustomPauseMessageIndex;
}

bool LoftScreenForm::showsPasswordRows() const {
    return showsInterventions_ && settings.alternativeExerciseIndex == kPasswordCopy;
}

bool LoftScreenForm::showsCustomPasswords() const {
    return showsPasswordRows() && settings.passwordNumberIndex == GroupSettingOptions::kCustomPasswordIndex;
}

bool LoftScreenForm::customMessageIsBlank() const {
    return showsCustomMessage() && isBlank(settings.pauseMessageCustom);
}

std::optional<QString> LoftScreenForm::pauseTimeValueOverride() const {
    if (settings.pauseTimeIndex != GroupSettingOptions::kCustomPauseTimeIndex) {
        return std::nullopt;
    }
    return countText(settings.customPauseTime, "1 second", "seconds");
}

std::optional<QString> LoftScreenForm::passwordsValueOverride() const {
    if (settings.passwordNumberIndex != GroupSettingOptions::kCustomPasswordIndex) {
        return std::nullopt;
    }
    return countText(settings.customPasswordCount, "1 password", "passwords");
}

void LoftScreenForm::setCustomMessage(const QString& typed) {
    settings.pauseMessageCustom = text::leadingUserPerceivedCharacters(typed, kMessageLimit);
}

}  // namespace plumloft
