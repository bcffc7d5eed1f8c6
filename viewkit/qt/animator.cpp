#include "viewkit/qt/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/clock.h"

namespace plumloft::viewkit::qt {

namespace {
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

bool same(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01 &&
           std::abs(a.height() - b.height()) < 0.01;
}
}  // namespace

double animationCurveValue(Animation::Curve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Animation::Curve::Linear:
        return t;
    case Animation::Curve::EaseIn:
        return t * t * t;
    case Animation::Curve::EaseOut:
        return 1 - std::pow(1 - t, 3);
    case Animation::Curve::EaseInOut:
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Animation::Curve::Spring:
        // A critically damped spring settled by the end of the duration: quick start, soft landing.
        return t >= 1 ? 1 : 1 - (1 + 8 * t) * std::exp(-8 * t);
    }
    return t;
}

double modelOpacityOf(const Element& element) {
    double opacity = 1;
    element.forEachAttr(AttrKind::Opacity,
                        [&](const AttrNode& a) { opacity *= std::clamp(static_cast<const ValueAttr&>(a).value, 0.0, 1.0); });
    return opacity;
}

Date Animator::now() const {
    return RunLoop::main().clock().now();
}

double Animator::Track::progress(Date now) const {
    if (animation.duration <= 0) {
        return 1;
    }
    return std::clamp((now - start) / animation.duration, 0.0, 1.0);
}

void Animator::graphDidUpdate(ViewGraph& graph) {
    std::optional<Animation> animation;
    for (const auto& t : graph.recordedTransactions()) {
        if (t.disablesAnimations) {
            animation.reset();
        } else if (t.animation) {
            animation = t.animation;
        }
    }
    graph.clearRecordedTransactions();

    const Date current = now();
    std::unordered_map<const Element*, Settled> next;
    for (const auto& layer : graph.layers()) {
        if (!layer->root) {
            continue;
        }
        layer->root->walk([&](Element& e) { next[&e] = {e.weak_from_this(), e.frame, modelOpacityOf(e)}; });
    }

    std::unordered_map<const Element*, Track> tracks;
    for (const auto& [key, landed] : next) {
        auto running = tracks_.find(key);
        const bool runningIsSame = running != tracks_.end() && !running->second.element.expired() &&
                                   running->second.element.lock().get() == landed.element.lock().get();
        if (!animation) {
            // A change without animation jumps; an animation still running goes on towards its own target
            // unless this change moved the element elsewhere.
            if (runningIsSame && same(running->second.toFrame, landed.frame) && running->second.toOpacity == landed.opacity) {
                tracks.emplace(key, running->second);
            }
            continue;
        }
        Track track;
        track.element = landed.element;
        track.toFrame = landed.frame;
        track.toOpacity = landed.opacity;
        track.start = current;
        track.animation = *animation;
        if (runningIsSame) {
            // Start from what is on screen, so a reversed change turns around smoothly.
            const double t = animationCurveValue(running->second.animation.curve, running->second.progress(current));
            track.fromFrame = lerp(running->second.fromFrame, running->second.toFrame, t);
            track.fromOpacity = lerp(running->second.fromOpacity, running->second.toOpacity, t);
        } else if (auto before = settled_.find(key);
                   before != settled_.end() && before->second.element.lock() == landed.element.lock()) {
            track.fromFrame = before->second.frame;
            track.fromOpacity = before->second.opacity;
        } else {
            // Appeared in this change: fades in where it lands.
            track.fromFrame = landed.frame;
            track.fromOpacity = 0;
        }
        if (!same(track.fromFrame, track.toFrame) || std::abs(track.fromOpacity - track.toOpacity) > 0.001) {
            tracks.emplace(key, track);
        }
    }
    settled_ = std::move(next);
    tracks_ = std::move(tracks);
    if (tracks_.empty()) {
        timer_.cancel();
    } else if (!timer_.isActive()) {
        timer_ = RunLoop::main().scheduleRepeating(kFrameInterval, [this] { tick(); });
    }
}

void Animator::tick() {
    const Date current = now();
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->second.element.expired() || it->second.progress(current) >= 1) {
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
    if (tracks_.empty()) {
        timer_.cancel();
    }
    if (frame_) {
        frame_();
    }
}

double Animator::presentedOpacity(const Element& element, double modelOpacity) const {
    auto it = tracks_.find(&element);
    if (it == tracks_.end()) {
        return modelOpacity;
    }
    const Track& track = it->second;
    const double t = animationCurveValue(track.animation.curve, track.progress(now()));
    // Fades are in the element's own opacity; the modifiers' value is the end of the track.
    return lerp(track.fromOpacity, track.toOpacity, t);
}

std::optional<QRectF> Animator::presentedFrame(const Element& element) const {
    auto it = tracks_.find(&element);
    if (it == tracks_.end()) {
        return std::nullopt;
    }
    const Track& track = it->second;
    return lerp(track.fromFrame, track.toFrame, animationCurveValue(track.animation.curve, track.progress(now())));
}

Animator::PresentedFrames::PresentedFrames(const Animator& animator) {
    for (const auto& [key, track] : animator.tracks_) {
        auto element = track.element.lock();
        if (!element) {
            continue;
        }
        if (auto frame = animator.presentedFrame(*element)) {
            saved_.emplace_back(element, element->frame);
            element->frame = *frame;
        }
    }
}

Animator::PresentedFrames::~PresentedFrames() {
    for (auto& [element, frame] : saved_) {
        element->frame = frame;
    }
}

}  // namespace plumloft::viewkit::qt
