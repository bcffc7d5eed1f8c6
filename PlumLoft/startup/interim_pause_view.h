#pragma once

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class PauseSession;

// A plain stand-in for the pause screen inside the block window, until the designed one takes its place:
// what is paused and why, the unlock button with its countdown, and the close button, all driven by the
// window's PauseSession.
class InterimPauseView final : public viewkit::Component {
public:
    explicit InterimPauseView(std::shared_ptr<PauseSession> session);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<PauseSession> session_;
};

}  // namespace plumloft
