#include "viewkit/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace plumloft::viewkit {

namespace {
Transaction& current() {
    static Transaction transaction;
    return transaction;
}

// A spring lasts until its swing is within a thousandth of the distance, at most this long.
constexpr double kLongestSpring = 10;
}  // namespace

Animation Animation::spring(double response, double dampingFraction) {
    Animation a(Curve::Spring, 0);
    a.response_ = std::max(0.01, response);
    a.damping_ = std::max(0.0, dampingFraction);
    const double omega = 2 * M_PI / a.response_;
    a.duration_ =
        a.damping_ > 0 ? std::min(kLongestSpring, std::log(1000.0) / (std::min(1.0, a.damping_) * omega)) : kLongestSpring;
    if (a.damping_ > 1) {
        // An overdamped spring creeps in on its slower mode.
        const double slow = omega * (a.damping_ - std::sqrt(a.damping_ * a.damping_ - 1));
        a.duration_ = std::min(kLongestSpring, std::log(1000.0) / slow);
    }
    return a;
}

Animation Animation::interpolatingSpring(double stiffness, double damping) {
    const double k = std::max(1e-6, stiffness);
    return spring(2 * M_PI / std::sqrt(k), damping / (2 * std::sqrt(k)));
}

Animation Animation::delay(double seconds) const {
    Animation a = *this;
    a.delay_ = std::max(0.0, seconds);
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const {
    Animation a = *this;
    a.repeatCount_ = -1;
    a.autoreverses_ = autoreverses;
    return a;
}

Animation Animation::repeatCount(int count, bool autoreverses) const {
    Animation a = *this;
    a.repeatCount_ = std::max(1, count);
    a.autoreverses_ = autoreverses;
    return a;
}

Animation Animation::speed(double factor) const {
    Animation a = *this;
    a.speed_ = factor > 0 ? factor : 1;
    return a;
}

double Animation::totalDuration() const {
    if (repeatsForever()) {
        return std::numeric_limits<double>::infinity();
    }
    return delay_ + duration_ * repeatCount_ / speed_;
}

double Animation::curveValue(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve_) {
    case Curve::Linear:
        return t;
    case Curve::EaseIn:
        return t * t * t;
    case Curve::EaseOut:
        return 1 - std::pow(1 - t, 3);
    case Curve::EaseInOut:
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Curve::Spring: {
        if (t >= 1) {
            return 1;
        }
        // The step response of a damped oscillator of that period and damping, in seconds.
        const double time = t * duration_;
        const double omega = 2 * M_PI / response_;
        const double zeta = damping_;
        if (zeta < 1) {
            const double damped = omega * std::sqrt(1 - zeta * zeta);
            return 1 -
                   std::exp(-zeta * omega * time) * (std::cos(damped * time) + zeta * omega / damped * std::sin(damped * time));
        }
        if (zeta == 1) {
            return 1 - (1 + omega * time) * std::exp(-omega * time);
        }
        const double root = std::sqrt(zeta * zeta - 1);
        const double fast = -omega * (zeta + root), slow = -omega * (zeta - root);
        return 1 - (fast * std::exp(slow * time) - slow * std::exp(fast * time)) / (fast - slow);
    }
    }
    return t;
}

double Animation::progress(double elapsed) const {
    const double running = (elapsed - delay_) * speed_;
    if (running <= 0) {
        return 0;
    }
    if (duration_ <= 0) {
        return 1;
    }
    const double runs = running / duration_;
    if (!repeatsForever() && runs >= repeatCount_) {
        // Finished: where the last run ends (back at the start when it reversed).
        return autoreverses_ && repeatCount_ % 2 == 0 ? 0 : 1;
    }
    const double whole = std::floor(runs);
    const double within = runs - whole;
    const bool backwards = autoreverses_ && int(whole) % 2 == 1;
    return curveValue(backwards ? 1 - within : within);
}

Transition Transition::opacity() {
    Transition t;
    t.insertion_.opacity = t.removal_.opacity = 0;
    return t;
}

Transition Transition::move(Edge edge) {
    Transition t;
    switch (edge) {
    case Edge::Top:
        t.insertion_.offset = QPointF(0, -1);
        break;
    case Edge::Bottom:
        t.insertion_.offset = QPointF(0, 1);
        break;
    case Edge::Leading:
        t.insertion_.offset = QPointF(-1, 0);
        break;
    case Edge::Trailing:
        t.insertion_.offset = QPointF(1, 0);
        break;
    }
    t.removal_ = t.insertion_;
    return t;
}

Transition Transition::scale(double scale, UnitPoint anchor) {
    Transition t;
    t.insertion_.scale = t.removal_.scale = scale;
    t.insertion_.anchor = t.removal_.anchor = anchor;
    return t;
}

Transition Transition::slide() {
    return asymmetric(move(Edge::Leading), move(Edge::Trailing));
}

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal) {
    Transition t;
    t.insertion_ = insertion.insertion_;
    t.removal_ = removal.removal_;
    return t;
}

Transition::State Transition::combine(const State& a, const State& b) {
    State s;
    s.opacity = a.opacity * b.opacity;
    s.offset = a.offset + b.offset;
    s.scale = a.scale * b.scale;
    s.anchor = a.scale != 1 ? a.anchor : b.anchor;
    return s;
}

Transition Transition::combined(const Transition& other) const {
    Transition t;
    t.insertion_ = combine(insertion_, other.insertion_);
    t.removal_ = combine(removal_, other.removal_);
    return t;
}

const Transaction& currentTransaction() {
    return current();
}

void withTransaction(const Transaction& transaction, const std::function<void()>& body) {
    Transaction saved = std::exchange(current(), transaction);
    body();
    current() = saved;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    Transaction t;
    t.animation = animation;
    withTransaction(t, body);
}

}  // namespace plumloft::viewkit
