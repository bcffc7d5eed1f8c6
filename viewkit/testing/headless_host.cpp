#include "viewkit/testing/headless_host.h"

#include <QTextStream>

namespace plumloft::viewkit::testing {

namespace {
bool visible(const Element& e) {
    for (const Element* x = &e; x; x = x->parent) {
        if (x->isHidden) {
            return false;
        }
    }
    return true;
}

const char* kindName(NodeKind k) {
    switch (k) {
    case NodeKind::Empty:
        return "Empty";
    case NodeKind::Text:
        return "Text";
    case NodeKind::Shape:
        return "Shape";
    case NodeKind::Image:
        return "Image";
    case NodeKind::Spacer:
        return "Spacer";
    case NodeKind::Divider:
        return "Divider";
    case NodeKind::Chart:
        return "Chart";
    case NodeKind::TextInput:
        return "TextField";
    case NodeKind::Slider:
        return "Slider";
    case NodeKind::Progress:
        return "ProgressView";
    case NodeKind::Stack:
        return "Stack";
    case NodeKind::LazyStack:
        return "LazyStack";
    case NodeKind::Grid:
        return "Grid";
    case NodeKind::CustomLayout:
        return "Layout";
    case NodeKind::ScrollView:
        return "ScrollView";
    case NodeKind::GeometryReader:
        return "GeometryReader";
    case NodeKind::Timeline:
        return "TimelineView";
    case NodeKind::ScrollReader:
        return "ScrollViewReader";
    case NodeKind::Component:
        return "Component";
    case NodeKind::Button:
        return "Button";
    case NodeKind::Toggle:
        return "Toggle";
    case NodeKind::MenuButton:
        return "Menu";
    case NodeKind::Group:
        return "Group";
    case NodeKind::ForEach:
        return "ForEach";
    case NodeKind::Conditional:
        return "If";
    case NodeKind::Padding:
        return "Padding";
    case NodeKind::Frame:
        return "Frame";
    case NodeKind::FlexFrame:
        return "FlexFrame";
    case NodeKind::FixedSize:
        return "FixedSize";
    case NodeKind::Overlay:
        return "Overlay";
    case NodeKind::AspectRatio:
        return "AspectRatio";
    case NodeKind::Environment:
        return "Environment";
    case NodeKind::Attribute:
        return "Attribute";
    }
    return "?";
}

QString describe(const Element& e) {
    QString line = QString::fromLatin1(kindName(e.kind()));
    if (e.kind() == NodeKind::Stack) {
        switch (as<StackNode>(*e.node).axis) {
        case StackNode::Axis::H:
            line = QStringLiteral("HStack");
            break;
        case StackNode::Axis::V:
            line = QStringLiteral("VStack");
            break;
        case StackNode::Axis::Z:
            line = QStringLiteral("ZStack");
            break;
        }
    }
    if (e.kind() == NodeKind::Component && e.component) {
        line += QStringLiteral("<%1>").arg(QString::fromLatin1(as<ComponentNode>(*e.node).type().name()));
    }
    if (e.kind() == NodeKind::Text || e.kind() == NodeKind::TextInput) {
        line += QStringLiteral(" \"%1\"").arg(textOf(e));
    }
    if (e.kind() == NodeKind::Image) {
        line += QStringLiteral(" %1").arg(as<ImageNode>(*e.node).name);
    }
    const QRectF f = e.frame;
    line += QStringLiteral(" (%1,%2 %3x%4)").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
    const auto info = e.accessibility();
    if (info.identifier) {
        line += QStringLiteral(" #%1").arg(*info.identifier);
    }
    if (info.label) {
        line += QStringLiteral(" label=\"%1\"").arg(*info.label);
    }
    if (e.env && !e.env->isEnabled) {
        line += QStringLiteral(" disabled");
    }
    if (e.isHidden) {
        line += QStringLiteral(" hidden");
    }
    return line;
}
}  // namespace

Query Query::text(QString text) {
    return {QStringLiteral("text \"%1\"").arg(text), [text](const Element& e) {
                return (e.kind() == NodeKind::Text || e.kind() == NodeKind::TextInput) && textOf(e) == text;
            }};
}

Query Query::textContaining(QString part) {
    return {QStringLiteral("text containing \"%1\"").arg(part),
            [part](const Element& e) { return e.kind() == NodeKind::Text && textOf(e).contains(part); }};
}

Query Query::label(QString wanted) {
    return {QStringLiteral("label \"%1\"").arg(wanted), [wanted](const Element& e) {
                // A text inside a control is not itself the labelled view.
                if (e.kind() == NodeKind::Text && !e.accessibility().label && e.parent) {
                    for (const Element* p = e.parent; p; p = p->parent) {
                        if (p->kind() == NodeKind::Button || p->kind() == NodeKind::MenuButton) {
                            return false;
                        }
                    }
                }
                return accessibleLabel(e) == wanted;
            }};
}

Query Query::id(QString identifier) {
    return {QStringLiteral("id \"%1\"").arg(identifier), [identifier](const Element& e) {
                const auto info = e.accessibility();
                return info.identifier && *info.identifier == identifier;
            }};
}

Query Query::predicate(QString description, std::function<bool(const Element&)> matches) {
    return {std::move(description), std::move(matches)};
}

// ---- Node ---------------------------------------------------------------------------------------------------

QRectF Node::frame() const {
    auto e = element_.lock();
    return e ? e->frame : QRectF();
}

QString Node::text() const {
    auto e = element_.lock();
    return e ? textOf(*e) : QString();
}

QString Node::accessibilityLabel() const {
    auto e = element_.lock();
    return e ? accessibleLabel(*e) : QString();
}

namespace {
// A value or hint may sit on the control's body, just inside the control.
QString firstInside(const std::shared_ptr<Element>& e, std::optional<QString> AccessibilityInfo::*field) {
    for (Element* x = e.get(); x; x = x->children.empty() ? nullptr : x->children.front().get()) {
        const AccessibilityInfo& info = x->accessibility();
        if (const std::optional<QString>& v = info.*field; v) {
            return *v;
        }
    }
    return {};
}
}  // namespace

QString Node::accessibilityValue() const {
    return firstInside(element_.lock(), &AccessibilityInfo::value);
}

QString Node::accessibilityHint() const {
    return firstInside(element_.lock(), &AccessibilityInfo::hint);
}

bool Node::isAccessibilityHidden() const {
    auto e = element_.lock();
    // Hiding a view hides everything inside it; nothing inside can show itself again.
    for (const Element* x = e.get(); x; x = x->parent) {
        if (x->accessibility().hidden.value_or(false)) {
            return true;
        }
    }
    return false;
}

AccessibilityTraits Node::accessibilityTraits() const {
    auto e = element_.lock();
    if (!e) {
        return traits::none;
    }
    AccessibilityTraits t = traits::none;
    for (Element* x = e.get(); x; x = x->children.size() == 1 ? x->children.front().get() : nullptr) {
        const auto info = x->accessibility();
        t = AccessibilityTraits((t | info.addTraits) & ~info.removeTraits);
    }
    return t;
}

bool Node::isEnabled() const {
    auto e = element_.lock();
    return e && (!e->env || e->env->isEnabled);
}

bool Node::isFocused() const {
    auto e = element_.lock();
    if (!e) {
        return false;
    }
    Element* focused = host_->graph_->focusedElement();
    for (Element* x = focused; x; x = x->parent) {
        if (x == e.get()) {
            return true;
        }
    }
    return false;
}

bool Node::isPressed() const {
    auto e = element_.lock();
    return e && e->pressed;
}

void Node::tap() const {
    if (exists()) {
        host_->tap(frame().center());
    }
}

void Node::hover() const {
    if (exists()) {
        host_->moveMouse(frame().center());
    }
}

bool Node::focus() const {
    auto e = element_.lock();
    if (!e) {
        return false;
    }
    const bool ok = host_->graph_->setFocus(e.get());
    host_->update();
    return ok;
}

void Node::typeText(const QString& text) const {
    if (focus()) {
        host_->typeText(text);
    }
}

bool Node::openMenu() const {
    auto e = element_.lock();
    return e && host_->graph_->openMenu(e.get());
}

void Node::drag(QPointF by, std::optional<QPointF> from) const {
    if (exists()) {
        const QPointF start = from ? frame().topLeft() + *from : frame().center();
        host_->drag(start, start + by);
    }
}

void Node::scroll(double dy, double dx) const {
    if (exists()) {
        host_->scroll(frame().center(), QPointF(dx, dy));
    }
}

Node Node::find(const Query& query) const {
    auto e = element_.lock();
    if (!e) {
        return {};
    }
    std::shared_ptr<Element> found;
    e->walk([&](Element& x) {
        if (!found && &x != e.get() && visible(x) && query.matches(x)) {
            found = x.shared_from_this();
        }
    });
    return found ? Node(host_, found) : Node();
}

// ---- HeadlessHost -------------------------------------------------------------------------------------------

HeadlessHost::HeadlessHost(std::function<View()> root, QSizeF windowSize, EnvironmentValues environment) {
    if (RunLoop::hasMain()) {
        loop_ = dynamic_cast<ManualRunLoop*>(&RunLoop::main());
    }
    if (!loop_) {
        ownLoop_ = std::make_unique<ManualRunLoop>();
        loop_ = ownLoop_.get();
    }
    graph_ = std::make_unique<ViewGraph>(std::move(root), std::move(environment));
    graph_->setWindowSize(windowSize);
    update();
}

HeadlessHost::~HeadlessHost() {
    animator_.reset();
    graph_.reset();
    if (ownLoop_) {
        ownLoop_->runUntilIdle();
    }
}

void HeadlessHost::update() {
    loop_->runUntilIdle();
    graph_->update();
    if (animator_) {
        // Virtual time moves only when a test says so: what it looks at next shows that moment, not the last frame's.
        animator_->beginFrame();
    }
}

void HeadlessHost::setAnimationsEnabled(bool enabled) {
    if (enabled && !animator_) {
        animator_ = std::make_unique<Animator>(*graph_);
        graph_->setDidUpdate([this] { animator_->graphDidUpdate(); });
        update();
    } else if (!enabled && animator_) {
        graph_->setDidUpdate({});
        animator_.reset();
    }
}

void HeadlessHost::setWindowSize(QSizeF size) {
    graph_->setWindowSize(size);
    update();
}

std::vector<Node> HeadlessHost::findAll(const Query& query) {
    update();
    std::vector<Node> result;
    const auto& layers = graph_->layers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (!(*it)->root) {
            continue;
        }
        (*it)->root->walk([&](Element& e) {
            if (visible(e) && query.matches(e)) {
                result.emplace_back(this, e.shared_from_this());
            }
        });
    }
    return result;
}

