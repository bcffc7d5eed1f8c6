#pragma once

// The live tree of one window: resolves the root view into elements, keeps component state across rebuilds,
// lays the window and its presentations out, runs lifecycle actions and routes input. A host (the headless
// test host or the Qt window host) owns one graph per window, feeds it the window size and input events,
// and draws its layers with the Renderer.
//
// Updates are incremental: a state change rebuilds the components it touched, children whose inputs are
// unchanged are kept as they are, sizes measured before are reused until something inside changes, and a
// scroll moves content without measuring it again.
//
// All calls happen on the main thread. State changes schedule an update on the main run loop; hosts may call
// `update()` themselves to settle the tree at once.

#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/liveness.h"
#include "viewkit/element.h"

namespace plumloft::viewkit {

class LayoutEngine;

enum class LayerKind : uint8_t { Window, Sheet, Popover, Alert, ConfirmationDialog, Menu, FileImporter };

// A window's own content or something presented over it. Sheets, popovers and the window have an element
// tree; alerts, menus and file importers are data the host shows natively.
struct Layer {
    LayerKind kind = LayerKind::Window;
    uint64_t key = 0;
    std::weak_ptr<Element> presenter;
    std::shared_ptr<Element> root;
    QRectF frame;   // window coordinates
    QRectF anchor;  // popovers and menus: the presenting view's frame
    // Popovers: the edge of the presenting view the popover hangs off; its arrow points at that edge.
    Edge arrowEdge = Edge::Bottom;
    // The edge it hangs off after layout: the arrow edge, or the opposite one when only that had room.
    Edge presentedEdge = Edge::Bottom;
    // The scheme the layer is drawn in: the presenter's, or what a view inside prefers.
    ColorScheme colorScheme = ColorScheme::Light;
    std::optional<ColorScheme> preferredColorScheme;
    QString title;
    QString message;
    bool titleVisible = true;
    std::vector<AlertButton> buttons;
    std::vector<MenuItem> items;
    FileImporterRequest fileRequest;
    FileImporterCompletion fileCompletion;
    std::function<void()> dismiss;
    // What the presented tree's `dismiss` action calls: the layer's dismiss, kept current across updates.
    std::shared_ptr<std::function<void()>> dismissSlot;
    std::function<void()> onDismiss;
    // The update that last built the presented tree.
    uint64_t builtIn = 0;
};

// A field the drawing host covers with a real text editor, and where that editor may show: within the clips
// of its scroll views and clipped ancestors, not under hidden or transparent ones, and not over what is drawn
// over the field.
struct TextInputInfo {
    Element* element = nullptr;
    QRectF frame;
    QString placeholder;
    Binding<QString> text;
    bool secure = false;
    bool multiline = false;
    bool focused = false;
    bool enabled = true;
    // The part of the frame inside every clipping ancestor (window coordinates).
    QRectF visibleRect;
    // What views drawn later paint over the field (window coordinates).
    QPainterPath covered;
    // The product of the opacities of the field and its ancestors.
    double opacity = 1;
    // False under a hidden or fully transparent ancestor, or when clipped away entirely.
    bool visible = true;
    TextAlignment alignment = TextAlignment::Leading;
};

struct Tooltip {
    QString text;
    QRectF anchor;
};

// What an update changed, for a host that animates: the elements that moved or whose animatable values
// changed (with what they were before), those inserted, and those removed (kept alive for their way out).
struct UpdateRecord {
    struct Change {
        std::weak_ptr<Element> element;
        std::optional<QRectF> fromFrame;
        std::optional<Animatables> fromValues;
        bool inserted = false;
    };
    struct Removal {
        std::shared_ptr<Element> element;
        std::weak_ptr<Element> parent;
        size_t index = 0;
    };
    std::vector<Change> changes;
    std::vector<Removal> removals;
};

class ViewGraph final : private internal::ComponentHost {
public:
    explicit ViewGraph(std::function<View()> root, EnvironmentValues environment = {});
    ~ViewGraph() override;
    ViewGraph(const ViewGraph&) = delete;
    ViewGraph& operator=(const ViewGraph&) = delete;

