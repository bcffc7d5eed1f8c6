#include "viewkit/qt/surface_accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <unordered_map>

#include "viewkit/accessibility_tree.h"
#include "viewkit/element.h"
#include "viewkit/qt/graph_surface.h"

namespace plumloft::viewkit::qt {

namespace {

class SurfaceAccessible;

QAccessible::Role qtRole(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Group:
        return QAccessible::Grouping;
    case AccessibleRole::StaticText:
        return QAccessible::StaticText;
    case AccessibleRole::Heading:
        return QAccessible::Heading;
    case AccessibleRole::Button:
        return QAccessible::Button;
    case AccessibleRole::Link:
        return QAccessible::Link;
    case AccessibleRole::CheckBox:
        return QAccessible::CheckBox;
    case AccessibleRole::PopUpButton:
        return QAccessible::ButtonMenu;
    case AccessibleRole::TextField:
        return QAccessible::EditableText;
    case AccessibleRole::Slider:
        return QAccessible::Slider;
    case AccessibleRole::ProgressIndicator:
        return QAccessible::ProgressBar;
    case AccessibleRole::Image:
        return QAccessible::Graphic;
    }
    return QAccessible::NoRole;
}

// One view of the surface. Its description is a snapshot the surface refreshes after every update of the
// tree; actions reach the live element and are refused once it has left the tree.
class ElementAccessible final : public QAccessibleInterface, public QAccessibleActionInterface, public QAccessibleValueInterface {
public:
    explicit ElementAccessible(SurfaceAccessible* surface) : surface_(surface) {}

    bool represents(const std::shared_ptr<Element>& element) const {
        return !node_.element.expired() && !node_.element.owner_before(element) && !element.owner_before(node_.element);
    }
    void update(AccessibleNode node, QAccessibleInterface* parent) {
        node_ = std::move(node);
        parent_ = parent;
    }
    void setChildren(std::vector<QAccessible::Id> children) { children_ = std::move(children); }
    void detach() { surface_ = nullptr; }
    const AccessibleNode& node() const { return node_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return qtRole(node_.role); }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    // Brings the snapshot up to date; false once this view has left the tree.
    bool refreshed() const;