Node HeadlessHost::find(const Query& query) {
    auto all = findAll(query);
    return all.empty() ? Node() : all.front();
}

void HeadlessHost::tap(QPointF point) {
    graph_->tap(point);
    update();
}

void HeadlessHost::press(QPointF point) {
    graph_->pointerDown(point);
    update();
}

void HeadlessHost::release(QPointF point) {
    graph_->pointerUp(point);
    update();
}

void HeadlessHost::moveMouse(QPointF point) {
    graph_->pointerMoved(point);
    update();
}

void HeadlessHost::drag(QPointF from, QPointF to, int steps) {
    press(from);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        moveMouse(from + (to - from) * (double(i) / steps));
    }
    release(to);
}

void HeadlessHost::exitMouse() {
    graph_->pointerExited();
    update();
}

void HeadlessHost::typeText(const QString& text) {
    for (QChar c : text) {
        // Each character goes through key routing, so key handlers and shortcuts see it as typed.
        if (!graph_->keyPress(KeyPress::character(QString(c)))) {
            graph_->insertText(QString(c));
        }
        update();
    }
}

bool HeadlessHost::pressKey(Key key, Modifiers mods) {
    const bool handled = graph_->keyPress(KeyPress::special(key, mods));
    update();
    return handled;
}

bool HeadlessHost::pressShortcut(const QString& character, Modifiers mods) {
    const bool handled = graph_->keyPress(KeyPress::character(character, mods));
    update();
    return handled;
}

