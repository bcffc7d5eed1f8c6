#pragma once

#include <optional>
#include <vector>

#include "PlumLoftMacCore/group_rule_inputs.h"
#include "shared-core/rule_facts.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

// Turns a group's rule inputs into the neutral facts its sentences are written from, with the window texts
// already written.
namespace GroupRuleFacts {

// `use24Hour` absent follows the current locale's clock.
RuleFacts facts(const GroupRuleInputs& inputs, std::optional<bool> use24Hour = std::nullopt);

// What the group holds, from its app count, site count and adult-list flag.
RuleFacts::SelectionUnit selectionUnit(int appCount, int siteCount, bool includesSiteList);

// The windows that can ever be on: some days and a start different from the end.
std::vector<ScheduleInterval> validWindows(const std::vector<ScheduleInterval>& intervals);

// The first window of a list with the list's length; absent for an empty list.
std::optional<RuleFacts::Window> window(const std::vector<ScheduleInterval>& intervals,
                                        std::optional<bool> use24Hour = std::nullopt);

}  // namespace GroupRuleFacts
}  // namespace plumloft
