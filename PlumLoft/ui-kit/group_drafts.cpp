#include "PlumLoft/ui-kit/group_drafts.h"

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

RizovOdurivInstance GroupDrafts::applied(const RizovOdurivInstance& group) const {
    RizovOdurivInstance result = group;
    if (const auto& draft = limit.get(); draft && draft->groupId == group.id) {
        draft->settings.applyTo(result);
    }
    return result;
}

}  // namespace plumloft
