#pragma once

// The render tree: one element per view that takes part in layout, kept across rebuilds while its identity
// stays the same. Elements carry what the layout engine computed (frames in window coordinates) and the
// state controls need between events. Internal to viewkit and its hosts.

#include <map>
#include <unordered_map>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/text_layout.h"
#include "viewkit/view_node.h"

namespace plumloft::viewkit {

using EnvironmentRef = std::shared_ptr<const EnvironmentValues>;

struct ElementRuntime;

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
    QPointF scrollOffset;
    QSizeF contentSize;
    std::optional<QSizeF> geometrySize;
    Date timelineDate;
    TimerHandle timelineTimer;

    // Lifecycle.
    bool appeared = false;
    std::unique_ptr<ElementRuntime> runtime;

    // Layout: frame in window coordinates.
    QRectF frame;
    struct CacheEntry {
        ProposedSize proposal;
        QSizeF size;
    };
    uint32_t cacheGeneration = 0;
    uint8_t cacheCount = 0;
    uint8_t cacheNext = 0;
    CacheEntry cache[8];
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

}  // namespace plumloft::viewkit
