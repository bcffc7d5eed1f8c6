#pragma once

// Propose-and-accept layout over the render tree: a parent proposes a size, the child answers with the size
// it takes, and the parent places it. Frames land in window coordinates.
//
// Measured sizes are kept on the elements across passes until `markLayoutDirty` says the element or something
// inside it changed; placement is redone only where `markPlacementDirty` (or a new size) says so, and a subtree
// that only moved is shifted. Lazy stacks and grids make elements only of the rows near the visible part of
// the window, through the materializer the graph sets.

#include <map>
#include <vector>

#include "viewkit/element.h"

namespace plumloft::viewkit {

// The element and its ancestors measure again on the next pass (and place again).
void markLayoutDirty(Element& element);
// The element and its ancestors place again on the next pass; sizes stay (a scroll view whose offset moved).
void markPlacementDirty(Element& element);

// The area `element` and its descendants may paint when it stands at `frame`: the frame with strokes, focus rings,
// shadows, rotations and scales, before clipping by a scroll view or clip. `forEachChild(unite)` calls `unite` with
// the paint bounds of each child, in order. `values`: the rotations and scales an animation draws in place of the
// modifiers' own (innermost first; a shorter list leaves the rest to the modifiers).
template <typename ForEachChild>
QRectF paintBoundsAt(const Element& element, const QRectF& frame, ForEachChild&& forEachChild,
                     const Animatables* values = nullptr);

// The parts of `paintBoundsAt`: what the element draws itself, whether it cuts its children to its frame, and its
// bounds once its modifiers apply.
QRectF ownPaintBounds(const Element& element, const QRectF& frame);
bool clipsChildrenPaint(const Element& element);
QRectF modifiedPaintBounds(const Element& element, const QRectF& frame, QRectF bounds, const Animatables* values);

template <typename ForEachChild>
QRectF paintBoundsAt(const Element& element, const QRectF& frame, ForEachChild&& forEachChild, const Animatables* values) {
    QRectF bounds = ownPaintBounds(element, frame);
    if (clipsChildrenPaint(element)) {
        bounds = bounds.united(frame.adjusted(-4, -4, 4, 4));
    } else {
        forEachChild([&bounds](const QRectF& child) { bounds = bounds.united(child); });
    }
    return modifiedPaintBounds(element, frame, bounds, values);
}

class LayoutEngine {
public:
    // Makes elements of the entries [first, last) of a lazy container, releasing the others.
    using Materializer = std::function<void(Element& lazy, size_t first, size_t last)>;
    void setMaterializer(Materializer materialize) { materialize_ = std::move(materialize); }
    // The next placements redo every subtree (the window or its safe area changed).
    void setPlaceAll(bool all) { placeAll_ = all; }
    // Told of every element that moved or changed size, with its frame before.
    void setFrameObserver(std::function<void(Element&, const QRectF& before)> observer) { frameObserver_ = std::move(observer); }

    QSizeF sizeThatFits(Element& element, ProposedSize proposal);
    // Gives `element` its frame (window coordinates) and places its descendants, distributing space the way
    // it did when it was measured for `proposal`.
    void place(Element& element, const QRectF& frame, ProposedSize proposal);
    struct Placement {
        QRectF rect;  // relative to the parent's origin
        ProposedSize proposal;
    };
    // Where the children of `element` go at `size`, when `element` was offered `proposal`.
    std::vector<Placement> arrange(Element& element, QSizeF size, ProposedSize proposal);
    // The value of `guide` in `element` at `size`: set explicitly on it or its content, else the default.
    double guideValue(Element& element, const AlignmentGuide& guide, QSizeF size);
    std::optional<double> explicitGuide(Element& element, const AlignmentGuide& guide, QSizeF size, bool includeOwn = true);

    void setSafeArea(const QRectF& safe, const QRectF& window) {
        safe_ = safe;
        window_ = window;
    }
    // Geometry readers whose size changed since asked last: their content must be rebuilt.
    std::vector<Element*> takeGeometryChanges() { return std::exchange(geometryChanged_, {}); }
    // Whether a lazy container learned row sizes that move what was placed: lay out again.
    bool takeRelayoutRequest() { return std::exchange(relayout_, false); }
    // Where the row with `id` of a lazy container is expected (window coordinates), made or not.
    std::optional<QRectF> estimatedRowFrame(Element& lazy, const ViewId& id);

    // How many sizes were computed rather than taken from an element's cache (tests of what is measured).
    uint64_t measuresForTesting() const { return measures_; }
    // How many alignment guides were worked out rather than taken from those known in the same lookup.
    uint64_t guideComputationsForTesting() const { return guideComputations_; }

    // Used by LayoutSubview while a custom layout places its children.
    void recordPlacement(Element* child, const QRectF& rect, ProposedSize proposal);

private:
    QSizeF compute(Element& element, ProposedSize proposal);
    // Lazy containers.
    struct LazyLines;
    LazyLines lazyLines(Element& element, ProposedSize proposal);
    QSizeF measureLazy(Element& element, ProposedSize proposal);
    void placeLazy(Element& element, ProposedSize proposal);
    QRectF visibleArea(const Element& element) const;
    void translate(Element& element, QPointF delta);
    void updatePaintBounds(Element& element);
    QSizeF measureStack(Element& element, ProposedSize proposal, std::vector<QSizeF>* sizes,
                        std::vector<ProposedSize>* offers = nullptr);
    QSizeF measureGrid(Element& element, ProposedSize proposal, std::vector<QRectF>* cells);
    std::vector<double> gridColumns(Element& element, std::optional<double> width, double* spacingOut,
                                    std::vector<Alignment>* alignments);
    QSizeF measureText(Element& element, ProposedSize proposal);
    QSizeF implicitImageSize(Element& element);
    ProposedSize frameChildProposal(const Element& element, ProposedSize proposal) const;

    QRectF safe_;
    QRectF window_;
    bool placeAll_ = true;
    bool relayout_ = false;
    uint64_t measures_ = 0;
    // A container's guide is found by laying its children out, each of which asks its own children for theirs:
    // without the guides known so far in one lookup, nested baseline-aligned stacks cost exponentially in depth.
    struct GuideKey {
        const Element* element;
        int guide;
        Axis axis;
        double width;
        double height;
        bool includeOwn;
        auto operator<=>(const GuideKey&) const = default;
    };
    std::optional<double> computeExplicitGuide(Element& element, const AlignmentGuide& guide, QSizeF size, bool includeOwn);
    std::map<GuideKey, std::optional<double>> guideMemo_;
    int guideDepth_ = 0;
    uint64_t guideComputations_ = 0;
    std::vector<Element*> geometryChanged_;
    Materializer materialize_;
    std::function<void(Element&, const QRectF&)> frameObserver_;
    std::vector<std::pair<Element*, Placement>>* placementSink_ = nullptr;
};

// The default spacing between two adjacent views of a stack.
inline constexpr double kDefaultSpacing = 8;
inline constexpr double kDefaultSpacerMinLength = 8;

}  // namespace plumloft::viewkit
