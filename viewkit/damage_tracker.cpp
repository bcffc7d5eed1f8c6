#include "viewkit/damage_tracker.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "viewkit/animator.h"
#include "viewkit/layout_engine.h"
#include "viewkit/renderer.h"

namespace plumloft::viewkit {

namespace {

// Kept rectangles at most: each is painted on its own, and every paint walks the tree once.
constexpr size_t kMaxRects = 4;
// What the renderer may draw around an element's frame without its paint bounds saying so: the focus ring, the
// antialiased edge.
constexpr double kFrameMargin = 4;
// Sheets and popovers draw their box, the arrow beside it and a shadow below it around their frame.
constexpr double kChromeMargin = 11;
constexpr double kChromeShadow = 3;
// Keys of layer chrome and of elements as an animation presents them, kept apart from the keys of elements.
constexpr uint64_t kChromeKeys = uint64_t(1) << 63;
constexpr uint64_t kPresentedKeys = uint64_t(1) << 62;

double damageArea(const QRectF& r) {
    return r.width() * r.height();
}

// Whether one rectangle drawn over both costs about as much as the two: little more than a square of 50 points
// painted for nothing. A share of the sum would join a large change to a small one far from it.
bool damageWorthMerging(const QRectF& a, const QRectF& b) {
    return damageArea(a | b) <= damageArea(a) + damageArea(b) + 2500;
}

// Exact: a move by the smallest fraction of a point still changes the antialiased edges.
uint64_t damageBits(double v) {
    return std::bit_cast<uint64_t>(v);
}

uint64_t damageMixRect(uint64_t h, const QRectF& r) {
    const auto rotated = [](uint64_t v, int by) { return v << by | v >> (64 - by); };
    return hashMix(h, damageBits(r.x()) ^ rotated(damageBits(r.y()), 16) ^ rotated(damageBits(r.width()), 32) ^
                          rotated(damageBits(r.height()), 48));
}

// Whether the element draws anything at its frame itself, or cuts what it holds there: not so a stack or a padding,
// whose children draw.
bool drawsAtItsFrame(const Element& e, const Element* focused) {
    if (e.children.empty() || &e == focused || e.hasAttr(AttrKind::Clip)) {
        return true;
    }
    return drawsOfItsOwn(e.kind());
}

// The part of a transition still applied moves and scales the view and all of it, as the renderer draws it.
bool transitionMoves(const Presentation& p) {
    return !p.offset.isNull() || p.scale != 1;
}

QTransform transitionTransform(const Presentation& p, const QRectF& frame) {
    const QPointF anchor = p.anchor.in(frame);
    QTransform t;
    t.translate(p.offset.x(), p.offset.y());
    t.translate(anchor.x(), anchor.y());
    t.scale(std::max(p.scale, 1e-4), std::max(p.scale, 1e-4));
    t.translate(-anchor.x(), -anchor.y());
    return t;
}

// The last key handed out to an element.
uint64_t lastDamageKey = 0;

uint64_t nextDamageKey() {
    return ++lastDamageKey;
}

// How many subtrees ahead of the last match a record is looked for before it is looked up by key: far enough to
// step over a few siblings taken out of the tree.
constexpr int kLookAhead = 8;

}  // namespace

void Damage::add(const QRectF& rect) {
    if (everything || rect.isEmpty()) {
        return;
    }
    QRectF merged = rect;
    for (bool absorbed = true; absorbed;) {
        absorbed = false;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            if (it->contains(merged)) {
                return;
            }
            if (damageWorthMerging(*it, merged)) {
                merged |= *it;
                rects.erase(it);
                absorbed = true;
                break;
            }
        }
    }
    rects.push_back(merged);
    while (rects.size() > kMaxRects) {
        // The pair that grows least when drawn as one.
        size_t bestI = 0, bestJ = 1;
        double bestGrowth = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const double growth = damageArea(rects[i] | rects[j]) - damageArea(rects[i]) - damageArea(rects[j]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects[bestI] |= rects[bestJ];
        rects.erase(rects.begin() + std::ptrdiff_t(bestJ));
    }
}

std::vector<QRect> Damage::deviceRects(double scale, const QRectF& window) const {
    std::vector<QRect> pixels;
    const auto toPixels = [&](const QRectF& r) {
        const QRectF cut = r & window;
        if (cut.isEmpty()) {
            return;
        }
        // Rounded out: a pixel partly inside the damage is painted whole.
        const int left = int(std::floor(cut.left() * scale + 1e-9));
        const int top = int(std::floor(cut.top() * scale + 1e-9));
        const int right = int(std::ceil(cut.right() * scale - 1e-9));
        const int bottom = int(std::ceil(cut.bottom() * scale - 1e-9));
        if (right > left && bottom > top) {
            pixels.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
    };
    if (everything) {
        toPixels(window);
    } else {
        for (const QRectF& r : rects) {
            toPixels(r);
        }
    }
    return pixels;
}

struct DamageTracker::Walk {
    Damage damage;
    const Element* focused = nullptr;
    // When the last walk began: a subtree changed before then is taken over from it.
    uint64_t since = 0;
    // Keys from this one on were handed out during this walk: the last one has no record of them.
    uint64_t firstNewKey = 0;
    // Set while something animates: the elements drawn otherwise than their layout says, with their ancestors,
    // and the bounds worked out for them so far.
    const Animator* animator = nullptr;
    std::unordered_set<const Element*> animated;
    std::unordered_map<const Element*, QRectF> drawn;
    // The keys of the layers' chrome met so far.
    std::vector<uint64_t> chromeKeys;
};

void DamageTracker::reset() {
    primed_ = false;
    previous_.clear();
    chromeKeys_.clear();
}

Damage DamageTracker::track(const ViewGraph& graph, const Animator* animator) {
    std::vector<const Layer*> layers;
    for (const auto& l : graph.layers()) {
        layers.push_back(l.get());
    }
    return collect(graph, layers, true, animator);
}

Damage DamageTracker::trackLayer(const ViewGraph& graph, const Layer& layer, const Animator* animator) {
    // The layer's surface draws in its own coordinates: once the layer moves or changes size, every pixel
    // of it may be somewhere else.
    const bool moved = layerFrame_ && *layerFrame_ != layer.frame;
    layerFrame_ = layer.frame;
    Damage damage = collect(graph, {&layer}, false, animator);
    if (moved) {
        damage.everything = true;
        damage.rects.clear();
    }
    return damage;
}

Damage DamageTracker::collect(const ViewGraph& graph, const std::vector<const Layer*>& layers, bool wholeGraph,
                              const Animator* animator) {
    Walk walk;
    walk.focused = graph.focusedElement();
    if (const auto before = focused_.lock(); before.get() != walk.focused) {
        if (before) {
            noteDrawnChange(*before);
        }
        if (walk.focused) {
            noteDrawnChange(*walk.focused);
        }
        focused_ = walk.focused ? walk.focused->weak_from_this() : std::weak_ptr<const Element>();
    }
    walk.since = walkedAt_;
    walk.firstNewKey = lastDamageKey + 1;
    walkedAt_ = beginDamageWalk();
    ++pass_;
    walked_ = 0;
    const QRectF window(QPointF(0, 0), graph.windowSize());
    if (animator && animator->hasRunningAnimations()) {
        walk.animator = animator;
        animator->forEachAnimated([&walk](const Element& element, const Element* within) {
            walk.animated.insert(&element);
            for (const Element* e = within; e && walk.animated.insert(e).second; e = e->parent) {
            }
        });
    }
    bool everything = !primed_ || graph.windowSize() != windowSize_ || graph.colorScheme() != scheme_;
    uint64_t dimming = 0;
    if (wholeGraph) {
        for (const Layer* layer : layers) {
            if (layer->kind == LayerKind::Sheet && layer->root) {
                dimming = hashMix(dimming + 1, layer->key);
            }
        }
    } else if (!layers.empty() && graph.isUnderSheet(*layers.front())) {
        dimming = 1;
    }
    everything = everything || (primed_ && dimming != dimming_);
    dimming_ = dimming;
    primed_ = true;
    windowSize_ = graph.windowSize();
    scheme_ = graph.colorScheme();

    if (wholeGraph) {
        // Alerts, menus, file dialogs and the tooltip are pictured over everything, measured as they are drawn.
        uint64_t overlays = 0;
        for (const Layer* layer : layers) {
            if (!layer->root) {
                overlays = hashMix(overlays, hashMix(layer->key, uint64_t(layer->kind)));
                everything = true;
            }
        }
        if (const auto tip = graph.tooltip()) {
            overlays = damageMixRect(hashMix(overlays, qHash(tip->text)), tip->anchor);
        }
        everything = everything || overlays != overlays_;
        overlays_ = overlays;
    }
    for (const Layer* layer : layers) {
        if (!layer->root) {
            continue;
        }
        if (wholeGraph && layer->kind != LayerKind::Window) {
            uint64_t look = damageMixRect(hashMix(uint64_t(layer->kind), uint64_t(layer->colorScheme)), layer->frame);
            look = hashMix(damageMixRect(look, layer->anchor), uint64_t(layer->presentedEdge));
            const QRectF chrome =
                layer->frame.adjusted(-kChromeMargin, -kChromeMargin, kChromeMargin, kChromeMargin + kChromeShadow);
            note(walk, kChromeKeys | layer->key, chrome & window, damageMixRect(look, chrome & window));
        }
        visit(walk, *layer->root, 0, window, std::nullopt);
    }
    // What was drawn before and is gone now.
    for (const Record& record : previous_) {
        if (!record.matched) {
            walk.damage.add(record.bounds);
        }
    }
    std::swap(previous_, current_);
    chromeKeys_ = std::move(walk.chromeKeys);
    current_.clear();
    cursor_ = 0;
    index_.clear();
    if (everything) {
        walk.damage.everything = true;
        walk.damage.rects.clear();
    }
    return std::move(walk.damage);
}

std::optional<size_t> DamageTracker::findPrevious(uint64_t key) {
    // Most often the record is the next one, or the records before it belong to views taken out: step over their
    // subtrees.
    size_t at = cursor_;
    for (int step = 0; step < kLookAhead && at < previous_.size(); ++step) {
        if (previous_[at].key == key) {
            return at;
        }
        at += previous_[at].records;
    }
    if (index_.empty()) {
        index_.reserve(previous_.size());
        for (size_t i = 0; i < previous_.size(); ++i) {
            index_.emplace(previous_[i].key, i);
        }
    }
    if (const auto found = index_.find(key); found != index_.end()) {
        return found->second;
    }
    return std::nullopt;
}

void DamageTracker::note(Walk& walk, uint64_t key, const QRectF& bounds, uint64_t signature) {
    Record* before = nullptr;
    // The chrome of a layer the last walk did not meet is looked for no further: not finding it would index every
    // record of the window.
    const bool chrome = key & kChromeKeys;
    if (chrome) {
        walk.chromeKeys.push_back(key);
    }
    const bool added = chrome ? std::find(chromeKeys_.begin(), chromeKeys_.end(), key) == chromeKeys_.end()
                              : (key & ~kPresentedKeys) >= walk.firstNewKey;
    if (const auto found = added ? std::nullopt : findPrevious(key)) {
        before = &previous_[*found];
        cursor_ = *found + 1;
    }
    if (!before) {
        walk.damage.add(bounds);
    } else if (before->signature != signature) {
        walk.damage.add(before->bounds);
        walk.damage.add(bounds);
    }
    if (before) {
        before->matched = true;
    }
    current_.push_back({key, bounds, signature});
}

QRectF DamageTracker::drawnBounds(Walk& walk, const Element& e) {
    if (!walk.animated.contains(&e)) {
        return e.paintBounds;
    }
    if (const auto known = walk.drawn.find(&e); known != walk.drawn.end()) {
        return known->second;
    }
    const Animator& animator = *walk.animator;
    const std::optional<Presentation> presented = animator.presentation(e);
    const QRectF frame = animator.presentedFrame(e).value_or(e.frame);
    const auto leaving = animator.leaving(e);
    QRectF bounds = paintBoundsAt(
        e, frame,
        [&](const auto& unite) {
            for (const auto& c : e.children) {
                unite(drawnBounds(walk, *c));
            }
            for (const auto& [index, c] : leaving) {
                unite(drawnBounds(walk, *c));
            }
        },
        presented ? &presented->values : nullptr);
    if (presented && transitionMoves(*presented)) {
        bounds = transitionTransform(*presented, frame).mapRect(bounds);
    }
    walk.drawn.emplace(&e, bounds);
    return bounds;
}

bool DamageTracker::takeOver(const Walk& walk, const Element& e, uint64_t context) {
    if (e.drawnChangedAt >= walk.since || e.damageKey >= walk.firstNewKey || walk.animated.contains(&e)) {
        return false;
    }
    const std::optional<size_t> first = findPrevious(e.damageKey);
    if (!first) {
        return false;
    }
    const Record& own = previous_[*first];
    if (own.live || own.context != context || *first + own.records > previous_.size()) {
        return false;
    }
    // The subtree's records lie together, in walking order, behind its own.
    for (size_t i = *first; i < *first + own.records; ++i) {
        previous_[i].matched = true;
        current_.push_back(previous_[i]);
        current_.back().matched = false;
    }
    cursor_ = *first + own.records;
    return true;
}

bool DamageTracker::visit(Walk& walk, const Element& e, size_t index, const QRectF& clip, const std::optional<QRectF>& unit) {
    if (!e.damageKey) {
        e.damageKey = nextDamageKey();
    }
    uint64_t context = damageMixRect(hashMix(uint64_t(index), uint64_t(unit.has_value())), clip);
    if (unit) {
        context = damageMixRect(context, *unit);
    }
    if (takeOver(walk, e, context)) {
        return false;
    }
    ++walked_;
    const size_t first = current_.size();
    const auto remember = [&](bool live) {
        Record& own = current_[first];
        own.context = context;
        own.records = uint32_t(current_.size() - first);
        own.live = live;
        return live;
    };
    const uint64_t states = uint64_t(e.isHidden) | uint64_t(&e == walk.focused) << 1 | uint64_t(e.pressed) << 2 |
                            uint64_t(e.hovered) << 3 | uint64_t(e.kind()) << 8;
    uint64_t signature = hashMix(e.version, states);
    if (e.isHidden) {
        // Nothing of it is drawn; what it held before counts as removed.
        note(walk, e.damageKey, QRectF(), signature);
        return remember(false);
    }
    // An animation in it or below it draws it, or part of it, otherwise than its layout says. Its record holds what
    // its layout says, covering also where it is drawn now; one more record holds what the animation presents.
    const bool animated = walk.animated.contains(&e);
    // Drawn anew on every paint or from values read as it is drawn: walked every time.
    bool live = animated || e.kind() == NodeKind::TextInput || e.kind() == NodeKind::Slider;
    const std::optional<Presentation> presented = animated ? walk.animator->presentation(e) : std::nullopt;
    const QRectF layoutFrame = presented ? walk.animator->layoutFrame(e) : e.frame;
    const QRectF frame = presented ? walk.animator->presentedFrame(e).value_or(e.frame) : e.frame;
    signature = hashMix(damageMixRect(signature, layoutFrame), hashMix(uint64_t(index), damageBits(e.opacity)));
    signature = mixDrawnValues(signature, e);
    switch (e.kind()) {
    case NodeKind::ScrollView:
        signature = damageMixRect(signature, QRectF(e.scrollOffset, e.contentSize));
        break;
    case NodeKind::Progress:
        // Indeterminate progress moves with the clock: it is drawn anew on every paint.
        if (!as<ProgressNode>(*e.node).fraction) {
            signature = hashMix(signature, pass_);
            live = true;
        }
        break;
    default:
        break;
    }

    // `bounds`: all it may draw, damaged when it changes. `place`: where its layout puts it, part of what decides
    // whether it changed; animations in it change only what they draw.
    QRectF bounds;
    QRectF place;
    std::optional<QRectF> inner = unit;
    // Drawn as a whole: turned, scaled, shadowed, masked, moved by its transition; its geometry effect is known only
    // as it is drawn.
    bool whole = presented && transitionMoves(*presented);
    bool effect = false;
    for (const auto& a : e.attrs) {
        // Paint bounds account for these; the shadow and the mask follow all of the content.
        const AttrKind kind = static_cast<const AttrNode&>(*a).attr;
        whole = whole || drawsContentAsAWhole(kind);
        effect = effect || kind == AttrKind::GeometryEffect;
    }
    const auto withMargin = [](const QRectF& r) { return r.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin); };
    if (unit) {
        // Inside a view drawn as a whole: a change anywhere redraws all of it.
        bounds = place = *unit;
    } else if (effect) {
        bounds = place = clip;
    } else {
        place = e.paintBounds | withMargin(layoutFrame);
        if (e.kind() == NodeKind::TextInput && e.env->textFieldStyle == TextFieldStyle::Plain) {
            // The field draws its focus ring and disabled veil along the shape behind it.
            if (const Element* shape = fieldBackgroundShape(e)) {
                place |= withMargin(shape->frame);
            }
        }
        bounds = animated ? place | drawnBounds(walk, e) | withMargin(frame) : place;
        bounds &= clip;
        place &= clip;
    }
    if (whole) {
        inner = bounds;
    }
    note(walk, e.damageKey, bounds, damageMixRect(signature, place));
    if (presented) {
        // What the animation draws now: all of the view where the animated values reach what it holds, else what it
        // draws itself; and what it draws itself where its layout puts it, as it is drawn once the animation ends.
        QRectF drawn;
        if (unit || effect) {
            drawn = bounds;
        } else {
            const bool reachesAll = whole || presented->transitionOpacity != 1 || presented->values.opacity != e.opacity;
            const bool drawsItself = drawsAtItsFrame(e, walk.focused);
            if (reachesAll) {
                drawn = drawnBounds(walk, e) | withMargin(frame);
            } else if (drawsItself) {
                drawn = ownPaintBounds(e, frame) | withMargin(frame);
            }
            if (drawsItself) {
                drawn |= ownPaintBounds(e, layoutFrame) | withMargin(layoutFrame);
            }
            drawn &= clip;
        }
        const uint64_t look = mixPresentation(damageMixRect(damageMixRect(0, frame), drawn), *presented);
        note(walk, e.damageKey | kPresentedKeys, drawn, look);
    }
    // A scroll view cuts its content to its frame (where it is drawn now).
    const QRectF childClip = e.kind() == NodeKind::ScrollView ? clip & frame : clip;
    if (!animated) {
        for (size_t i = 0; i < e.children.size(); ++i) {
            live = visit(walk, *e.children[i], i, childClip, inner) || live;
        }
        return remember(live);
    }
    // Views on their way out are drawn where they stood among the children, in the renderer's order.
    const auto leaving = walk.animator->leaving(e);
    auto next = leaving.begin();
    for (size_t i = 0; i <= e.children.size(); ++i) {
        for (; next != leaving.end() && next->first <= i; ++next) {
            visit(walk, *next->second, next->first, childClip, inner);
        }
        if (i < e.children.size()) {
            visit(walk, *e.children[i], i, childClip, inner);
        }
    }
    return remember(true);
}

void clipToDevicePixels(QPainter& painter, const QRect& pixels) {
    // The clip is mapped by the transform in force when it is set: set it where the painter's coordinates are
    // device pixels, then put the transform back.
    const QTransform world = painter.worldTransform();
    const QTransform toDevice = world.inverted() * painter.deviceTransform();
    painter.setWorldTransform(toDevice.inverted());
    painter.setClipRect(pixels, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setWorldTransform(world);
}

}  // namespace plumloft::viewkit
