#pragma once

// The "Interventions" section of the classic group page: the intervention, and for breathing its length, for
// copying passwords their number and its daily growth. Its decisions are InterventionsTabModel's.
//
//   Make<InterventionsTabView>(interventionsModel, unownedShared(engine))

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class InterventionsTabModel;
class RizovOdurivState;

class InterventionsTabView final : public viewkit::Component {
public:
    InterventionsTabView(std::shared_ptr<InterventionsTabModel> model, std::shared_ptr<RizovOdurivState> engine);
    viewkit::View body() override;

private:
    std::shared_ptr<InterventionsTabModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
};

}  // namespace plumloft
