#pragma once

// Runs a view tree without a display, for tests: mount a root at a window size, find views by text,
// accessibility label or identifier, click, hover, type, press keys, answer what is presented, advance
// virtual time, dump the tree as text and render PNG snapshots. Every action settles the tree before it
// returns, so a test reads the state a user would see next.

#include <QImage>
#include <memory>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/accessibility_tree.h"
#include "viewkit/animator.h"
#include "viewkit/renderer.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit::testing {

class HeadlessHost;

// What to look for.
struct Query {
    QString description;
    std::function<bool(const Element&)> matches;

    // A Text showing exactly `text`, or a field holding it.
    static Query text(QString text);
    static Query textContaining(QString part);
    // The accessibility label: set explicitly, or a button's or text's own words.
    static Query label(QString label);
    static Query id(QString accessibilityIdentifier);
    static Query predicate(QString description, std::function<bool(const Element&)> matches);
    // A component of type T: `host.find(Query::component<LockSettingsSheet>())`.
    template <typename T>
    static Query component() {
        return {QStringLiteral("component %1").arg(QString::fromLatin1(typeid(T).name())), [](const Element& e) {
                    return e.kind() == NodeKind::Component && e.component && as<ComponentNode>(*e.node).type() == typeid(T);
                }};
    }
};

// A view found in the tree. It holds the element weakly: once the view leaves the tree it no longer exists.
class Node {
public:
    Node() = default;
    Node(HeadlessHost* host, std::weak_ptr<Element> element) : host_(host), element_(std::move(element)) {}

    bool exists() const { return !element_.expired(); }
    explicit operator bool() const { return exists(); }
    Element* element() const { return element_.lock().get(); }

    QRectF frame() const;
    // A Text's words, a field's value, or the texts inside joined by spaces.
    QString text() const;
    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    QString accessibilityHint() const;
    AccessibilityTraits accessibilityTraits() const;
    // Whether assistive technology skips the view: it or a view around it is hidden from accessibility.
    bool isAccessibilityHidden() const;
    bool isEnabled() const;
    bool isFocused() const;
    bool isPressed() const;

    void tap() const;
    void hover() const;
    // Focuses the view (or the field inside it) and types.
    void typeText(const QString& text) const;
    // Opens the view's pop-up or context menu.
    bool openMenu() const;
    void scroll(double dy, double dx = 0) const;
    // Presses at `from` (in the view, from its top-left corner; its centre when absent), moves by `by` in a few
    // steps and releases.
    void drag(QPointF by, std::optional<QPointF> from = std::nullopt) const;
    bool focus() const;
    // The first match inside this view.
    Node find(const Query& query) const;
    // The live component of a component view found with `Query::component<T>()`; null for any other view.
    template <typename T>
    T* component() const {
        Element* e = element();
        return e && e->component && as<ComponentNode>(*e->node).type() == typeid(T) ? static_cast<T*>(e->component.get())
                                                                                    : nullptr;
    }

private:
    HeadlessHost* host_ = nullptr;
    std::weak_ptr<Element> element_;
};

struct AlertInfo {
    LayerKind kind = LayerKind::Alert;
    QString title;
    QString message;
    QStringList buttons;
};

struct MenuInfo {
    QStringList titles;
    QStringList checked;
    QStringList disabled;
    QStringList destructive;
    // The image of each entry, in the order of `titles`; empty for an entry without one.
    QStringList images;
};

class HeadlessHost {
public:
    explicit HeadlessHost(std::function<View()> root, QSizeF windowSize = QSizeF(800, 600), EnvironmentValues environment = {});
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    ViewGraph& graph() { return *graph_; }
    ManualRunLoop& runLoop() { return *loop_; }
    // Runs what is due and settles the tree.
    void update();
    void setWindowSize(QSizeF size);

    // Searches the front layer first, then the layers below it.
    Node find(const Query& query);
    std::vector<Node> findAll(const Query& query);
    Node findText(const QString& text) { return find(Query::text(text)); }
    Node findLabel(const QString& label) { return find(Query::label(label)); }
    Node findId(const QString& identifier) { return find(Query::id(identifier)); }
    bool exists(const Query& query) { return find(query).exists(); }
    // The first live component of type T, or null.
    template <typename T>
    T* findComponent() {
        return find(Query::component<T>()).template component<T>();
    }

    void tap(QPointF point);
    void press(QPointF point);
    void release(QPointF point);
    void moveMouse(QPointF point);
    // Presses at `from`, moves to `to` in `steps` equal moves and releases there.
    void drag(QPointF from, QPointF to, int steps = 4);
    void exitMouse();
    void typeText(const QString& text);
    bool pressKey(Key key, Modifiers mods = modifiers::none);
    // A printable key with modifiers: pressShortcut("s", modifiers::command).
    bool pressShortcut(const QString& character, Modifiers mods = modifiers::command);
    void scroll(QPointF point, QPointF delta);
    // Moves virtual time, firing timers, tasks, timelines and animations on the way.
    void advance(TimeInterval seconds);
    // With animations on, animated changes play over virtual time and snapshots show them midway; off (the
    // default), every change shows its end state at once.
    void setAnimationsEnabled(bool enabled);
    Animator* animator() const { return animator_.get(); }

    // Presentations, bottom to top.
    std::vector<const Layer*> layers(LayerKind kind) const;
    size_t sheetCount() const { return layers(LayerKind::Sheet).size(); }
    std::optional<AlertInfo> alert() const;
    std::optional<MenuInfo> menu() const;
    std::optional<FileImporterRequest> fileImporter() const;
    bool tapAlertButton(const QString& title);
    bool chooseMenuItem(const QStringList& path);
    bool chooseMenuItem(const QString& title) { return chooseMenuItem(QStringList{title}); }
    bool chooseMenuItemAt(const MenuItemPath& path);
    bool completeFileImporter(std::optional<std::vector<QUrl>> urls);
    bool dropFiles(QPointF point, const std::vector<QUrl>& urls);
    CursorShape cursor() const { return graph_->cursor(); }
    std::optional<Tooltip> tooltip() const { return graph_->tooltip(); }

    // The tree as indented text: one line per element with its kind, words and frame.
    QString dump() const;
    QImage snapshot(double scale = 2.0) const;
    bool saveSnapshot(const QString& path, double scale = 2.0) const;

private:
    friend class Node;
    std::unique_ptr<ManualRunLoop> ownLoop_;
    ManualRunLoop* loop_ = nullptr;
    std::unique_ptr<ViewGraph> graph_;
    std::unique_ptr<Animator> animator_;
};

}  // namespace plumloft::viewkit::testing
