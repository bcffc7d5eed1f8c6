#pragma once

// Runs the animations of one view graph. After each update it reads what changed (the graph's update record)
// and the animation each change takes (its scope: a withAnimation state change, an `.animation(_, value)`
// subtree); elements that moved or whose animatable values changed then go from what was on screen to their
// new values, inserted and removed views come and go by their transitions, and removed ones are kept to be
// drawn on their way out. Time is the run loop's, so tests drive animations with virtual time. The renderer
// asks it what to draw in place of the model's values.
//
// Everything it presents is at one moment, the frame's: taken at each frame and each update of the graph (or when
// a host calls `beginFrame`), so that the damage worked out for a frame and the paint of it see the same picture
// however late the paint comes.

#include <QRectF>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/foundation/run_loop.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit {

// What an animating element shows now in place of its model values.
struct Presentation {
    Animatables values;
    // The part of a transition still applied: an offset in points, a scale about the anchor, an opacity.
    QPointF offset;
    double scale = 1;
    UnitPoint anchor = UnitPoint::center();
    double transitionOpacity = 1;
};

class Animator {
public:
    static constexpr double kFrameInterval = 1.0 / 60.0;

    // Records the graph's changes from now on.
    explicit Animator(ViewGraph& graph);
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // Called on every frame while something animates (indeterminate progress included); the host repaints.
    void setFrameCallback(std::function<void()> callback) { frame_ = std::move(callback); }
    // Called after every settled update of the graph.
    void graphDidUpdate();
    bool isAnimating() const { return !tracks_.empty() || perpetual_; }
    // Something moves, fades or changes colour now (indeterminate progress aside, which only redraws itself).
    bool hasRunningAnimations() const { return !tracks_.empty(); }

    // Takes the clock's time as the moment presented from now on.
    void beginFrame() { frameTime_ = now(); }

    // What to draw for `element` at the frame's moment; null when nothing of it animates.
    std::optional<Presentation> presentation(const Element& element) const;
    std::optional<QRectF> presentedFrame(const Element& element) const;
    // The frame the layout gave `element`, where it stands once its animation ends: its frame, also while a
    // paint's `PresentedFrames` moves it.
    QRectF layoutFrame(const Element& element) const;
    double presentedOpacity(const Element& element) const;
    // Views removed in an animated change, still leaving: drawn among the children of their former parent,
    // before the child at the index.
    std::vector<std::pair<size_t, const Element*>> leaving(const Element& parent) const;
    // Calls `visit` with each element drawn otherwise than its model says at this frame, and the element it is
    // drawn within: its parent, or the former parent of a view on its way out.
    void forEachAnimated(const std::function<void(const Element& element, const Element* drawnWithin)>& visit) const;

    // For one paint: moves animating elements to their presented frames and keeps the renderer from skipping
    // what animates as out of view; restored when destroyed.
    class PresentedFrames {
    public:
        explicit PresentedFrames(const Animator& animator);
        ~PresentedFrames();
        PresentedFrames(const PresentedFrames&) = delete;
        PresentedFrames& operator=(const PresentedFrames&) = delete;

    private:
        std::vector<std::pair<std::shared_ptr<Element>, QRectF>> frames_;
        std::vector<const Element*> presenting_;
    };

private:
    struct Track {
        std::weak_ptr<Element> element;
        std::shared_ptr<Element> leavingElement;  // kept alive while it leaves
        std::weak_ptr<Element> parent;
        size_t index = 0;
        Animation animation = Animation::linear();
        double start = 0;
        std::optional<QRectF> fromFrame, toFrame;
        Animatables from, to;
        Transition::State fromState, toState;
        double progress(double now) const { return animation.progress(now - start); }
    };

    void tick();
    double now() const;
    std::optional<Presentation> presentationOf(const Track& track, double now) const;
    Animatables presentedValues(const Element& element, double now) const;

    ViewGraph& graph_;
    std::function<void()> frame_;
    std::unordered_map<const Element*, Track> tracks_;
    bool perpetual_ = false;
    double frameTime_ = 0;
    TimerHandle timer_;
};

}  // namespace plumloft::viewkit
