#pragma once

// What of a window's picture changed since it was last drawn. A tracker remembers, for every element it saw, where
// the element and what it holds are drawn and a signature of how it looks (its version, frame, place among its
// siblings, control states, focus, selection, field text, scroll offset); the next call compares the tree with that
// and reports the union of the old and new drawn bounds of what was added, removed, moved, resized or drawn
// differently. Where it cannot tell (the first picture, a new window size or colour scheme, native-looking alerts,
// menus and tooltips drawn in the picture) it reports the whole window.
//
// While animations run, elements are compared as the animator presents them at its frame's moment: a view moving,
// fading, turning or scaling, one coming or going by its transition and everything inside it, is damaged where it
// was drawn at the last paint and where it is drawn now. A view with a custom geometry effect, whose transform is
// known only as it is drawn, damages all of what clips it (the window, or its scroll view).
//
// Repainting only the damage on top of the last picture gives the same pixels as painting everything, provided
// the damage is rounded out to whole device pixels (`deviceRects`) and painted with that clip (`clipToDevicePixels`).

#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "viewkit/view_graph.h"

class QPainter;

namespace plumloft::viewkit {

class Animator;

struct Damage {
    bool everything = false;
    // Window coordinates; few, merged where they are near each other.
    std::vector<QRectF> rects;

    bool isEmpty() const { return !everything && rects.empty(); }
    // Adds `rect`, merging it into a kept rectangle when that costs little more area than keeping both.
    void add(const QRectF& rect);
    // The device pixels the damage touches at `scale` pixels per point, rounded out and cut to `window`: one
    // rectangle for each kept one (they may overlap).
    std::vector<QRect> deviceRects(double scale, const QRectF& window) const;
};

class DamageTracker {
public:
    DamageTracker() = default;
    DamageTracker(const DamageTracker&) = delete;
    DamageTracker& operator=(const DamageTracker&) = delete;

    // The damage to the whole window as `Renderer::drawGraph` draws it: every layer, its chrome, alerts, menus
    // and the tooltip. `animator`: the one whose frames the paint presents, if any.
    Damage track(const ViewGraph& graph, const Animator* animator = nullptr);
    // The damage to one layer as `Renderer::drawLayer` draws it, without chrome (window coordinates).
    Damage trackLayer(const ViewGraph& graph, const Layer& layer, const Animator* animator = nullptr);
    // Forgets what was drawn: the next call reports the whole window.
    void reset();
    // How many elements the last call walked, rather than taking over what it knew of them.
    size_t walkedForTesting() const { return walked_; }

private:
    // What one element or layer chrome looked like, in the order the last walk met them.
    struct Record {
        uint64_t key = 0;
        QRectF bounds;
        uint64_t signature = 0;
        // An element's own record also says how many records its subtree left, this one first, and what it was
        // walked with (its place among its siblings, its clip, the bounds of a view drawn as a whole around it).
        // `live`: the subtree holds something drawn anew without a change of its own (an animation, a field's text,
        // a slider's value, indeterminate progress), so it is always walked.
        uint64_t context = 0;
        uint32_t records = 1;
        bool live = true;
        bool matched = false;
    };
    struct Walk;
    Damage collect(const ViewGraph& graph, const std::vector<const Layer*>& layers, bool wholeGraph, const Animator* animator);
    // Returns whether the subtree holds something drawn anew without a change of its own.
    bool visit(Walk& walk, const Element& element, size_t index, const QRectF& clip, const std::optional<QRectF>& unit);
    // Takes the records the last walk left for `element`'s subtree over as they are, when nothing in it can have
    // changed since and it is walked with the same place, clip and whole-view bounds. False when it must be walked.
    bool takeOver(const Walk& walk, const Element& element, uint64_t context);
    // Where the record of `key` sits among the last walk's: looked for where the last match left off and a few
    // subtrees on, then by key.
    std::optional<size_t> findPrevious(uint64_t key);
    // Where `element` and its descendants are drawn at the animator's frame; its paint bounds when nothing in it
    // animates.
    static QRectF drawnBounds(Walk& walk, const Element& element);
    // Records the element; what it covered before and covers now is damaged when its signature changed.
    void note(Walk& walk, uint64_t key, const QRectF& bounds, uint64_t signature);

    bool primed_ = false;
    QSizeF windowSize_;
    ColorScheme scheme_ = ColorScheme::Light;
    std::optional<QRectF> layerFrame_;
    uint64_t overlays_ = 0;
    // Which sheets dim what the tracker draws: one opening or closing changes every pixel under it.
    uint64_t dimming_ = 0;
    // The records of the last walk and of this one. A walk meets the tree mostly in the order the last one did:
    // the next record is looked for where the last match left off, and by key only when it is elsewhere.
    std::vector<Record> previous_;
    std::vector<Record> current_;
    // The keys of the layers' chrome among the last walk's records.
    std::vector<uint64_t> chromeKeys_;
    size_t cursor_ = 0;
    std::unordered_map<uint64_t, size_t> index_;
    uint64_t pass_ = 0;
    size_t walked_ = 0;
    // When the last walk began; changes noted since are walked again.
    uint64_t walkedAt_ = 0;
    // The element focused at the last walk: focus moving draws both anew.
    std::weak_ptr<const Element> focused_;
};

// Sets the painter's clip to `pixels`, a rectangle of device pixels, whatever its transform to them; the
// transform is kept.
void clipToDevicePixels(QPainter& painter, const QRect& pixels);

}  // namespace plumloft::viewkit