    void setWindowSize(QSizeF size);
    QSizeF windowSize() const { return windowSize_; }
    void setSafeAreaInsets(EdgeInsets insets);
    // The size the window's content takes when offered `proposal` (unspecified: its ideal size), for hosts
    // whose window follows its content, such as a popover.
    QSizeF fittingSize(ProposedSize proposal = {});

    // Rebuilds what changed, lays everything out and runs the lifecycle actions that follow, repeating until
    // the tree is settled.
    void update();
    // Rebuilds every component on the next update (after a change of the root environment).
    void invalidate();
    bool needsUpdate() const { return fullResolve_ || !dirty_.empty() || needsLayout_; }
    // Every update rebuilds every component and measures everything afresh, as a graph without incremental
    // updates would: the baseline of the benchmarks.
    void setWholeWindowUpdatesForTesting(bool whole) { wholeWindow_ = whole; }
    // How many component bodies ran and how many sizes were measured in the updates so far (tests of what
    // an update redoes).
    uint64_t bodyCountForTesting() const { return bodyCount_; }
    uint64_t measureCountForTesting() const;
    // How many alignment guides were worked out in the updates so far.
    uint64_t guideComputationCountForTesting() const;
    // Called after each update that settled the tree: a drawing host repaints and moves its text editors.
    void setDidUpdate(std::function<void()> observer) { didUpdate_ = std::move(observer); }

    // --- Animation. ---
    // Keeps a record of what each update changes, for a host that animates (off by default); the record of
    // the last update is taken once it is done.
    void setRecordsChanges(bool records);
    UpdateRecord takeUpdateRecord();
    // The animation a change of `element` made in the last update takes, from the scopes around it.
    std::optional<Animation> animationFor(const Element& element) const;
    // Whether an indeterminate progress view is shown: a drawing host keeps redrawing it while it is.
    bool hasIndeterminateProgress() const;

    // Layers bottom to top; the window's own is first.
    const std::vector<std::unique_ptr<Layer>>& layers() const { return layers_; }
    Layer& windowLayer() const { return *layers_.front(); }
    // The scheme the window is drawn in; its presentations follow it unless they prefer another.
    ColorScheme colorScheme() const { return windowLayer().colorScheme; }
    Layer* topLayer() const { return layers_.back().get(); }
    // Whether a sheet is presented over `layer`: it is then drawn dimmed behind the sheet.
    bool isUnderSheet(const Layer& layer) const;

    // --- Input, in window coordinates. ---
    // The element whose content is under `point` in the front layer, or null.
    Element* hitTest(QPointF point) const;
    // Mouse down and up. A click is a press and a release over the same control.
    void pointerDown(QPointF point);
    void pointerUp(QPointF point);
    void tap(QPointF point);
    void pointerMoved(QPointF point);
    void pointerExited();
    CursorShape cursor() const { return cursor_; }
    // Scrolls the innermost scroll view under `point` by `delta` points (positive scrolls content up/left).
    void scroll(QPointF point, QPointF delta);
    // Routes a key to the focused view, then to keyboard shortcuts of the front layer. True when handled.
    bool keyPress(const KeyPress& press);
    // Inserts text into the focused text field.
    bool insertText(const QString& text);
    Element* focusedElement() const { return focused_.lock().get(); }
    bool setFocus(Element* element);
    bool moveFocus(bool forward);
    std::vector<TextInputInfo> textInputs() const;
    std::optional<Tooltip> tooltip() const { return tooltip_; }

    // Drag and drop of file URLs.
    void dragEntered(QPointF point, const std::vector<QUrl>& urls);
    void dragMoved(QPointF point, const std::vector<QUrl>& urls);
    void dragExited();
    bool drop(QPointF point, const std::vector<QUrl>& urls);

