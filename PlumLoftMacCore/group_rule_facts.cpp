#include "PlumLoftMacCore/group_rule_facts.h"

#include <algorithm>

#include "PlumLoftMacCore/time_window_text.h"
#include "PlumLoftMacCore/time_windows.h"

namespace plumloft::GroupRuleFacts {

RuleFacts facts(const GroupRuleInputs& inputs, std::optional<bool> use24Hour) {
    const auto limited = validWindows(TimeWindows::intervals(inputs.timeWindows, ScheduleKind::limited));
    const auto strict = validWindows(TimeWindows::intervals(inputs.timeWindows, ScheduleKind::strict));
    const auto breaks = validWindows(TimeWindows::intervals(inputs.timeWindows, ScheduleKind::breakTime));

    const bool blockedAllTheTime = std::any_of(strict.begin(), strict.end(), [](const ScheduleInterval& interval) {
        return interval.isAllDay() && interval.days == DayFlags::everyDay;
    });
    const bool hasSites = inputs.siteCount > 0 || inputs.includesSiteList;

    RuleFacts result;
    result.isDisabled = inputs.isDisabled;
    result.hasLimitRule = !limited.empty() && !blockedAllTheTime;
    // An exercise only gates websites: a group of apps alone speaks of its pause.
    result.gateLabel = hasSites ? inputs.interventionName : std::nullopt;
    result.gateIsEarned = false;
    result.pauseSeconds = inputs.pauseSeconds;
    result.unlockSeconds = inputs.unlockSeconds;
    result.dailyOpensLimit = inputs.dailyOpensGoal;
    result.blocksAfterOpens = inputs.blockAfterMaxOpens;
    result.countOpensPerApp = inputs.countOpensPerApp;
    result.selectionUnit = selectionUnit(inputs.appCount, inputs.siteCount, inputs.includesSiteList);
    result.limitWindows = window(limited, use24Hour);
    result.blockWindows = window(strict, use24Hour);
    result.breakWindows = window(breaks, use24Hour);
    return result;
}

RuleFacts::SelectionUnit selectionUnit(int appCount, int siteCount, bool includesSiteList) {
    using Unit = RuleFacts::SelectionUnit;
    if (appCount + siteCount < 2 && !includesSiteList) {
        return Unit::single;
    }
    if (siteCount <= 0) {
        if (appCount > 0) {
            return includesSiteList ? Unit::appsAndSites : Unit::apps;
        }
        return includesSiteList ? Unit::sites : Unit::apps;
    }
    return appCount > 0 ? Unit::appsAndSites : Unit::sites;
}

std::vector<ScheduleInterval> validWindows(const std::vector<ScheduleInterval>& intervals) {
    std::vector<ScheduleInterval> result;
    std::copy_if(intervals.begin(), intervals.end(), std::back_inserter(result), [](const ScheduleInterval& interval) {
        return !interval.days.isEmpty() && interval.startMinute != interval.endMinute;
    });
    return result;
}

std::optional<RuleFacts::Window> window(const std::vector<ScheduleInterval>& intervals, std::optional<bool> use24Hour) {
    if (intervals.empty()) {
        return std::nullopt;
    }
    const ScheduleInterval& first = intervals.front();
    return RuleFacts::Window{static_cast<int>(intervals.size()), first.isAllDay(), first.days == DayFlags::everyDay,
                             TimeWindowText::timeText(first, use24Hour), TimeWindowText::daysText(first.days)};
}

}  // namespace plumloft::GroupRuleFacts
