#pragma once

#include <QString>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

class GroupsView;

// The warning the group screens show about rules that work against each other: inside one group, two rules
// that match the same pattern equally strongly with opposite actions; between two enabled groups whose legacy
// schedules overlap on common days, shared applications or equally strong opposite rules. Changes nothing.
namespace RuleConflictCheck {

struct Conflict {
    QString pattern;
    MatchedSiteInfo first;
    MatchedSiteInfo second;
};

// One line per finding, each preceded by a line feed; empty when nothing conflicts.
QString message(const GroupsView& groups);
// Whether the two lists differ in nothing `message` reads (which groups are on, their names, schedules, apps and
// rules), so that it gives both the same text: most edits of a group (its list mode, limits, time windows) do not
// change it, and working it out reads every rule of every pair of groups.
bool sameFindings(const std::vector<RizovOdurivInstance>& before, const std::vector<RizovOdurivInstance>& after);

// The group's name, or "Group #" and its position from 1 (disabled groups count).
QString groupLabel(const RizovOdurivInstance& group, size_t position);
// The shortest of the conflicting patterns ("://"-free before others, then the smaller text), and " and N
// other(s)" for the other distinct ones; "unknown" for none.
QString listText(const std::vector<Conflict>& conflicts);

}  // namespace RuleConflictCheck
}  // namespace plumloft
