#pragma once

// What of a layer's drawing is hidden by opaque views drawn after it. A rectangle filled with one opaque colour
// leaves that colour in every device pixel it covers whole, whatever was drawn there before: the window's
// background and views wholly beneath such rectangles need not be drawn. The walk follows the renderer's order (a
// view, then its children, the later ones over the earlier) and counts as opaque only rectangles of one opaque
// colour that nothing around them moves as it animates, turns, scales, fades, masks, shadows or clips to a curve,
// and of them only the pixels they cover whole: skipping what they hide changes no pixel.

#include <QRect>
#include <QRegion>
#include <QTransform>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plumloft::viewkit {

struct Element;
class Animator;

class OpaqueCover {
public:
    // Covers nothing.
    OpaqueCover() = default;
    // The views under `roots`, each tree drawn over the ones before it, as drawn through `device` (window coordinates
    // to device pixels; a cover is found only for a scale and a translation), `visible` (window coordinates) being what
    // the paint draws. `animator` is the one whose frames the paint presents, if any.
    OpaqueCover(const std::vector<const Element*>& roots, const QTransform& device, const QRectF& visible,
                const Animator* animator);

    // Everything `element` and its descendants draw is hidden by what is drawn after them.
    bool hides(const Element& element) const { return !hidden_.empty() && hidden_.contains(&element); }
    // For a large rectangle of one colour partly hidden by what is drawn after it, the device pixels left showing;
    // null for any other element.
    const QRegion* showing(const Element& element) const {
        if (partlyHidden_.empty()) {
            return nullptr;
        }
        const auto found = partlyHidden_.find(&element);
        return found != partlyHidden_.end() ? &found->second : nullptr;
    }
    // For a large shape of one colour that is not a rectangle, the device pixels of it opaque views drawn after it
    // cover whole; null when there are none, and for any other element.
    const QRegion* hiddenPart(const Element& element) const {
        if (hiddenParts_.empty()) {
            return nullptr;
        }
        const auto found = hiddenParts_.find(&element);
        return found != hiddenParts_.end() ? &found->second : nullptr;
    }
    // The device pixels opaque views of `roots[index]` and of the trees after it cover: what is drawn before that tree
    // (the box of the sheet it is) does not show there.
    const QRegion& coveredFrom(size_t index) const {
        static const QRegion none;
        return index < coveredFrom_.size() ? coveredFrom_[index] : none;
    }
    // The device pixels `area` (window coordinates) touches that no opaque view covers.
    QRegion uncovered(const QRectF& area) const;
    // All the device pixels opaque views cover.
    const QRegion& region() const { return opaque_; }
    const QTransform& device() const { return device_; }

private:
    struct Context;
    void visit(const Element& element, Context context);

    QTransform device_;
    const Animator* animator_ = nullptr;
    QRegion opaque_;
    std::unordered_set<const Element*> hidden_;
    std::unordered_map<const Element*, QRegion> partlyHidden_;
    std::unordered_map<const Element*, QRegion> hiddenParts_;
    std::vector<QRegion> coveredFrom_;
};

}  // namespace plumloft::viewkit
