#pragma once

// Runs the animations the view graph records: when an update carried an animated transaction, every element
// whose frame or opacity changed moves from what was on screen to its new value over the animation's
// duration, and elements that appeared fade in. Time comes from the run loop's clock, so tests drive it
// with virtual time. The renderer reads the presented values through `presentedOpacity` and
// `PresentedFrames`.

#include <QRectF>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/foundation/run_loop.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit::qt {

// The share of an animation done at `progress` (0 to 1) along its curve.
double animationCurveValue(Animation::Curve curve, double progress);

class Animator {
public:
    static constexpr double kFrameInterval = 1.0 / 60.0;

    Animator() = default;
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // Called on every frame while an animation runs; the host repaints.
    void setFrameCallback(std::function<void()> callback) { frame_ = std::move(callback); }

    // Called after every settled update: reads and clears the graph's recorded transactions.
    void graphDidUpdate(ViewGraph& graph);
    bool isAnimating() const { return !tracks_.empty(); }

    // The opacity to draw `element` with, given the opacity its modifiers ask for.
    double presentedOpacity(const Element& element, double modelOpacity) const;
    std::optional<QRectF> presentedFrame(const Element& element) const;

    // Moves the animating elements to their presented frames for one paint, and back when destroyed.
    class PresentedFrames {
    public:
        explicit PresentedFrames(const Animator& animator);
        ~PresentedFrames();
        PresentedFrames(const PresentedFrames&) = delete;
        PresentedFrames& operator=(const PresentedFrames&) = delete;

    private:
        std::vector<std::pair<std::shared_ptr<Element>, QRectF>> saved_;
    };

private:
    struct Settled {
        std::weak_ptr<Element> element;
        QRectF frame;
        double opacity = 1;
    };
    struct Track {
        std::weak_ptr<Element> element;
        QRectF fromFrame, toFrame;
        double fromOpacity = 1, toOpacity = 1;
        Date start;
        Animation animation;
        double progress(Date now) const;
    };

    void tick();
    Date now() const;

    std::function<void()> frame_;
    std::unordered_map<const Element*, Settled> settled_;
    std::unordered_map<const Element*, Track> tracks_;
    TimerHandle timer_;
};

// The opacity an element's own modifiers give it.
double modelOpacityOf(const Element& element);

}  // namespace plumloft::viewkit::qt
