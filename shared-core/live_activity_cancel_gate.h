#pragma once

namespace plumloft::LiveActivityCancelGate {

// A post that follows closely on the cancelling of a live activity waits a little (up to the unlock's start,
// less a lead time), then is decided again.
inline constexpr double recentCancelWindow = 10.0;
inline constexpr double maxDeferral = 5.0;
inline constexpr double leadTime = 0.5;

struct Input {
    double now;
    double lastLACancelTime;
    double unlockStart;
    friend bool operator==(const Input&, const Input&) = default;
};

struct Decision {
    enum class Kind { deferThenRecheck, postImmediately };
    Kind kind = Kind::postImmediately;
    double seconds = 0;  // for deferThenRecheck

    static Decision deferThenRecheck(double seconds) { return {Kind::deferThenRecheck, seconds}; }
    static Decision postImmediately() { return {}; }
    friend bool operator==(const Decision& a, const Decision& b) {
        return a.kind == b.kind && (a.kind == Kind::postImmediately || a.seconds == b.seconds);
    }
};

Decision decide(const Input& input);

}  // namespace plumloft::LiveActivityCancelGate
