#pragma once

#include <QString>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/signal.h"

namespace plumloft {

// What the daily goal needs of the blocking engine: its group list and word of changes to it. The engine implements it; start-up
// hands it over. Main thread only.
class DailyGoalEngineLink {
public:
    virtual ~DailyGoalEngineLink() = default;

    // The groups in display order.
    virtual const std::vector<RizovOdurivInstance>& groups() const = 0;
    // The identifiers this program itself is recorded under.
    virtual std::vector<QString> ownApplicationIds() const = 0;

    // Sent after every change of the group list.
    Signal<> groupsChanged;
};

}  // namespace plumloft
