#pragma once

// Propose-and-accept layout over the render tree: a parent proposes a size, the child answers with the size
// it takes, and the parent places it. Sizes are cached per layout pass; frames land in window coordinates.

#include <vector>

#include "viewkit/element.h"

namespace plumloft::viewkit {

class LayoutEngine {
public:
    // Starts a pass: cached sizes of the previous pass are dropped.
    void beginPass();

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
    // Geometry readers whose size changed in this pass: their content must be rebuilt.
    bool geometryChanged() const { return geometryChanged_; }
    void clearGeometryChanged() { geometryChanged_ = false; }

    // Used by LayoutSubview while a custom layout places its children.
    void recordPlacement(Element* child, const QRectF& rect, ProposedSize proposal);

private:
    QSizeF compute(Element& element, ProposedSize proposal);
    QSizeF measureStack(Element& element, ProposedSize proposal, std::vector<QSizeF>* sizes,
                        std::vector<ProposedSize>* offers = nullptr);
    QSizeF measureGrid(Element& element, ProposedSize proposal, std::vector<QRectF>* cells);
    std::vector<double> gridColumns(Element& element, std::optional<double> width, double* spacingOut,
                                    std::vector<Alignment>* alignments);
    QSizeF measureText(Element& element, ProposedSize proposal);
    QSizeF implicitImageSize(Element& element);
    ProposedSize frameChildProposal(const Element& element, ProposedSize proposal) const;

    uint32_t generation_ = 1;
    QRectF safe_;
    QRectF window_;
    bool geometryChanged_ = false;
    std::vector<std::pair<Element*, Placement>>* placementSink_ = nullptr;
};

// The default spacing between two adjacent views of a stack.
inline constexpr double kDefaultSpacing = 8;
inline constexpr double kDefaultSpacerMinLength = 8;

}  // namespace plumloft::viewkit
