#pragma once

#include <QUuid>
#include <optional>

#include "PlumLoft/model/group_limit_settings.h"
#include "platform/foundation/published.h"

namespace plumloft {

struct RizovOdurivInstance;

// A change of one group that a sheet is still making: the daily limit sheet edits a copy and hands it over only
// when it closes, and until then the views behind it (the editor's rows, the sidebar) show the group as closing
// the sheet would leave it. Nothing here is stored; the group itself changes only when the sheet hands it over.
// Main thread only.
class GroupDrafts final : public ObservableObject {
public:
    struct Limit {
        QUuid groupId;
        GroupLimitSettings settings;
        bool operator==(const Limit&) const = default;
    };

    // The limit settings being edited, and of which group; none while no limit sheet is open.
    Published<std::optional<Limit>> limit{this};

    // `group` as the open sheet would leave it: itself when no sheet edits it.
    RizovOdurivInstance applied(const RizovOdurivInstance& group) const;
};

}  // namespace plumloft
