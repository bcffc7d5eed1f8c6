#include "PlumLoft/blocking/group_pause_values.h"

#include <algorithm>

#include "PlumLoft/model/days_between.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"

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

}  // namespace plumloft::GroupPauseValues
