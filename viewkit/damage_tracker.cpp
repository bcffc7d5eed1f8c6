#include "viewkit/damage_tracker.h"

#include <QPainter>
#include <bit>
#include <cmath>

#include "viewkit/animator.h"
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
// Keys of layer chrome, kept apart from the keys of elements.
constexpr uint64_t kChromeKeys = uint64_t(1) << 63;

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

uint64_t nextDamageKey() {
    static uint64_t next = 0;
    return ++next;
}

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
};

void DamageTracker::reset() {
    primed_ = false;
    previous_.clear();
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
    ++pass_;
    const QRectF window(QPointF(0, 0), graph.windowSize());
    // A running animation draws elements away from their frames, at positions that depend on the moment of the
    // paint; the first picture after it ends replaces one drawn so.
    const bool animating = animator && animator->hasRunningAnimations();
    bool everything = !primed_ || graph.windowSize() != windowSize_ || graph.colorScheme() != scheme_ || animating || animating_;
    primed_ = true;
    animating_ = animating;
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
            note(walk, kChromeKeys | layer->key, chrome & window, look);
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
    current_.clear();
    cursor_ = 0;
    index_.clear();
    if (everything) {
        walk.damage.everything = true;
        walk.damage.rects.clear();
    }
    return std::move(walk.damage);
}

void DamageTracker::note(Walk& walk, uint64_t key, const QRectF& bounds, uint64_t signature) {
    Record* before = nullptr;
    if (cursor_ < previous_.size() && previous_[cursor_].key == key) {
        before = &previous_[cursor_++];
    } else {
        if (index_.empty()) {
            index_.reserve(previous_.size());
            for (size_t i = 0; i < previous_.size(); ++i) {
                index_.emplace(previous_[i].key, i);
            }
        }
        if (const auto found = index_.find(key); found != index_.end()) {
            before = &previous_[found->second];
            cursor_ = found->second + 1;
        }
    }
    if (!before) {
        walk.damage.add(bounds);
    } else if (before->signature != signature || before->bounds != bounds) {
        walk.damage.add(before->bounds);
        walk.damage.add(bounds);
    }
    if (before) {
        before->matched = true;
    }
    current_.push_back({key, bounds, signature, false});
}

void DamageTracker::visit(Walk& walk, const Element& e, size_t index, const QRectF& clip, const std::optional<QRectF>& unit) {
    if (!e.damageKey) {
        e.damageKey = nextDamageKey();
    }
    const uint64_t states = uint64_t(e.isHidden) | uint64_t(&e == walk.focused) << 1 | uint64_t(e.pressed) << 2 |
                            uint64_t(e.hovered) << 3 | uint64_t(e.kind()) << 8;
    uint64_t signature = hashMix(e.version, states);
    if (e.isHidden) {
        // Nothing of it is drawn; what it held before counts as removed.
        note(walk, e.damageKey, QRectF(), signature);
        return;
    }
    signature = hashMix(damageMixRect(signature, e.frame), hashMix(uint64_t(index), damageBits(e.opacity)));
    signature = mixDrawnValues(signature, e);
    switch (e.kind()) {
    case NodeKind::ScrollView:
        signature = damageMixRect(signature, QRectF(e.scrollOffset, e.contentSize));
        break;
    case NodeKind::Progress:
        // Indeterminate progress moves with the clock: it is drawn anew on every paint.
        if (!as<ProgressNode>(*e.node).fraction) {
            signature = hashMix(signature, pass_);
        }
        break;
    default:
        break;
    }

    QRectF bounds;
    std::optional<QRectF> inner = unit;
    if (unit) {
        // Inside a view drawn as a whole (turned, scaled, shadowed): a change anywhere redraws all of it.
        bounds = *unit;
    } else {
        bounds = e.paintBounds | e.frame.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
        if (e.kind() == NodeKind::TextInput && e.env->textFieldStyle == TextFieldStyle::Plain) {
            // The field draws its focus ring and disabled veil along the shape behind it.
            if (const Element* shape = fieldBackgroundShape(e)) {
                bounds |= shape->frame.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
            }
        }
        bool whole = false;
        for (const auto& a : e.attrs) {
            switch (static_cast<const AttrNode&>(*a).attr) {
            case AttrKind::Rotation:
            case AttrKind::Scale:
            case AttrKind::Shadow:
            case AttrKind::Mask:
                // Paint bounds account for these; the shadow and the mask follow all of the content.
                whole = true;
                break;
            case AttrKind::GeometryEffect:
                // Its transform is known only as it is drawn.
                bounds = clip;
                whole = true;
                break;
            default:
                break;
            }
        }
        bounds &= clip;
        if (whole) {
            inner = bounds;
        }
    }
    note(walk, e.damageKey, bounds, signature);
    // A scroll view cuts its content to its frame.
    const QRectF childClip = e.kind() == NodeKind::ScrollView ? clip & e.frame : clip;
    for (size_t i = 0; i < e.children.size(); ++i) {
        visit(walk, *e.children[i], i, childClip, inner);
    }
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
