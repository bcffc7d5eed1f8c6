#pragma once

// The "Schedule" section of the classic group page: "Always active", and while it is off the active weekdays and
// the daily span (TimeSelectionView). Its decisions are ScheduleTabsModel's.
//
//   Make<ScheduleTabView>(scheduleModel, unownedShared(engine))

#include <memory>

#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

class RizovOdurivState;
class ScheduleTabsModel;
struct Schedule;

class ScheduleTabView final : public viewkit::Component {
public:
    ScheduleTabView(std::shared_ptr<ScheduleTabsModel> model, std::shared_ptr<RizovOdurivState> engine);
    viewkit::View body() override;

private:
    viewkit::View dayButtons();

    std::shared_ptr<ScheduleTabsModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
};

// "Start Time:" and "End Time:" with hour-and-minute pickers 100 points wide; a picked time replaces that end of
// the schedule and writes the whole value back. No order between the two is enforced.
viewkit::View TimeSelectionView(viewkit::Binding<Schedule> schedule);

}  // namespace plumloft
