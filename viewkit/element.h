#pragma once

// The render tree: one element per view that takes part in layout, kept across rebuilds while its identity
// stays the same. Elements carry what the layout engine computed (frames in window coordinates) and the
// state controls need between events. Internal to viewkit and its hosts.

#include <map>
#include <unordered_map>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/text_layout.h"
#include "viewkit/text_selection.h"
#include "viewkit/view_node.h"

namespace plumloft::viewkit {

using EnvironmentRef = std::shared_ptr<const EnvironmentValues>;

struct ElementRuntime;
struct LazyState;

// A child view with its identity, as resolution sees it: the key that keeps its element across updates, the
// view, the environment and attribute wrappers around it from Group/ForEach, and its id.
struct ChildEntry {
    uint64_t key = 0;
    View view;
    std::vector<std::shared_ptr<const ViewNode>> wrappers;  // outer to inner
    std::optional<ViewId> id;                               // from ForEach or `.id`
};

// The values of an element an animation moves between, besides its frame: its own opacity, the colour it
// fills or writes with, and the angles, scales and effect values of its modifiers (innermost first).
struct Animatables {
    double opacity = 1;
    std::optional<QColor> color;
    std::vector<double> rotations;  // degrees
    std::vector<QPointF> scales;
    std::vector<double> effects;
    bool operator==(const Animatables&) const = default;
};

// Raster images kept for an element between paints: its blurred shadow, its masked content, or both at once;
// an image view's picture as drawn (scaled, tinted); a small clipped view as drawn.
struct RasterCache {
    uint64_t shadowKey = 0;
    QImage shadow;
    uint64_t layerKey = 0;
    QImage layer;
    uint64_t compositeKey = 0;
    QImage composite;
    // The composite's pixels inside this rectangle are all one opaque colour (empty when there is no such
    // rectangle worth filling rather than copying).
    QRect compositeSolid;
    QRgb compositeSolidColor = 0;
    uint64_t imageKey = 0;
    QImage image;
    // A small clipped view's content drawn within its clip, at the device scale and sub-pixel position it was
    // drawn at.
    uint64_t clippedKey = 0;
    QImage clipped;
};

struct Element : std::enable_shared_from_this<Element> {
    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element();

    // The full view (with its modifiers) and the node that gave this element.
    View view;
    const ViewNode* node = nullptr;
    Element* parent = nullptr;
    std::vector<std::shared_ptr<Element>> children;
    uint64_t key = 0;
    std::optional<ViewId> explicitId;
    EnvironmentRef env;
    // Attribute nodes, innermost first.
    std::vector<std::shared_ptr<const ViewNode>> attrs;

    // Summary of the attributes the layout engine and the event router read often.
    double layoutPriority = 0;
    QPointF offset;
    bool hasAlignmentGuides = false;
    // This element or a descendant sets an alignment guide, so containers must ask their children for it.
    bool subtreeHasGuides = false;
    bool isHidden = false;
    // The product of the element's own opacity modifiers.
    double opacity = 1;
    bool hitTestingDisabled = false;
    bool hasContentShape = false;
    bool ignoresSafeArea = false;
    EdgeSet safeAreaEdges = 0;

    // Component elements own the live component.
    std::unique_ptr<Component> component;
    std::vector<Subscription> observations;
    std::vector<ObservableObject*> observedObjects;

    // Control and container state.
    bool pressed = false;
    bool hovered = false;
    // The characters the user selected in a selectable text.
    std::optional<TextRange> textSelection;
    QPointF scrollOffset;
    QSizeF contentSize;
    std::optional<QSizeF> geometrySize;
    Date timelineDate;
    TimerHandle timelineTimer;

    // Lifecycle.
    bool appeared = false;
    std::unique_ptr<ElementRuntime> runtime;

    // Updates. `needsRebuild`: the element's own content (a component's body, a timeline's or geometry
    // reader's content, a control's look) must be built again. `version` grows whenever what the element
    // draws or how it lays out changed, so caches keyed on it know when to redraw.
    bool needsRebuild = false;
    bool unmounted = false;
    bool inPresenterRegistry = false;
    bool inFocusRegistry = false;
    bool inSchemeRegistry = false;
    bool inProgressRegistry = false;
    uint32_t depth = 0;
    uint64_t version = 0;
    // The serial of the last update that resolved this element.
    uint64_t resolvedIn = 0;
    // Animation scope: in update `animationSerial`, changes in this subtree animate with `animations->scoped`
    // (none: they jump), because the element was rebuilt by a change made with or without animation, or
    // its `.animation(_, value)` saw its value change.
    uint64_t animationSerial = 0;
    // The animation of the scope, and that of the state changes that asked for the pending rebuild (none: the
    // rebuild jumps). Held apart, and only while there is one: few elements ever animate, and the size of an
    // element decides how fast one is made.
    struct Animations {
        std::optional<Animation> scoped;
        std::optional<Animation> pending;
    };
    std::unique_ptr<Animations> animations;
    // Set while an animation inside it is painted, so the renderer does not skip it as out of view.
    mutable bool presenting = false;
    // What damage tracking knows the element by: given when first seen, never reused, so an element made where
    // a removed one was in memory is not taken for it.
    mutable uint64_t damageKey = 0;
    // When something that decides how this element or one inside it is drawn last changed (`noteDrawnChange`):
    // damage tracking takes over what it recorded for a subtree unchanged since its last walk.
    mutable uint64_t drawnChangedAt = 0;

