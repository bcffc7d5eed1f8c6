#include "PlumLoft/model/group_limit_settings.h"

#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

// The fifteen shared fields, walked once for copying in either direction.
template <typename From, typename To>
void copyLimitFields(const From& from, To& to) {
    to.dailyOpenGoalIndex = from.dailyOpenGoalIndex;
    to.customDailyOpenGoal = from.customDailyOpenGoal;
    to.unlockTimeIndex = from.unlockTimeIndex;
    to.customUnlockTimeMinutes = from.customUnlockTimeMinutes;
    to.customUnlockTimeSeconds = from.customUnlockTimeSeconds;
    to.blockAfterMaxOpens = from.blockAfterMaxOpens;
    to.pauseTimeIndex = from.pauseTimeIndex;
    to.customPauseTime = from.customPauseTime;
    to.pauseMessageIndex = from.pauseMessageIndex;
    to.pauseMessageCustom = from.pauseMessageCustom;
    to.alternativeExerciseIndex = from.alternativeExerciseIndex;
    to.breathingTimeIndex = from.breathingTimeIndex;
    to.passwordNumberIndex = from.passwordNumberIndex;
    to.customPasswordCount = from.customPasswordCount;
    to.passwordIncreasePerOpen = from.passwordIncreasePerOpen;
}

}  // namespace

GroupLimitSettings::GroupLimitSettings(const RizovOdurivInstance& group) {
    copyLimitFields(group, *this);
}

void GroupLimitSettings::applyTo(RizovOdurivInstance& group) const {
    copyLimitFields(*this, group);
}

qint64 GroupLimitSettings::dailyOpenLimit() const {
    return GroupSettingOptions::dailyOpenGoal(dailyOpenGoalIndex, customDailyOpenGoal);
}

qint64 GroupLimitSettings::unlockSeconds() const {
    return GroupSettingOptions::unlockSeconds(unlockTimeIndex, customUnlockTimeMinutes, customUnlockTimeSeconds);
}

qint64 GroupLimitSettings::pauseSeconds() const {
    return GroupSettingOptions::pauseSeconds(pauseTimeIndex, customPauseTime);
}

qint64 GroupLimitSettings::passwordCount() const {
    return GroupSettingOptions::passwordCount(passwordNumberIndex, customPasswordCount);
}

GroupLimitSettings::Loosening GroupLimitSettings::loosenings(const GroupLimitSettings& before, const GroupLimitSettings& after) {
    Loosening result;
    if (after.pauseSeconds() < before.pauseSeconds()) {
        result.reasons.push_back(QStringLiteral("Pause time reduced"));
    }
    if (after.unlockSeconds() > before.unlockSeconds()) {
        result.reasons.push_back(QStringLiteral("Unlock time increased"));
    }
    if (GroupSettingOptions::dailyOpenGoalLooseness(after.dailyOpenLimit()) >
        GroupSettingOptions::dailyOpenGoalLooseness(before.dailyOpenLimit())) {
        result.reasons.push_back(QStringLiteral("Daily opens increased"));
    }
    if (before.blockAfterMaxOpens && !after.blockAfterMaxOpens) {
        result.reasons.push_back(QStringLiteral("Block after opens disabled"));
    }
    if (after.passwordCount() < before.passwordCount()) {
        result.reasons.push_back(QStringLiteral("Password count reduced"));
    }
    result.needsGate = !result.reasons.empty() || after.alternativeExerciseIndex != before.alternativeExerciseIndex ||
                       after.breathingTimeIndex < before.breathingTimeIndex ||
                       (before.passwordIncreasePerOpen && !after.passwordIncreasePerOpen);
    return result;
}

void GroupLimitSettings::reportChanges(const GroupLimitSettings& before, const GroupLimitSettings& after) {
    if (before.dailyOpenGoalIndex != after.dailyOpenGoalIndex || before.customDailyOpenGoal != after.customDailyOpenGoal) {
        Logger::logEvent(QStringLiteral("setDailyOpenGoal"),
                         {{QStringLiteral("count"), after.dailyOpenLimit()},
                          {QStringLiteral("wasChanged"), before.dailyOpenLimit() != after.dailyOpenLimit()}});
    }
    if (before.blockAfterMaxOpens != after.blockAfterMaxOpens) {
        Logger::logEvent(QStringLiteral("BlockAfterOpens"), {{QStringLiteral("enabled"), after.blockAfterMaxOpens}});
    }
    if (before.passwordIncreasePerOpen != after.passwordIncreasePerOpen) {
        Logger::logEvent(QStringLiteral("PasswordIncreasePerOpen"), {{QStringLiteral("enabled"), after.passwordIncreasePerOpen}});
    }
}

}  // namespace plumloft
