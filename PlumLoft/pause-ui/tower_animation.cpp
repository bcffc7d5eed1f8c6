#include "PlumLoft/pause-ui/tower_animation.h"

#include <cmath>
#include <cstdlib>

namespace plumloft {

namespace {
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
}  // namespace

TowerAnimation::~TowerAnimation() {
    timer_.cancel();
}

void TowerAnimation::moveTo(int target) {
    if (target == target_ && (isMoving() || *frame == target)) {
        return;
    }
    from_ = *frame;
    target_ = target;
    if (from_ == target_) {
        timer_.cancel();
        progress.set(1.0);
        return;
    }
    elapsed_ = 0;
    duration_ = kPerFrame * std::abs(target_ - from_);
    progress.set(0.0);
    if (!timer_.isActive()) {
        timer_ = RunLoop::main().scheduleRepeating(kTick, [this] { tick(); });
    }
}

void TowerAnimation::jumpTo(int target) {
    timer_.cancel();
    from_ = target;
    target_ = target;
    frame.set(target);
    progress.set(1.0);
}

void TowerAnimation::tick() {
    elapsed_ += kTick;
    const double p = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
    const int shown = from_ + static_cast<int>(std::lround((target_ - from_) * easeInOut(p)));
    if (shown != *frame) {
        frame.set(shown);
    }
    progress.set(p);
    if (p >= 1.0) {
        timer_.cancel();
    }
}

}  // namespace plumloft
