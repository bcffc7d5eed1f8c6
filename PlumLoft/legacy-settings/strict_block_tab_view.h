#pragma once

// The "Strict Block" section of the classic group page: "Always block" and "After daily opens goal", the second
// dimmed and disabled while the first is on. Its decisions are ScheduleTabsModel's.
//
//   Make<StrictBlockTabView>(scheduleModel, unownedShared(engine))

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class RizovOdurivState;
class ScheduleTabsModel;

class StrictBlockTabView final : public viewkit::Component {
public:
    StrictBlockTabView(std::shared_ptr<ScheduleTabsModel> model, std::shared_ptr<RizovOdurivState> engine);
    viewkit::View body() override;

private:
    std::shared_ptr<ScheduleTabsModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
};

}  // namespace plumloft
