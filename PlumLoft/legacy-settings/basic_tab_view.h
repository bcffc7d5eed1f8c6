#pragma once

// The "Basic" section of the classic group page: pause time, unlock time, daily opens goal and pause message,
// with the own-message editor while "Custom" is chosen. Its decisions are BasicTabModel's.
//
//   Make<BasicTabView>(basicModel, unownedShared(engine))

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class BasicTabModel;
class RizovOdurivState;

class BasicTabView final : public viewkit::Component {
public:
    BasicTabView(std::shared_ptr<BasicTabModel> model, std::shared_ptr<RizovOdurivState> engine);
    viewkit::View body() override;

private:
    viewkit::View messageEditor();

    viewkit::ObservedObject<BasicTabModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
    viewkit::FocusState<bool> messageFocused_{this};
};

}  // namespace plumloft