    // --- Presentations. ---
    // Opens the menu of a menu button or a context menu at that element.
    bool openMenu(Element* element);
    // What assistive technology's "press" does to a view: a button acts, a toggle flips, a pop-up opens, a field
    // takes focus, other views run their tap gestures. Refused for disabled views and views under a modal layer.
    bool press(Element& element);
    // Chooses the item at `path` in the open menu; closes the menu first, then runs the action. False when there
    // is no such enabled item.
    bool chooseMenuItemAt(const MenuItemPath& path);
    // Chooses the first item with this title path (a submenu's title, then the item's), as a person reading the
    // menu would.
    bool chooseMenuItem(const QStringList& path);
    void closeMenu();
    // Presses an alert or dialog button by title; the action runs, then the alert closes.
    bool respondToAlert(const QString& buttonTitle);
    // Answers the front file importer; empty means cancelled.
    bool completeFileImporter(std::optional<std::vector<QUrl>> urls);
    // Dismisses the front sheet or popover as the user would (the sheet's dismiss).
    bool dismissTopLayer();

    // --- Queries. ---
    void forEachElement(const std::function<void(Element&, const Layer&)>& visit) const;
    // Records of the transactions seen in updates: the animations a drawing host would run.
    const std::vector<Transaction>& recordedTransactions() const { return transactions_; }
    void clearRecordedTransactions() { transactions_.clear(); }

    EnvironmentValues& rootEnvironment() { return environment_; }

private:
    void componentNeedsRebuild(Component* component) override;
    void markNeedsRebuild(Element& element);
    void scheduleUpdate();

    // Resolution.
    void resolveLayers();
    void rebuildDirty();
    void checkPreferredSchemes();
    UpdateRecord::Change* recordChange(Element& element);
    void noteAnimationValues(Element& element);
    std::optional<ColorScheme> preferredScheme(const Element* root);
    void discoverPresentations(std::vector<std::unique_ptr<Layer>>& previous, bool rebuildAll);
    void resolveRoot(Layer& layer, const View& view, EnvironmentRef env);
    void resolveElement(Element& element, const ChildEntry& entry, const EnvironmentRef& env);
    void resolveContent(Element& element, std::unique_ptr<Component> fresh = nullptr);
    void resolveChildren(Element& element, const Views& views, const EnvironmentRef& env, bool singleContent = false);
    void reconcile(Element& parent, std::vector<ChildEntry>& entries, const EnvironmentRef& env, bool resolveKept = true);
    void materialize(Element& lazy, size_t first, size_t last);
    void unmount(std::shared_ptr<Element> element);
    View componentBody(Element& element, const ComponentNode& node, std::unique_ptr<Component> fresh);
    bool componentUnchanged(Element& element, const ComponentNode& before, const ComponentNode& now,
                            std::unique_ptr<Component>& fresh) const;
    void observe(Element& element);
    void summarizeAttributes(Element& element);

    // Layout and commit.
    void layoutLayers();
    void placeLayer(Layer& layer);
    void commit();
    // What of `now`, made in place of `before`, draws what `before` drew; taken over once the update settles, unless
    // `top` comes in or `before` leaves by an animation.
    void findLooksTakenOver(Element& now, Element& before, const std::weak_ptr<Element>& top);
    void takeOverLooks();
    void runLifecycle(Element& element, std::vector<std::function<void()>>& actions);
    void collectPreferences(Element& element, std::map<std::type_index, std::any>& out,
                            std::vector<std::function<void()>>& actions);
    void syncPresentations(std::vector<std::function<void()>>& actions);
    void syncFocus();
    void applyScrollRequests();

    // Events.
    Element* hitTestIn(const Layer& layer, QPointF point) const;
    Element* interactiveAncestor(Element* e, bool (*accepts)(const Element&)) const;
    bool isEnabled(const Element& e) const;
    void activate(Element& element, QPointF point);
    void setSliderValue(Element& slider, QPointF point);
    bool runShortcuts(const KeyPress& press);
    bool handleFocusedKey(const KeyPress& press);
    std::vector<Element*> focusables(const Layer& layer) const;
    void focusChanged(Element* from, Element* to);
    Layer* layerOf(const Element* element) const;
    Layer* frontModalLayer() const;