void HeadlessHost::scroll(QPointF point, QPointF delta) {
    graph_->scroll(point, delta);
    update();
}

void HeadlessHost::advance(TimeInterval seconds) {
    loop_->advance(seconds);
    update();
}

std::vector<const Layer*> HeadlessHost::layers(LayerKind kind) const {
    std::vector<const Layer*> result;
    for (const auto& l : graph_->layers()) {
        if (l->kind == kind) {
            result.push_back(l.get());
        }
    }
    return result;
}

std::optional<AlertInfo> HeadlessHost::alert() const {
    for (auto it = graph_->layers().rbegin(); it != graph_->layers().rend(); ++it) {
        const Layer& l = **it;
        if (l.kind == LayerKind::Alert || l.kind == LayerKind::ConfirmationDialog) {
            AlertInfo info{l.kind, l.title, l.message, {}};
            for (const auto& b : l.buttons) {
                info.buttons << b.title;
            }
            return info;
        }
    }
    return std::nullopt;
}

std::optional<MenuInfo> HeadlessHost::menu() const {
    for (auto it = graph_->layers().rbegin(); it != graph_->layers().rend(); ++it) {
        if ((*it)->kind != LayerKind::Menu) {
            continue;
        }
        MenuInfo info;
        std::function<void(const std::vector<MenuItem>&)> visit = [&](const std::vector<MenuItem>& items) {
            for (const auto& i : items) {
                if (i.kind == MenuItem::Kind::Divider) {
                    continue;
                }
                if (i.kind == MenuItem::Kind::Section) {
                    visit(i.children);
                    continue;
                }
                info.titles << i.title;
                info.images << i.imageName;
                if (i.isChecked)
                    info.checked << i.title;
                if (i.isDisabled)
                    info.disabled << i.title;
                if (i.role == ButtonRole::Destructive)
                    info.destructive << i.title;
            }
        };
        visit((*it)->items);
        return info;
    }
    return std::nullopt;
}

