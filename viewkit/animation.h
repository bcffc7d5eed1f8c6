#pragma once

// Animations, transitions and transactions.
//
// A change animates in one of two scopes, as in the declarative framework the screens were designed on:
//   withAnimation(Animation::easeInOut(0.2), [&] { open = true; });       // what this state change changes
//   view.animation(Animation::spring(), value)                           // this subtree, when `value` changes
// Frames, opacity, rotation, scale, the colour a shape is filled or a text is drawn with, and the value of a
// geometry effect move from what was on screen to their new values; views inserted or removed in an animated
// change come and go by their transition (`.transition(Transition::move(Edge::Leading))`, a fade by default).
// Changes outside the scope jump. The headless host shows end states at once unless animations are turned on;
// the Qt host animates. Time is the run loop's, so tests drive animations with virtual time.

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

#include "viewkit/geometry.h"

namespace plumloft::viewkit {

class Animation {
public:
    enum class Curve : uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Spring };

    static Animation linear(double duration = 0.35) { return Animation(Curve::Linear, duration); }
    static Animation easeIn(double duration = 0.35) { return Animation(Curve::EaseIn, duration); }
    static Animation easeOut(double duration = 0.35) { return Animation(Curve::EaseOut, duration); }
    static Animation easeInOut(double duration = 0.35) { return Animation(Curve::EaseInOut, duration); }
    static Animation standard() { return easeInOut(); }
    // A damped spring: `response` is the period of its swing in seconds, `dampingFraction` 1 stops without
    // overshooting, smaller values bounce. It lasts until it has settled.
    static Animation spring(double response = 0.55, double dampingFraction = 0.825);
    // The spring of a unit mass with the given stiffness and damping.
    static Animation interpolatingSpring(double stiffness, double damping);

    // Starts `seconds` later.
    Animation delay(double seconds) const;
    // Runs again and again, back and forth when `autoreverses`, until the animated value changes again or
    // the view goes.
    Animation repeatForever(bool autoreverses = true) const;
    Animation repeatCount(int count, bool autoreverses = true) const;
    Animation speed(double factor) const;

    Curve curve() const { return curve_; }
    // One run, without delay or repeats.
    double duration() const { return duration_; }
    double delayTime() const { return delay_; }
    bool repeatsForever() const { return repeatCount_ < 0; }
    // The seconds from start to finish, delay included; infinite when it repeats forever.
    double totalDuration() const;
    // How far from the old value to the new one the animation is `elapsed` seconds after it began: 0 before
    // its delay is over, 1 when it has finished; a spring passes 1 and comes back.
    double progress(double elapsed) const;
    bool isFinished(double elapsed) const { return elapsed >= totalDuration(); }
    bool operator==(const Animation&) const = default;

private:
    Animation(Curve curve, double duration) : curve_(curve), duration_(duration) {}
    double curveValue(double t) const;
    Curve curve_ = Curve::EaseInOut;
    double duration_ = 0.35;
    double delay_ = 0;
    double speed_ = 1;
    int repeatCount_ = 1;  // runs; negative: forever
    bool autoreverses_ = true;
    double response_ = 0.55;
    double damping_ = 0.825;
};

// How a view comes and goes when it is inserted or removed in an animated change: the state it comes from
// and leaves to. Combine with `combined`; `asymmetric` gives each way its own.
class Transition {
public:
    // The inactive state of one way.
    struct State {
        double opacity = 1;
        // Offset in units of the view's own size (Edge::Leading: {-1, 0}).
        QPointF offset;
        double scale = 1;
        UnitPoint anchor = UnitPoint::center();
        bool operator==(const State&) const = default;
    };

    static Transition identity() { return Transition(); }
    static Transition opacity();
    // Slides in from and out to the given edge, by the view's own size.
    static Transition move(Edge edge);
    // Grows from and shrinks to `scale` of its size about `anchor`.
    static Transition scale(double scale = 0, UnitPoint anchor = UnitPoint::center());
    // In from the leading edge, out to the trailing one.
    static Transition slide();
    static Transition asymmetric(const Transition& insertion, const Transition& removal);
    Transition combined(const Transition& other) const;

    const State& insertion() const { return insertion_; }
    const State& removal() const { return removal_; }
    bool operator==(const Transition&) const = default;

private:
    static State combine(const State& a, const State& b);
    State insertion_;
    State removal_;
};

// The context of one state change. `animation` is empty for changes made without animation.
struct Transaction {
    std::optional<Animation> animation;
    bool disablesAnimations = false;
};

// The transaction of the change being made now on the main thread.
const Transaction& currentTransaction();

// Runs `body` with `animation` as the current transaction: the state changes it makes are recorded as
// animated.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);
// Runs `body` under an explicit transaction.
void withTransaction(const Transaction& transaction, const std::function<void()>& body);

}  // namespace plumloft::viewkit
