#include "platform/workspace/activation_tracker.h"

namespace plumloft {
namespace {
bool isSameProcess(const RunningApplication& a, const RunningApplication& b) {
    return a.bundleIdentifier == b.bundleIdentifier && a.processIdentifier == b.processIdentifier;
}
}  // namespace

bool ActivationTracker::noteActive(const std::optional<RunningApplication>& application, Date now) {
    if (!application) {
        if (!noneSince_) {
            noneSince_ = now;
        }
        if (frontHidden_) {
            last_.reset();
            frontHidden_ = false;
        }
        return false;
    }
    const bool longGap = noneSince_ && now - *noneSince_ >= kGap;
    const bool same = last_ && isSameProcess(*last_, *application);
    if (!same) {
        frontHidden_ = false;
    }
    noneSince_.reset();
    last_ = application;
    return !same || longGap;
}

void ActivationTracker::forgetFront() {
    frontHidden_ = last_.has_value();
}

}  // namespace plumloft