std::optional<FileImporterRequest> HeadlessHost::fileImporter() const {
    for (const auto& l : graph_->layers()) {
        if (l->kind == LayerKind::FileImporter) {
            return l->fileRequest;
        }
    }
    return std::nullopt;
}

bool HeadlessHost::tapAlertButton(const QString& title) {
    const bool ok = graph_->respondToAlert(title);
    update();
    return ok;
}

bool HeadlessHost::chooseMenuItem(const QStringList& path) {
    const bool ok = graph_->chooseMenuItem(path);
    update();
    return ok;
}

bool HeadlessHost::chooseMenuItemAt(const MenuItemPath& path) {
    const bool ok = graph_->chooseMenuItemAt(path);
    update();
    return ok;
}

bool HeadlessHost::completeFileImporter(std::optional<std::vector<QUrl>> urls) {
    const bool ok = graph_->completeFileImporter(std::move(urls));
    update();
    return ok;
}

bool HeadlessHost::dropFiles(QPointF point, const std::vector<QUrl>& urls) {
    const bool ok = graph_->drop(point, urls);
    update();
    return ok;
}

QString HeadlessHost::dump() const {
    QString out;
    QTextStream s(&out);
    for (const auto& l : graph_->layers()) {
        switch (l->kind) {
        case LayerKind::Window:
            s << "window " << graph_->windowSize().width() << "x" << graph_->windowSize().height() << "\n";
            break;
        case LayerKind::Sheet:
            s << "sheet\n";
            break;
        case LayerKind::Popover:
            s << "popover\n";
            break;
        case LayerKind::Alert:
            s << "alert \"" << l->title << "\"\n";
            break;
        case LayerKind::ConfirmationDialog:
            s << "dialog \"" << l->title << "\"\n";
            break;
        case LayerKind::Menu:
            s << "menu\n";
            break;
        case LayerKind::FileImporter:
            s << "file importer " << l->fileRequest.allowedTypes.join(QLatin1Char(',')) << "\n";
            break;
        }
        for (const auto& b : l->buttons) {
            if (l->kind == LayerKind::Alert || l->kind == LayerKind::ConfirmationDialog) {
                s << "  [" << b.title << "]\n";
            }
        }
        for (const auto& i : l->items) {
            s << "  " << (i.isChecked ? "* " : "  ") << (i.kind == MenuItem::Kind::Divider ? QStringLiteral("---") : i.title)
              << (i.isDisabled ? " (disabled)" : "") << "\n";
        }
        if (!l->root) {
            continue;
        }
        // The layer's own root stack is an implementation detail: start at its children.
        std::function<void(const Element&, int)> visit = [&](const Element& e, int depth) {
            s << QString(depth * 2, QLatin1Char(' ')) << describe(e) << "\n";
            for (const auto& c : e.children) {
                visit(*c, depth + 1);
            }
        };
        for (const auto& c : l->root->children) {
            visit(*c, 1);
        }
    }
    return out;
}

QImage HeadlessHost::snapshot(double scale) const {
    Renderer::Options options;
    options.animator = animator_.get();
    if (!animator_) {
        return Renderer(options).snapshot(*graph_, scale);
    }
    animator_->beginFrame();
    Animator::PresentedFrames presented(*animator_);
    return Renderer(options).snapshot(*graph_, scale);
}

bool HeadlessHost::saveSnapshot(const QString& path, double scale) const {
    return snapshot(scale).save(path, "PNG");
}

}  // namespace plumloft::viewkit::testing