    // Layout: frame in window coordinates. Measured sizes are kept across updates until the element or
    // something inside it changes (`layoutDirty`, set up the ancestor chain); placement is redone only
    // where it may differ (`placementDirty`), and a subtree that only moved is shifted.
    QRectF frame;
    // The area the element and its descendants may paint: the frame with shadows, strokes, focus rings and
    // overflowing children, before clipping by a scroll view or clip.
    QRectF paintBounds;
    // The frames of the element and of the descendants a pointer can reach (a scroll view or clip stops them):
    // pointer searches skip a subtree whose bounds miss the point.
    QRectF hitBounds;
    struct CacheEntry {
        ProposedSize proposal;
        QSizeF size;
    };
    bool layoutDirty = true;
    bool placementDirty = true;
    bool placed = false;
    // A lazy stack or grid lies inside: placement must reach it to learn which rows are in view.
    bool subtreeHasLazy = false;
    // This element or a descendant reports or observes a preference: collecting them can skip the rest.
    bool hasPreferences = false;
    bool subtreeHasPreferences = false;
    uint8_t cacheCount = 0;
    uint8_t cacheNext = 0;
    ProposedSize placedProposal;
    CacheEntry cache[8];
    // Lazy stacks and grids: the rows not yet made into elements, and what is known of their sizes.
    std::unique_ptr<LazyState> lazy;
    mutable std::unique_ptr<RasterCache> rasters;
    // Text sizes kept across rebuilds while the words and their style stay the same.
    struct TextMemo {
        QString text;
        TextStyle style;
        std::vector<CacheEntry> sizes;
    };
    std::unique_ptr<TextMemo> textMemo;

    template <typename T>
    const T* firstAttr(AttrKind kind) const {
        for (const auto& a : attrs) {
            if (static_cast<const AttrNode&>(*a).attr == kind) {
                return static_cast<const T*>(a.get());
            }
        }
        return nullptr;
    }
    template <typename F>
    void forEachAttr(AttrKind kind, F&& f) const {
        for (const auto& a : attrs) {
            if (static_cast<const AttrNode&>(*a).attr == kind) {
                f(static_cast<const AttrNode&>(*a));
            }
        }
    }
    bool hasAttr(AttrKind kind) const;
    // Hidden, or fully transparent: it takes no clicks, no focus, and shows nothing.
    bool isInvisible() const { return isHidden || opacity <= 0; }
    NodeKind kind() const { return node ? node->kind : NodeKind::Empty; }
    // Depth-first, parent before children.
    template <typename F>
    void walk(F&& f) {
        f(*this);
        for (auto& c : children) {
            c->walk(f);
        }
    }
    // The accessibility attributes merged, later ones winning.
    AccessibilityInfo accessibility() const;
};

// Notes that how `element` is drawn may have changed (its version, frame, paint bounds, children, control state,
// selection or scroll offset): damage tracking walks it and its ancestors again.
void noteDrawnChange(const Element& element);
// Whether two rectangles are the same to the last bit (QRectF's == forgives small differences, the antialiased
// edges do not).
inline bool sameRectExactly(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}
// Starts a damage walk: changes noted from now on are newer than the stamp returned.
uint64_t beginDamageWalk();

// The element's animatable values as its description has them now.
Animatables animatablesOf(const Element& element);

// The rows of a lazy container. All of them are known as entries; only those near the visible part of
// the window are elements (the container's children, in order). Sizes measured once are remembered by key,
// so the container's extent settles as it is scrolled.
struct LazyState {
    std::vector<ChildEntry> entries;
    std::unordered_map<uint64_t, size_t> indexOfKey;
    // Along-axis extents of lines measured at `measuredCross` (the cross-axis proposal).
    std::unordered_map<uint64_t, double> extents;
    std::optional<double> measuredCross;
    double estimate = 0;
    // The entries that are elements now: [first, last).
    size_t first = 0;
    size_t last = 0;
    // The lines wanted by the last placement, when they differ from the elements.
    std::optional<std::pair<size_t, size_t>> wanted;
    // Items per line: 1 for a stack, the column count for a grid.
    size_t perLine = 1;
};

// What a mounted element keeps running: subscriptions, tasks, last values seen by onChange.
struct ElementRuntime {
    std::vector<TimerHandle> timers;
    std::vector<ObserverToken> notifications;
    std::vector<std::pair<QVariant, std::shared_ptr<TaskContext>>> tasks;
    std::vector<std::any> changeValues;
    std::vector<QVariant> animationValues;
    std::map<std::type_index, std::any> lastPreference;
    std::optional<QPointF> lastTapTime;
};

// Runs the key handlers (`.onKeyPress`) of `from` and then of its ancestors, innermost first, until one takes the
// key; true when one did.
bool runKeyPressHandlers(const Element& from, const KeyPress& press);

}  // namespace plumloft::viewkit
