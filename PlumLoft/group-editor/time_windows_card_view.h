#pragma once

#include <memory>
#include <vector>

#include "shared-core/schedule_bucket.h"
#include "viewkit/component.h"

namespace plumloft {

class TimeWindowsCardModel;

// The time windows card: the week timeline, one row per window (breaks, then full blocks, then limits) and
// "Add Time Window"; the empty state when the group has no window. It draws what its model's binding returns,
// so a change waiting for the settings lock does not show. `windows` are the windows in effect as the page last
// read them: the model is the same object from one drawing to the next, so a saved or deleted window reaches the
// card through them.
class TimeWindowsCard : public viewkit::Component {
public:
    TimeWindowsCard(std::shared_ptr<TimeWindowsCardModel> model, std::vector<ScheduleBucket> windows);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<TimeWindowsCardModel> model_;
    std::vector<ScheduleBucket> windows_;
};

// The week timeline of `buckets`: one bar for the week, or one per weekday that has a window; hour labels at
// `tickHours`; a legend of the kinds present. A single accessibility element.
viewkit::View WindowTimeline(const std::vector<ScheduleBucket>& buckets, const std::vector<int>& tickHours = {0, 6, 12, 18, 24},
                             double dayLabelWidth = 36);

}  // namespace plumloft
