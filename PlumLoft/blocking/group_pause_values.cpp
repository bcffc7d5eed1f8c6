#include "PlumLoft/blocking/group_pause_values.h"

#include <algorithm>

#include "PlumLoft/model/days_between.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/text.h"

namespace plumloft::GroupPauseValues {

QString message(const RizovOdurivInstance& group) {
    const int index = GroupSettingOptions::clampedTableIndex("pauseMessages", group.pauseMessageIndex,
                                                             static_cast<int>(GroupSettingOptions::pauseMessages.size()));
    if (index == GroupSettingOptions::kCustomPauseMessageIndex) {
        return group.pauseMessageCustom;
    }
    return QString::fromUtf8(GroupSettingOptions::pauseMessages[static_cast<size_t>(index)]);
}

qint64 streak(const RizovOdurivInstance& group, Date now, const Calendar& calendar) {
    return std::max(0, daysBetween(group.streakStart, now, 0, calendar));
}

PauseConfig websiteBase(const RizovOdurivInstance& group, const QString& groupId) {
    PauseConfig config;
    config.activePause = true;
    const QString trimmedName = text::trimmed(group.groupName);
    config.name = trimmedName.isEmpty() ? group.defaultName() : trimmedName;
    config.pauseTimeSeconds = GroupSettingOptions::pauseSeconds(group.pauseTimeIndex, group.customPauseTime);
    config.unlockTimeSeconds =
        GroupSettingOptions::unlockSeconds(group.unlockTimeIndex, group.customUnlockTimeMinutes, group.customUnlockTimeSeconds);
    config.groupId = groupId;
    config.message = message(group);
    config.dailyOpenGoal = GroupSettingOptions::dailyOpenGoal(group.dailyOpenGoalIndex, group.customDailyOpenGoal);
    config.alternativeExerciseIndex = group.alternativeExerciseIndex;
    config.breathingTimeIndex = group.breathingTimeIndex;
    config.passwordNumberIndex = group.passwordNumberIndex;
    config.customPasswordCount = group.customPasswordCount;
    config.passwordIncreasePerOpen = group.passwordIncreasePerOpen;
    return config;
}

}  // namespace plumloft::GroupPauseValues
