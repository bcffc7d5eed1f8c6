#pragma once

#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

// The tower picture moving from the frame on screen to a new one: an eased progress value, advanced by a
// run-loop timer, picks the frames in between, so the tower grows (or tips) stone by stone. Main thread.
class TowerAnimation final : public ObservableObject {
public:
    static constexpr TimeInterval kTick = 1.0 / 30;
    // Time given to each frame passed on the way.
    static constexpr TimeInterval kPerFrame = 0.08;

    TowerAnimation() = default;
    ~TowerAnimation() override;
    TowerAnimation(const TowerAnimation&) = delete;
    TowerAnimation& operator=(const TowerAnimation&) = delete;

    // The frame on screen; 0 before the first move.
    Published<int> frame{this, 0};
    // How far the current move has come: 0 when it starts, 1 once the target is on screen.
    Published<double> progress{this, 1.0};

    // Moves from the frame on screen to `target`; a move under way turns towards the new target from where it is.
    void moveTo(int target);
    // Shows `target` at once.
    void jumpTo(int target);
    int target() const { return target_; }
    bool isMoving() const { return timer_.isActive(); }

private:
    void tick();

    int from_ = 0;
    int target_ = 0;
    TimeInterval elapsed_ = 0;
    TimeInterval duration_ = 0;
    TimerHandle timer_;
};

}  // namespace plumloft
