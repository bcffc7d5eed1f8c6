#pragma once

#include <cstddef>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

// What the group store needs of the blocking engine, which owns the one list of groups. The engine
// (RizovOdurivState) implements it; tests use InMemoryGroupListHost. Main thread only.
class GroupListHost {
public:
    virtual ~GroupListHost() = default;

    // The groups in display order.
    virtual const std::vector<RizovOdurivInstance>& groups() const = 0;
    // Writes `group` over the one at `index`: one change of the engine's published list.
    virtual void replaceGroup(size_t index, const RizovOdurivInstance& group) = 0;
    // Appends `group`, re-checks rule conflicts and saves the list.
    virtual void appendGroup(const RizovOdurivInstance& group) = 0;
    // Rebuilds the message about rules that conflict within and across groups.
    virtual void checkGroupConflicts() = 0;
    // Writes the whole list to the shared suite (GroupListDocument::save) and tells every connected page to ask
    // for its configuration again.
    virtual void saveGroups() = 0;
};

}  // namespace plumloft
