#include "viewkit/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/foundation/clock.h"

namespace plumloft::viewkit {

namespace {
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t));
}

QColor lerp(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)), float(lerp(a.greenF(), b.greenF(), t)),
                            float(lerp(a.blueF(), b.blueF(), t)), float(std::clamp(lerp(a.alphaF(), b.alphaF(), t), 0.0, 1.0)));
}

// Values in between; lists of another length (a modifier came or went) take the new ones.
Animatables lerp(const Animatables& a, const Animatables& b, double t) {
    Animatables r = b;
    r.opacity = std::clamp(lerp(a.opacity, b.opacity, t), 0.0, 1.0);
    if (a.color && b.color) {
        r.color = lerp(*a.color, *b.color, t);
    }
    if (a.rotations.size() == b.rotations.size()) {
        for (size_t i = 0; i < r.rotations.size(); ++i) {
            r.rotations[i] = lerp(a.rotations[i], b.rotations[i], t);
        }
    }
    if (a.scales.size() == b.scales.size()) {
        for (size_t i = 0; i < r.scales.size(); ++i) {
            r.scales[i] = QPointF(lerp(a.scales[i].x(), b.scales[i].x(), t), lerp(a.scales[i].y(), b.scales[i].y(), t));
        }
    }
    if (a.effects.size() == b.effects.size()) {
        for (size_t i = 0; i < r.effects.size(); ++i) {
            r.effects[i] = lerp(a.effects[i], b.effects[i], t);
        }
    }
    return r;
}

bool sameFrame(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01 &&
           std::abs(a.height() - b.height()) < 0.01;
}

const Transition::State kIdentity{};

Transition transitionOf(const Element& e) {
    if (const auto* t = e.firstAttr<TransitionAttr>(AttrKind::Transition)) {
        return t->transition;
    }
    return Transition::opacity();
}
}  // namespace

Animatables animatablesOf(const Element& e) {
    Animatables a;
    a.opacity = e.opacity;
    const EnvironmentValues& env = *e.env;
    switch (e.kind()) {
    case NodeKind::Shape: {
        const Shape& shape = as<ShapeNode>(*e.node).shape;
        const ShapeStyle style = shape.fillStyle()          ? shape.fillStyle()->resolved(env.foregroundStyle)
                                 : shape.strokeShapeStyle() ? shape.strokeShapeStyle()->resolved(env.foregroundStyle)
                                                            : env.foregroundStyle;
        if (const Color* c = style.color()) {
            a.color = c->resolved(env.colorScheme);
        }
        break;
    }
    case NodeKind::Text:
    case NodeKind::Image:
        if (const Color* c = env.foregroundStyle.color()) {
            a.color = c->resolved(env.colorScheme);
        }
        break;
    default:
        break;
    }
    for (const auto& attr : e.attrs) {
        switch (static_cast<const AttrNode&>(*attr).attr) {
        case AttrKind::Rotation:
            a.rotations.push_back(static_cast<const RotationAttr&>(*attr).angle.inDegrees());
            break;
        case AttrKind::Scale: {
            const auto& s = static_cast<const ScaleAttr&>(*attr);
            a.scales.emplace_back(s.x, s.y);
            break;
        }
        case AttrKind::GeometryEffect:
            a.effects.push_back(static_cast<const GeometryEffectAttr&>(*attr).value);
            break;
        default:
            break;
        }
    }
    return a;
}

Animator::Animator(ViewGraph& graph) : graph_(graph) {
    graph_.setRecordsChanges(true);
    frameTime_ = now();
}

Animator::~Animator() {
    graph_.setRecordsChanges(false);
}

double Animator::now() const {
    return RunLoop::main().clock().now().timeIntervalSince1970();
}

void Animator::graphDidUpdate() {
    const UpdateRecord record = graph_.takeUpdateRecord();
    const double current = now();
    frameTime_ = current;
    std::unordered_set<const Element*> inserted;
    for (const auto& change : record.changes) {
        if (change.inserted) {
            if (auto e = change.element.lock()) {
                inserted.insert(e.get());
            }
        }
    }
    for (const auto& change : record.changes) {
        auto e = change.element.lock();
        if (!e || e->unmounted) {
            continue;
        }
        const auto animation = graph_.animationFor(*e);
        auto running = tracks_.find(e.get());
        const bool isRunning = running != tracks_.end() && !running->second.leavingElement;
        if (!animation) {
            // A change without animation jumps, and stops what was animating it there.
            if (isRunning) {
                tracks_.erase(running);
            }
            continue;
        }
        Track track;
        track.element = e;
        track.animation = *animation;
        track.start = current;
        track.to = animatablesOf(*e);
        track.toFrame = e->frame;
        if (change.inserted) {
            // Only the outermost view inserted comes in by its transition; what is inside comes with it.
            if (e->parent && inserted.count(e->parent)) {
                continue;
            }
            track.from = track.to;
            track.fromFrame = track.toFrame;
            track.fromState = transitionOf(*e).insertion();
            track.toState = kIdentity;
        } else if (isRunning) {
            // From what is on screen, so a change midway turns round smoothly.
            const Track& old = running->second;
            const double t = old.progress(current);
            track.from = lerp(old.from, old.to, t);
            track.fromFrame = old.fromFrame && old.toFrame ? lerp(*old.fromFrame, *old.toFrame, t) : e->frame;
            track.fromState = Transition::State{lerp(old.fromState.opacity, old.toState.opacity, t),
                                                old.fromState.offset + (old.toState.offset - old.fromState.offset) * t,
                                                lerp(old.fromState.scale, old.toState.scale, t), old.toState.anchor};
            track.toState = kIdentity;
        } else {
            track.from = change.fromValues.value_or(track.to);
            track.fromFrame = change.fromFrame.value_or(e->frame);
        }
        const bool moves = !sameFrame(*track.fromFrame, *track.toFrame) || !(track.from == track.to) ||
                           !(track.fromState == track.toState) || animation->repeatsForever();
        if (moves) {
            tracks_[e.get()] = std::move(track);
        } else if (isRunning) {
            tracks_.erase(running);
        }
    }
    for (const auto& removal : record.removals) {
        auto parent = removal.parent.lock();
        const auto animation = parent && !parent->unmounted ? graph_.animationFor(*parent) : std::nullopt;
        if (!animation) {
            continue;
        }
        Track track;
        track.element = removal.element;
        track.leavingElement = removal.element;
        track.parent = parent;
        track.index = removal.index;
        track.animation = *animation;
        track.start = current;
        const Element& e = *removal.element;
        if (auto running = tracks_.find(&e); running != tracks_.end()) {
            track.from = presentedValues(e, current);
            tracks_.erase(running);
        } else {
            track.from = animatablesOf(e);
        }
        track.to = track.from;
        track.fromFrame = track.toFrame = e.frame;
        track.fromState = kIdentity;
        track.toState = transitionOf(e).removal();
        tracks_[&e] = std::move(track);
    }
    perpetual_ = graph_.hasIndeterminateProgress();
    if (!isAnimating()) {
        timer_.cancel();
    } else if (!timer_.isActive()) {
        timer_ = RunLoop::main().scheduleRepeating(kFrameInterval, [this] { tick(); });
    }
}

