#pragma once

#include <QString>

#include "platform/foundation/date.h"
#include "viewkit/component.h"

namespace plumloft {

class RizovOdurivGlobalSettings;
class RizovOdurivState;
class SystemMenuBarPopover;

// The popover's content, 300 wide: the daily-goal row, the "Blocking disabled" banner, one row per running
// unlock, today's groups and the short menu, redrawn every second while it is shown. Every row closes the
// popover before it opens a page or runs its action. Takes the engine, the settings and the controller from the
// environment.
class MenuBarPopoverView final : public viewkit::Component {
public:
    MenuBarPopoverView() = default;
    viewkit::View body() override;

private:
    viewkit::View content(Date moment);

    viewkit::EnvironmentObject<RizovOdurivState> engine_{this};
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<SystemMenuBarPopover> popover_{this};
};

// The share of the quick disable still left, 0 to 1; 1 when the chosen length is unknown or not positive.
double disableBannerProgress(const RizovOdurivGlobalSettings& settings);

}  // namespace plumloft