    std::function<View()> rootView_;
    std::function<void()> didUpdate_;
    EnvironmentValues environment_;
    QSizeF windowSize_ = QSizeF(800, 600);
    EdgeInsets safeArea_;
    std::vector<std::unique_ptr<Layer>> layers_;
    std::unique_ptr<LayoutEngine> engine_;
    std::vector<std::shared_ptr<Element>> removed_;
    std::vector<std::function<void()>> pendingDismissals_;
    std::weak_ptr<Element> focused_;
    std::vector<std::weak_ptr<Element>> hovered_;
    std::weak_ptr<Element> pressed_;
    // The view with a drag gesture under the last press, until the release.
    struct DragState {
        std::weak_ptr<Element> element;
        QPointF start;       // in the window
        QPointF startLocal;  // in the view
        bool started = false;
    };
    std::optional<DragState> drag_;
    // The selectable text with a selection, whether the pointer is selecting in it now, and when it was last
    // pressed (a second press soon after selects a word).
    std::weak_ptr<Element> selectedText_;
    bool selectingText_ = false;
    double lastTextPress_ = -1;
    bool beginTextSelection(Element* hit, QPointF point);
    void clearTextSelection();
    bool copyTextSelection(const KeyPress& press);
    bool moveDrag(QPointF point);
    std::weak_ptr<Element> dropTarget_;
    CursorShape cursor_ = CursorShape::Arrow;
    std::optional<Tooltip> tooltip_;
    TimerHandle tooltipTimer_;
    struct ScrollRequest {
        ViewId id;
        std::optional<UnitPoint> anchor;
        bool estimated = false;  // aimed at where a lazy row was expected; aimed again once it is made
    };
    std::vector<ScrollRequest> scrollRequests_;
    // Views made in this update where a view of the same kind was taken out, with the one taken out (kept until the
    // commit of its pass finds which of them draw alike), and what the commits found: each view inside that draws
    // what the one in its place drew, with that one's damage key and version, taken over once the update settles.
    struct Replacement {
        std::weak_ptr<Element> now;
        std::shared_ptr<Element> before;
    };
    std::vector<Replacement> replacements_;
    struct LookTakeover {
        std::weak_ptr<Element> top;
        std::weak_ptr<Element> element;
        uint64_t version = 0;
        uint64_t damageKey = 0;
        uint64_t formerVersion = 0;
    };
    std::vector<LookTakeover> lookTakeovers_;
    std::vector<Transaction> transactions_;
    std::vector<std::optional<Animation>> rebuildAnimations_;
    bool recording_ = false;
    UpdateRecord record_;
    std::unordered_map<const Element*, size_t> recorded_;
    mutable std::vector<std::weak_ptr<Element>> indeterminate_;
    LivenessToken liveness_;
    // Elements whose content must be built again, and those resolved in this update (for their lifecycle).
    std::vector<std::weak_ptr<Element>> dirty_;
    std::vector<std::weak_ptr<Element>> touched_;
    // Elements with presentation or focus bindings, so updates need not walk the whole tree for them.
    std::vector<std::weak_ptr<Element>> presenters_;
    std::vector<std::weak_ptr<Element>> focusBindings_;
    std::vector<std::weak_ptr<Element>> schemePreferences_;
    bool schemePreferencesChanged_ = false;
    uint64_t serial_ = 0;
    uint64_t bodyCount_ = 0;
    bool fullResolve_ = true;
    bool rebuildAll_ = false;
    bool wholeWindow_ = false;
    bool needsLayout_ = true;
    bool placeAll_ = true;
    bool preferencesDirty_ = true;
    bool updating_ = false;
    bool updatePosted_ = false;
    bool hasPreferenceObservers_ = false;
    std::map<std::type_index, std::function<void(std::any&, const std::any&)>> reducers_;
};

}  // namespace plumloft::viewkit