void Animator::tick() {
    const double current = now();
    frameTime_ = current;
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        const Track& t = it->second;
        if ((!t.leavingElement && t.element.expired()) || t.animation.isFinished(current - t.start)) {
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
    if (!isAnimating()) {
        timer_.cancel();
    }
    if (frame_) {
        frame_();
    }
}

std::optional<Presentation> Animator::presentationOf(const Track& track, double current) const {
    const double p = track.progress(current);
    Presentation presentation;
    presentation.values = lerp(track.from, track.to, p);
    const Transition::State state{lerp(track.fromState.opacity, track.toState.opacity, p),
                                  track.fromState.offset + (track.toState.offset - track.fromState.offset) * p,
                                  lerp(track.fromState.scale, track.toState.scale, p),
                                  track.fromState.scale != 1 ? track.fromState.anchor : track.toState.anchor};
    const QRectF frame = track.toFrame.value_or(QRectF());
    presentation.offset = QPointF(state.offset.x() * frame.width(), state.offset.y() * frame.height());
    presentation.scale = state.scale;
    presentation.anchor = state.anchor;
    presentation.transitionOpacity = std::clamp(state.opacity, 0.0, 1.0);
    return presentation;
}

Animatables Animator::presentedValues(const Element& e, double current) const {
    auto it = tracks_.find(&e);
    if (it == tracks_.end()) {
        return animatablesOf(e);
    }
    return lerp(it->second.from, it->second.to, it->second.progress(current));
}

std::optional<Presentation> Animator::presentation(const Element& element) const {
    auto it = tracks_.find(&element);
    if (it == tracks_.end()) {
        return std::nullopt;
    }
    return presentationOf(it->second, frameTime_);
}

std::optional<QRectF> Animator::presentedFrame(const Element& element) const {
    auto it = tracks_.find(&element);
    if (it == tracks_.end() || !it->second.fromFrame || !it->second.toFrame) {
        return std::nullopt;
    }
    const Track& t = it->second;
    return lerp(*t.fromFrame, *t.toFrame, t.progress(frameTime_));
}

QRectF Animator::layoutFrame(const Element& element) const {
    auto it = tracks_.find(&element);
    return it != tracks_.end() && it->second.toFrame ? *it->second.toFrame : element.frame;
}

double Animator::presentedOpacity(const Element& element) const {
    auto p = presentation(element);
    return p ? p->values.opacity * p->transitionOpacity : element.opacity;
}

std::vector<std::pair<size_t, const Element*>> Animator::leaving(const Element& parent) const {
    std::vector<std::pair<size_t, const Element*>> result;
    for (const auto& [key, track] : tracks_) {
        if (track.leavingElement && track.parent.lock().get() == &parent) {
            result.emplace_back(track.index, track.leavingElement.get());
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

void Animator::forEachAnimated(const std::function<void(const Element&, const Element*)>& visit) const {
    for (const auto& [key, track] : tracks_) {
        if (track.leavingElement) {
            visit(*track.leavingElement, track.parent.lock().get());
        } else if (const auto element = track.element.lock()) {
            visit(*element, element->parent);
        }
    }
}

Animator::PresentedFrames::PresentedFrames(const Animator& animator) {
    for (const auto& [key, track] : animator.tracks_) {
        auto element = track.leavingElement ? track.leavingElement : track.element.lock();
        if (!element) {
            continue;
        }
        if (auto frame = animator.presentedFrame(*element); frame && *frame != element->frame) {
            frames_.emplace_back(element, element->frame);
            element->frame = *frame;
            noteDrawnChange(*element);
        }
        // What animates may be drawn outside where its layout put it: nothing around it is skipped.
        const Element* from = track.leavingElement ? track.parent.lock().get() : element.get();
        for (const Element* e = from; e && !e->presenting; e = e->parent) {
            e->presenting = true;
            presenting_.push_back(e);
        }
    }
}

Animator::PresentedFrames::~PresentedFrames() {
    for (auto& [element, frame] : frames_) {
        element->frame = frame;
        noteDrawnChange(*element);
    }
    for (const Element* e : presenting_) {
        e->presenting = false;
    }
}

}  // namespace plumloft::viewkit
