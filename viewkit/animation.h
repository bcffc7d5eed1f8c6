#pragma once

// Animations are described and recorded on transactions. The headless host applies end states at once; a
// drawing host may interpolate between the two layouts.

#include <QString>
#include <functional>
#include <optional>

namespace plumloft::viewkit {

struct Animation {
    enum class Curve : uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Spring };
    Curve curve = Curve::EaseInOut;
    double duration = 0.35;

    static Animation linear(double duration = 0.35) { return {Curve::Linear, duration}; }
    static Animation easeIn(double duration = 0.35) { return {Curve::EaseIn, duration}; }
    static Animation easeOut(double duration = 0.35) { return {Curve::EaseOut, duration}; }
    static Animation easeInOut(double duration = 0.35) { return {Curve::EaseInOut, duration}; }
    static Animation spring(double duration = 0.5) { return {Curve::Spring, duration}; }
    static Animation standard() { return easeInOut(); }
    bool operator==(const Animation&) const = default;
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