    SurfaceAccessible* surface_;
    QAccessibleInterface* parent_ = nullptr;
    AccessibleNode node_;
    std::vector<QAccessible::Id> children_;
};

class SurfaceAccessible final : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(GraphSurface* surface) : QAccessibleWidget(surface, QAccessible::Client), surface_(surface) {
        if (const auto host = surface->host()) {
            updated_ = host->didUpdate.connect([this] { treeChanged(); });
        }
    }
    ~SurfaceAccessible() override {
        for (const auto& [element, id] : byElement_) {
            if (auto* iface = static_cast<ElementAccessible*>(QAccessible::accessibleInterface(id))) {
                iface->detach();
            }
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    GraphSurface* surface() const { return surface_; }

    int childCount() const override {
        refresh();
        return int(top_.size());
    }
    QAccessibleInterface* child(int index) const override {
        refresh();
        return index >= 0 && index < int(top_.size()) ? interfaceFor(top_[size_t(index)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        refresh();
        return indexIn(top_, child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        refresh();
        return deepestAt(top_, QPoint(x, y));
    }

    // The interface a node of the tree is seen through: the real editor for a text field that has one.
    QAccessibleInterface* interfaceFor(QAccessible::Id id) const {
        auto* iface = static_cast<ElementAccessible*>(QAccessible::accessibleInterface(id));
        if (iface && iface->node().role == AccessibleRole::TextField) {
            if (auto element = iface->node().element.lock()) {
                if (QWidget* editor = surface_->editorFor(element.get())) {
                    return QAccessible::queryAccessibleInterface(editor);
                }
            }
        }
        return iface;
    }
    int indexIn(const std::vector<QAccessible::Id>& ids, const QAccessibleInterface* child) const {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (interfaceFor(ids[i]) == child) {
                return int(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* deepestAt(const std::vector<QAccessible::Id>& ids, QPoint global) const {
        // Later views are drawn over earlier ones.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            QAccessibleInterface* iface = interfaceFor(*it);
            if (!iface || !iface->rect().contains(global)) {
                continue;
            }
            if (QAccessibleInterface* inner = iface->childAt(global.x(), global.y())) {
                return inner;
            }
            return iface;
        }
        return nullptr;
    }
    QRect globalRect(const QRectF& windowFrame) const {
        const QPointF local = surface_->fromWindow(windowFrame.topLeft());
        return QRect(surface_->mapToGlobal(local.toPoint()), windowFrame.size().toSize());
    }
    void refresh() const {
        if (!stale_) {
            return;
        }
        stale_ = false;
        std::vector<AccessibleNode> nodes;
        if (const Layer* layer = surface_->layer(); layer && layer->root) {
            nodes = accessibleChildren(*layer->root);
        }
        std::unordered_map<const Element*, QAccessible::Id> kept;
        top_ = adopt(nodes, const_cast<SurfaceAccessible*>(this), kept);
        for (const auto& [element, id] : byElement_) {
            if (!kept.contains(element)) {
                retire(id);
            }
        }
        byElement_ = std::move(kept);
    }

private:
    void treeChanged() {
        stale_ = true;
        // Only a listening screen reader needs to hear it; without one nothing is built.
        if (QAccessible::isActive()) {
            QAccessibleEvent event(surface_, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }
    // A retired object answers as invalid at once and is deleted on the next turn of the event loop: the call
    // that refreshed the tree may be running on that very object.
    static void retire(QAccessible::Id id) {
        if (auto* iface = static_cast<ElementAccessible*>(QAccessible::accessibleInterface(id))) {
            iface->detach();
        }
        QMetaObject::invokeMethod(
            qApp, [id] { QAccessible::deleteAccessibleInterface(id); }, Qt::QueuedConnection);
    }
    std::vector<QAccessible::Id> adopt(std::vector<AccessibleNode>& nodes, QAccessibleInterface* parent,
                                       std::unordered_map<const Element*, QAccessible::Id>& kept) const {
        std::vector<QAccessible::Id> ids;
        ids.reserve(nodes.size());
        for (AccessibleNode& node : nodes) {
            const std::shared_ptr<Element> element = node.element.lock();
            if (!element) {
                continue;
            }
            // The same element keeps its accessible object, so a screen reader's place survives updates.
            ElementAccessible* iface = nullptr;
            QAccessible::Id id = 0;
            if (auto it = byElement_.find(element.get()); it != byElement_.end()) {
                auto* known = static_cast<ElementAccessible*>(QAccessible::accessibleInterface(it->second));
                if (known && known->represents(element)) {
                    iface = known;
                    id = it->second;
                } else {
                    retire(it->second);
                    byElement_.erase(it);
                }
            }
            if (!iface) {
                iface = new ElementAccessible(const_cast<SurfaceAccessible*>(this));
                id = QAccessible::registerAccessibleInterface(iface);
            }
            std::vector<AccessibleNode> children = std::move(node.children);
            iface->update(std::move(node), parent);
            iface->setChildren(adopt(children, iface, kept));
            kept[element.get()] = id;
            ids.push_back(id);
        }
        return ids;
    }

    QPointer<GraphSurface> surface_;
    Subscription updated_;
    mutable bool stale_ = true;
    mutable std::vector<QAccessible::Id> top_;
    mutable std::unordered_map<const Element*, QAccessible::Id> byElement_;
};

bool ElementAccessible::refreshed() const {
    if (surface_) {
        surface_->refresh();
    }
    return surface_ && surface_->surface();
}

bool ElementAccessible::isValid() const {
    return surface_ && surface_->surface() && !node_.element.expired();
}

QWindow* ElementAccessible::window() const {
    return surface_ ? surface_->window() : nullptr;
}

QAccessibleInterface* ElementAccessible::parent() const {
    return surface_ ? parent_ : nullptr;
}

QAccessibleInterface* ElementAccessible::child(int index) const {
    if (!refreshed() || index < 0 || index >= int(children_.size())) {
        return nullptr;
    }
    return surface_->interfaceFor(children_[size_t(index)]);
}

int ElementAccessible::childCount() const {
    return refreshed() ? int(children_.size()) : 0;
}

int ElementAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return refreshed() ? surface_->indexIn(children_, child) : -1;
}

QAccessibleInterface* ElementAccessible::childAt(int x, int y) const {
    return refreshed() ? surface_->deepestAt(children_, QPoint(x, y)) : nullptr;
}

QString ElementAccessible::text(QAccessible::Text t) const {
    if (!refreshed()) {
        return {};
    }
    switch (t) {
    case QAccessible::Name:
        return node_.name;
    case QAccessible::Value:
        return node_.value;
    case QAccessible::Description:
    case QAccessible::Help:
        return node_.hint;
    case QAccessible::UserText:
        return node_.identifier;
    default:
        return {};
    }
}

QRect ElementAccessible::rect() const {
    return refreshed() ? surface_->globalRect(node_.frame) : QRect();
}

QAccessible::State ElementAccessible::state() const {
    QAccessible::State s;
    const auto element = refreshed() ? node_.element.lock() : nullptr;
    if (!element) {
        s.invalid = true;
        return s;
    }
    s.disabled = !node_.enabled;
    switch (node_.role) {
    case AccessibleRole::Button:
    case AccessibleRole::Link:
    case AccessibleRole::PopUpButton:
    case AccessibleRole::TextField:
    case AccessibleRole::Slider:
        s.focusable = node_.enabled;
        break;
    case AccessibleRole::CheckBox:
        s.focusable = node_.enabled;
        s.checkable = true;
        s.checked = isToggleOn(*element);
        break;
    default:
        break;
    }
    s.hasPopup = node_.role == AccessibleRole::PopUpButton;
    s.passwordEdit = node_.secure;
    s.editable = node_.role == AccessibleRole::TextField;
    s.selected = node_.traits & traits::selected;
    GraphSurface* widget = surface_->surface();
    const auto host = widget->host();
    s.focused = host && host->graph().focusedElement() == element.get();
    s.offscreen =
        !widget->rect().intersects(QRect(widget->fromWindow(node_.frame.topLeft()).toPoint(), node_.frame.size().toSize()));
    return s;
}

void* ElementAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface && node_.role == AccessibleRole::Slider) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return nullptr;
}

QStringList ElementAccessible::actionNames() const {
    switch (node_.role) {
    case AccessibleRole::Button:
    case AccessibleRole::Link:
        return {pressAction()};
    case AccessibleRole::CheckBox:
        return {toggleAction(), pressAction()};
    case AccessibleRole::PopUpButton:
        return {showMenuAction(), pressAction()};
    case AccessibleRole::TextField:
        return {setFocusAction()};
    case AccessibleRole::Slider:
        return {increaseAction(), decreaseAction(), setFocusAction()};
    default:
        return {};
    }
}

void ElementAccessible::doAction(const QString& actionName) {
    const auto element = refreshed() ? node_.element.lock() : nullptr;
    const auto host = element ? surface_->surface()->host() : nullptr;
    if (!host || !actionNames().contains(actionName)) {
        return;
    }
    ViewGraph& graph = host->graph();
    if (actionName == increaseAction() || actionName == decreaseAction()) {
        const auto& slider = as<SliderNode>(*element->node);
        const double step = slider.step.value_or((slider.maximum - slider.minimum) / 10);
        setCurrentValue(slider.value.get() + (actionName == increaseAction() ? step : -step));
        return;
    }
    graph.press(*element);
}

QVariant ElementAccessible::currentValue() const {
    const auto element = node_.element.lock();
    return element && element->kind() == NodeKind::Slider ? QVariant(as<SliderNode>(*element->node).value.get()) : QVariant();
}

void ElementAccessible::setCurrentValue(const QVariant& value) {
    const auto element = node_.element.lock();
    if (!surface_ || !element || element->kind() != NodeKind::Slider || !node_.enabled) {
        return;
    }
    const auto& slider = as<SliderNode>(*element->node);
    double v = std::clamp(value.toDouble(), slider.minimum, slider.maximum);
    if (slider.step && *slider.step > 0) {
        v = slider.minimum + std::round((v - slider.minimum) / *slider.step) * *slider.step;
    }
    slider.value.set(v);
}

QVariant ElementAccessible::maximumValue() const {
    const auto element = node_.element.lock();
    return element && element->kind() == NodeKind::Slider ? QVariant(as<SliderNode>(*element->node).maximum) : QVariant();
}

QVariant ElementAccessible::minimumValue() const {
    const auto element = node_.element.lock();
    return element && element->kind() == NodeKind::Slider ? QVariant(as<SliderNode>(*element->node).minimum) : QVariant();
}

QVariant ElementAccessible::minimumStepSize() const {
    const auto element = node_.element.lock();
    return element && element->kind() == NodeKind::Slider ? QVariant(as<SliderNode>(*element->node).step.value_or(0))
                                                          : QVariant();
}

QAccessibleInterface* surfaceFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("plumloft::viewkit::qt::GraphSurface")) {
        if (auto* surface = qobject_cast<GraphSurface*>(object)) {
            return new SurfaceAccessible(surface);
        }
    }
    return nullptr;
}

}  // namespace

void installSurfaceAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(surfaceFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace plumloft::viewkit::qt
