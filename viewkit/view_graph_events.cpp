// Input routing and presentations of the view graph: hit testing, clicks, hover and cursors, keys, focus,
// scrolling, drag and drop, menus, alerts and file importers.

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/pasteboard/pasteboard.h"
#include "viewkit/layout_engine.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit {

namespace {
bool isContentLeaf(const Element& e) {
    switch (e.kind()) {
    case NodeKind::Text:
    case NodeKind::Image:
    case NodeKind::Chart:
    case NodeKind::TextInput:
    case NodeKind::Slider:
    case NodeKind::Progress:
    case NodeKind::Divider:
        return true;
    case NodeKind::Shape: {
        // Clear colours draw nothing and so take no clicks.
        const auto& shape = as<ShapeNode>(*e.node).shape;
        const bool clearFill = shape.fillStyle() && shape.fillStyle()->color() && shape.fillStyle()->color()->isClear();
        return !(clearFill && !shape.strokeShapeStyle());
    }
    default:
        return false;
    }
}

bool isClipping(const Element& e) {
    return e.kind() == NodeKind::ScrollView || e.hasAttr(AttrKind::Clip);
}

bool acceptsTap(const Element& e) {
    switch (e.kind()) {
    case NodeKind::Button:
    case NodeKind::MenuButton:
    case NodeKind::TextInput:
    case NodeKind::Slider:
        return true;
    default:
        return e.hasAttr(AttrKind::Tap) || e.hasAttr(AttrKind::Focusable);
    }
}

bool isFocusableElement(const Element& e) {
    if (e.isInvisible()) {
        return false;
    }
    if (e.kind() == NodeKind::TextInput || e.kind() == NodeKind::Slider) {
        return true;
    }
    bool focusable = false;
    e.forEachAttr(AttrKind::Focusable, [&](const AttrNode& a) { focusable = static_cast<const FlagAttr&>(a).flag; });
    return focusable;
}

// Whether the drawn area of `e` holds the point: a shape's outline or stroke, any other content's frame.
bool contentContains(const Element& e, QPointF p) {
    if (!e.frame.contains(p)) {
        return false;
    }
    if (e.hasContentShape) {
        const auto* shaped = e.firstAttr<ShapeAttr>(AttrKind::ContentShape);
        return !shaped->shape || shaped->shape->path(e.frame).contains(p);
    }
    if (e.kind() != NodeKind::Shape) {
        return true;
    }
    const Shape& shape = as<ShapeNode>(*e.node).shape;
    if (shape.fillStyle() || !shape.strokeShapeStyle()) {
        return shape.path(e.frame).contains(p);
    }
    // A stroke alone takes clicks on the line only.
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(2.0, shape.strokeOptions().lineWidth));
    return stroker.createStroke(shape.path(e.frame)).contains(p);
}

Element* deepestHit(Element& e, QPointF p) {
    if (!e.hitBounds.contains(p) || e.hitTestingDisabled || e.isInvisible()) {
        return nullptr;
    }
    if (isClipping(e) && !e.frame.contains(p)) {
        return nullptr;
    }
    for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) {
        if (Element* hit = deepestHit(**it, p)) {
            return hit;
        }
    }
    if ((e.hasContentShape || isContentLeaf(e)) && contentContains(e, p)) {
        return &e;
    }
    return nullptr;
}

// The innermost element whose frame holds the point, content or not. A view that takes no clicks (a focus ring, a
// placeholder laid over a field) takes no hover, scroll or drop either: they go to what lies under it.
Element* deepestContaining(Element& e, QPointF p) {
    if (!e.hitBounds.contains(p) || e.hitTestingDisabled || (!e.frame.contains(p) && isClipping(e))) {
        return nullptr;
    }
    for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) {
        if (Element* hit = deepestContaining(**it, p)) {
            return hit;
        }
    }
    return e.frame.contains(p) ? &e : nullptr;
}

std::vector<const FocusedAttr*> focusTargetsOf(const Element* e) {
    std::vector<const FocusedAttr*> result;
    // The element's own bindings and those of the views it is the focusable content of.
    for (const Element* x = e; x; x = x->parent) {
        x->forEachAttr(AttrKind::Focused, [&](const AttrNode& a) { result.push_back(&static_cast<const FocusedAttr&>(a)); });
        if (x != e && (isFocusableElement(*x) || x->children.size() > 1)) {
            break;
        }
    }
    return result;
}

bool typeAccepted(const QStringList& types, const std::vector<QUrl>& urls) {
    for (const auto& t : types) {
        if (t == QLatin1String("public.file-url") || t == QLatin1String("public.url") || t == QLatin1String("public.item") ||
            t == QLatin1String("public.data")) {
            return true;
        }
    }
    for (const auto& url : urls) {
        const QString suffix = url.fileName().section(QLatin1Char('.'), -1).toLower();
        for (const auto& t : types) {
            if (t.toLower() == suffix || t.toLower() == QLatin1String("*.") + suffix ||
                (t == QLatin1String("public.image") &&
                 QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"),
                             QStringLiteral("gif"), QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("webp")}
                     .contains(suffix))) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

// ---- layers ------------------------------------------------------------------------------------------------

Layer* ViewGraph::layerOf(const Element* element) const {
    const Element* root = element;
    while (root && root->parent) {
        root = root->parent;
    }
    for (const auto& l : layers_) {
        if (l->root.get() == root) {
            return l.get();
        }
    }
    return nullptr;
}

Layer* ViewGraph::frontModalLayer() const {
    // The front layer with a tree of views: a popover, a sheet or the window.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        if ((*it)->root) {
            return it->get();
        }
    }
    return layers_.front().get();
}

bool ViewGraph::isEnabled(const Element& e) const {
    return !e.env || e.env->isEnabled;
}

Element* ViewGraph::hitTestIn(const Layer& layer, QPointF point) const {
    if (!layer.root) {
        return nullptr;
    }
    return deepestHit(*layer.root, point);
}

Element* ViewGraph::hitTest(QPointF point) const {
    const Layer* front = topLayer();
    if (!front->root) {
        return nullptr;  // an alert, menu or file dialog is up
    }
    return hitTestIn(*front, point);
}

Element* ViewGraph::interactiveAncestor(Element* e, bool (*accepts)(const Element&)) const {
    for (; e; e = e->parent) {
        if (accepts(*e)) {
            return e;
        }
    }
    return nullptr;
}

namespace {

// The control a click operates, given the innermost one under the pointer. A menu's label is only drawn: a click anywhere on it
// opens the menu, also on a control the label is made of (a sidebar row reused as the label).
Element* tapTargetOf(Element* target) {
    for (Element* e = target ? target->parent : nullptr; e; e = e->parent) {
        if (e->kind() == NodeKind::MenuButton) {
            return e;
        }
    }
    return target;
}

}  // namespace

// ---- pointer -----------------------------------------------------------------------------------------------

void ViewGraph::pointerDown(QPointF point) {
    Layer* front = topLayer();
    if (front->kind == LayerKind::Popover && !front->frame.contains(point)) {
        // A click outside a popover closes it and goes no further.
        if (front->dismiss) {
            front->dismiss();
        }
        update();
        return;
    }
    if (front->kind == LayerKind::Menu) {
        closeMenu();
        return;
    }
    Element* hit = hitTest(point);
    drag_.reset();
    Element* dragged = interactiveAncestor(hit, [](const Element& e) { return e.hasAttr(AttrKind::Drag); });
    if (dragged && isEnabled(*dragged)) {
        drag_ = DragState{dragged->weak_from_this(), point, point - dragged->frame.topLeft()};
    }
    Element* target = tapTargetOf(interactiveAncestor(hit, acceptsTap));
    if (target && isEnabled(*target)) {
        pressed_ = target->weak_from_this();
    }
    if (!drag_ && !target && beginTextSelection(hit, point)) {
        return;
    }
    clearTextSelection();
    if (drag_ && dragged->firstAttr<DragAttr>(AttrKind::Drag)->gesture.minimumDistance() <= 0) {
        moveDrag(point);
    }
    if (!target || !isEnabled(*target) || (drag_ && drag_->started)) {
        return;
    }
    if (target->kind() == NodeKind::Button || target->kind() == NodeKind::MenuButton) {
        target->pressed = true;
        noteDrawnChange(*target);
        markNeedsRebuild(*target);
        update();
    }
}

void ViewGraph::pointerUp(QPointF point) {
    selectingText_ = false;
    if (auto drag = std::exchange(drag_, std::nullopt); drag && drag->started) {
        pressed_.reset();
        auto element = drag->element.lock();
        const auto* attr = element && !element->unmounted ? element->firstAttr<DragAttr>(AttrKind::Drag) : nullptr;
        if (attr && attr->gesture.ended()) {
            const QPointF moved = point - drag->start;
            attr->gesture.ended()({drag->startLocal, drag->startLocal + moved, QSizeF(moved.x(), moved.y())});
        }
        update();
        return;
    }
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (!pressed) {
        return;
    }
    if (pressed->pressed) {
        pressed->pressed = false;
        noteDrawnChange(*pressed);
        if (!pressed->unmounted) {
            markNeedsRebuild(*pressed);
        }
    }
    Element* target = tapTargetOf(interactiveAncestor(hitTest(point), acceptsTap));
    if (target == pressed.get() && isEnabled(*target)) {
        activate(*target, point);
    }
    update();
}

void ViewGraph::tap(QPointF point) {
    pointerDown(point);
    pointerUp(point);
}

void ViewGraph::activate(Element& e, QPointF point) {
    auto keepAlive = e.shared_from_this();
    switch (e.kind()) {
    case NodeKind::Button:
        if (auto action = as<ButtonNode>(*e.node).action) {
            action();
        }
        return;
    case NodeKind::MenuButton:
        openMenu(&e);
        return;
    case NodeKind::TextInput:
        setFocus(&e);
        return;
    case NodeKind::Slider:
        setFocus(&e);
        setSliderValue(e, point);
        return;
    default:
        break;
    }
    if (isFocusableElement(e)) {
        setFocus(&e);
    }
    const double now = Clock::current().now().timeIntervalSince1970();
    std::vector<std::function<void(QPointF)>> taps;
    for (const auto& a : e.attrs) {
        if (attrOf(a).attr != AttrKind::Tap) {
            continue;
        }
        const auto& tapAttr = static_cast<const TapAttr&>(*a);
        if (tapAttr.count <= 1) {
            taps.push_back(tapAttr.action);
            continue;
        }
        // Multi-click gestures count clicks closer than half a second apart.
        if (!e.runtime) {
            e.runtime = std::make_unique<ElementRuntime>();
        }
        auto& last = e.runtime->lastTapTime;  // x: time of the last click, y: clicks so far
        int clicks = last && now - last->x() < 0.5 ? int(last->y()) + 1 : 1;
        last = QPointF(now, clicks);
        if (clicks >= tapAttr.count) {
            last.reset();
            taps.push_back(tapAttr.action);
        }
    }
    const QPointF local = point - e.frame.topLeft();
    for (auto& t : taps) {
        t(local);
    }
}

bool ViewGraph::press(Element& e) {
    const Layer* modal = frontModalLayer();
    if (e.unmounted || !isEnabled(e) || (modal && layerOf(&e) != modal)) {
        return false;
    }
    if (e.kind() == NodeKind::Toggle) {
        const auto& isOn = as<ToggleNode>(*e.node).isOn;
        isOn.set(!isOn.get());
        return true;
    }
    // A slider pressed keeps its value: only focus moves to it.
    if (e.kind() == NodeKind::Slider) {
        return setFocus(&e);
    }
    activate(e, e.frame.center());
    return true;
}

void ViewGraph::setSliderValue(Element& e, QPointF point) {
    const auto& s = as<SliderNode>(*e.node);
    const double knob = 16;
    const double fraction = std::clamp((point.x() - e.frame.left() - knob / 2) / std::max(1.0, e.frame.width() - knob), 0.0, 1.0);
    double value = s.minimum + fraction * (s.maximum - s.minimum);
    if (s.step && *s.step > 0) {
        value = s.minimum + std::round((value - s.minimum) / *s.step) * *s.step;
    }
    s.value.set(std::clamp(value, s.minimum, s.maximum));
}

// Moves the drag of the last press to `point`; true while the drag has begun.
bool ViewGraph::moveDrag(QPointF point) {
    auto element = drag_->element.lock();
    const auto* attr = element && !element->unmounted ? element->firstAttr<DragAttr>(AttrKind::Drag) : nullptr;
    if (!attr) {
        drag_.reset();
        return false;
    }
    const QPointF moved = point - drag_->start;
    if (!drag_->started) {
        if (std::hypot(moved.x(), moved.y()) < attr->gesture.minimumDistance()) {
            return false;
        }
        // A drag is not a click: the view pressed under it lets go.
        drag_->started = true;
        if (auto pressed = std::exchange(pressed_, {}).lock(); pressed && pressed->pressed) {
            pressed->pressed = false;
            noteDrawnChange(*pressed);
            markNeedsRebuild(*pressed);
        }
    }
    if (attr->gesture.changed()) {
        attr->gesture.changed()({drag_->startLocal, drag_->startLocal + moved, QSizeF(moved.x(), moved.y())});
    }
    update();
    return true;
}

void ViewGraph::pointerMoved(QPointF point) {
    if (drag_ && moveDrag(point)) {
        return;
    }
    if (auto text = selectedText_.lock(); text && selectingText_ && !text->unmounted && text->textSelection) {
        const int caret = TextGeometry(as<TextNode>(*text->node).text, TextStyle::from(*text->env), text->frame).offsetAt(point);
        if (caret != text->textSelection->caret) {
            text->textSelection->caret = caret;
            noteDrawnChange(*text);
            update();
        }
        return;
    }
    if (auto pressed = pressed_.lock(); pressed && pressed->kind() == NodeKind::Slider && !pressed->unmounted) {
        // A slider follows the pointer while it is held.
        setSliderValue(*pressed, point);
        update();
    }
    std::vector<Element*> now;
    if (Element* leaf = topLayer()->root ? deepestContaining(*topLayer()->root, point) : nullptr) {
        for (Element* e = leaf; e; e = e->parent) {
            if (e->hasAttr(AttrKind::Hover) || e->hasAttr(AttrKind::Cursor) || e->hasAttr(AttrKind::Help)) {
                now.push_back(e);
            }
        }
    }
    std::vector<std::shared_ptr<Element>> left;
    for (auto& weak : hovered_) {
        auto e = weak.lock();
        if (e && std::find(now.begin(), now.end(), e.get()) == now.end()) {
            left.push_back(e);
        }
    }
    std::vector<Element*> entered;
    for (Element* e : now) {
        bool was = false;
        for (auto& weak : hovered_) {
            was = was || weak.lock().get() == e;
        }
        if (!was) {
            entered.push_back(e);
        }
    }
    hovered_.clear();
    for (Element* e : now) {
        hovered_.push_back(e->weak_from_this());
    }
    for (auto& e : left) {
        e->hovered = false;
        noteDrawnChange(*e);
        e->forEachAttr(AttrKind::Hover, [](const AttrNode& a) { static_cast<const HoverAttr&>(a).action(false); });
        if (e->hasAttr(AttrKind::Cursor)) {
            cursor_ = CursorShape::Arrow;
        }
        if (e->hasAttr(AttrKind::Help)) {
            tooltipTimer_.cancel();
            tooltip_.reset();
        }
    }
    // Outer views learn of the pointer before inner ones.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        Element* e = *it;
        e->hovered = true;
        noteDrawnChange(*e);
        e->forEachAttr(AttrKind::Hover, [](const AttrNode& a) { static_cast<const HoverAttr&>(a).action(true); });
        if (const auto* c = e->firstAttr<CursorAttr>(AttrKind::Cursor)) {
            // Decided on entering: a control enabled while the pointer rests on it keeps the arrow.
            cursor_ = isEnabled(*e) ? c->shape : CursorShape::Arrow;
        }
        if (const auto* h = e->firstAttr<HelpAttr>(AttrKind::Help)) {
            std::weak_ptr<Element> weak = e->weak_from_this();
            QString text = h->text;
            tooltipTimer_ = RunLoop::main().scheduleOnce(1.0, [this, weak, text] {
                if (auto el = weak.lock()) {
                    tooltip_ = Tooltip{text, el->frame};
                    // A drawing host shows it after the update.
                    update();
                }
            });
        }
    }
    if (!left.empty() || !entered.empty()) {
        update();
    }
}

bool ViewGraph::beginTextSelection(Element* hit, QPointF point) {
    if (!hit || hit->kind() != NodeKind::Text || !hit->env || !hit->env->get<TextSelectionEnabledKey>()) {
        return false;
    }
    const TextGeometry geometry(as<TextNode>(*hit->node).text, TextStyle::from(*hit->env), hit->frame);
    const int offset = geometry.offsetAt(point);
    const double now = Clock::current().now().timeIntervalSince1970();
    const bool again = selectedText_.lock().get() == hit && lastTextPress_ >= 0 && now - lastTextPress_ < 0.5;
    clearTextSelection();
    hit->textSelection = again ? geometry.wordAt(offset) : TextRange{offset, offset};
    noteDrawnChange(*hit);
    selectedText_ = hit->weak_from_this();
    selectingText_ = !again;
    lastTextPress_ = again ? -1 : now;
    update();
    return true;
}

void ViewGraph::clearTextSelection() {
    if (auto text = std::exchange(selectedText_, {}).lock(); text && text->textSelection) {
        text->textSelection.reset();
        noteDrawnChange(*text);
        update();
    }
    selectingText_ = false;
}

// The copy and select-all shortcuts act on the selected text, when there is one.
bool ViewGraph::copyTextSelection(const KeyPress& press) {
    auto text = selectedText_.lock();
    if (!text || text->unmounted || !text->textSelection || press.key != Key::Character ||
        press.modifiers != modifiers::command) {
        return false;
    }
    const QString& words = as<TextNode>(*text->node).text;
    const QString key = press.text.toLower();
    if (key == QLatin1String("a")) {
        text->textSelection = TextRange{0, int(words.size())};
        noteDrawnChange(*text);
        update();
        return true;
    }
    if (key != QLatin1String("c") || text->textSelection->isEmpty()) {
        return false;
    }
    const TextRange r = *text->textSelection;
    Pasteboard::general().clearContents();
    Pasteboard::general().setString(words.mid(r.start(), r.end() - r.start()));
    return true;
}

void ViewGraph::pointerExited() {
    pointerMoved(QPointF(-1e9, -1e9));
}

void ViewGraph::scroll(QPointF point, QPointF delta) {
    Layer* front = frontModalLayer();
    Element* leaf = front->root ? deepestContaining(*front->root, point) : nullptr;
    // Each scroll view takes the movement along its own axes; the rest goes on to the scroll views around it, so
    // a sideways scroll inside a page that scrolls only up and down moves whatever holds that page.
    QPointF remaining = delta;
    for (Element* e = leaf; e && !remaining.isNull(); e = e->parent) {
        if (e->kind() != NodeKind::ScrollView) {
            continue;
        }
        const auto axes = as<ScrollViewNode>(*e->node).axes;
        QPointF offset = e->scrollOffset;
        if (axes & scrollaxes::horizontal) {
            offset.rx() += std::exchange(remaining.rx(), 0.0);
        }
        if (axes & scrollaxes::vertical) {
            offset.ry() += std::exchange(remaining.ry(), 0.0);
        }
        offset.setX(std::clamp(offset.x(), 0.0, std::max(0.0, e->contentSize.width() - e->frame.width())));
        offset.setY(std::clamp(offset.y(), 0.0, std::max(0.0, e->contentSize.height() - e->frame.height())));
        if (offset != e->scrollOffset) {
            // The content moves; nothing is measured again.
            e->scrollOffset = offset;
            noteDrawnChange(*e);
            markPlacementDirty(*e);
            needsLayout_ = true;
            update();
        }
    }
}

// ---- keys and focus ----------------------------------------------------------------------------------------

bool ViewGraph::keyPress(const KeyPress& press) {
    Layer* front = topLayer();
    if (front->kind == LayerKind::Menu) {
        if (press.key == Key::Escape) {
            closeMenu();
        }
        return true;
    }
    if (front->kind == LayerKind::Alert || front->kind == LayerKind::ConfirmationDialog) {
        const AlertButton* chosen = nullptr;
        if (press.key == Key::Escape && press.modifiers == modifiers::none) {
            for (const auto& b : front->buttons) {
                if (b.role == ButtonRole::Cancel) {
                    chosen = &b;
                }
            }
        } else if (press.key == Key::Return && press.modifiers == modifiers::none) {
            for (const auto& b : front->buttons) {
                if (b.role == ButtonRole::Normal && !b.isDisabled) {
                    chosen = &b;
                    break;
                }
            }
        }
        if (chosen) {
            respondToAlert(chosen->title);
        }
        return true;
    }
    if (front->kind == LayerKind::FileImporter) {
        if (press.key == Key::Escape) {
            completeFileImporter(std::nullopt);
        }
        return true;
    }
    if (copyTextSelection(press)) {
        return true;
    }
    if (handleFocusedKey(press)) {
        update();
        return true;
    }
    if (press.key == Key::Tab && (press.modifiers & ~modifiers::shift) == 0) {
        moveFocus(!(press.modifiers & modifiers::shift));
        update();
        return true;
    }
    bool handled = runShortcuts(press);
    const bool closesOnEscape = front->kind == LayerKind::Popover || front->kind == LayerKind::Sheet;
    if (!handled && press.key == Key::Escape && press.modifiers == modifiers::none && closesOnEscape) {
        // A sheet or popover answers Escape with its own cancel or close control when it binds one (the shortcut
        // above); one that binds none is dismissed, so no sheet traps the keyboard. A window's own content closes
        // only through what it binds.
        if (front->dismiss) {
            front->dismiss();
        }
        handled = true;
    }
    update();
    return handled;
}

bool runKeyPressHandlers(const Element& from, const KeyPress& press) {
    for (const Element* e = &from; e; e = e->parent) {
        bool handled = false;
        e->forEachAttr(AttrKind::KeyPress, [&](const AttrNode& a) {
            if (!handled) {
                handled = static_cast<const KeyPressAttr&>(a).action(press);
            }
        });
        if (handled) {
            return true;
        }
    }
    return false;
}

bool ViewGraph::handleFocusedKey(const KeyPress& press) {
    auto focused = focused_.lock();
    if (!focused) {
        return false;
    }
    if (runKeyPressHandlers(*focused, press)) {
        return true;
    }
    if (!isEnabled(*focused)) {
        return false;
    }
    if (focused->kind() == NodeKind::TextInput) {
        const auto& in = as<TextInputNode>(*focused->node);
        if (press.key == Key::Backspace) {
            QString text = in.text.get();
            if (!text.isEmpty()) {
                in.text.set(text.left(text.size() - 1));
            }
            return true;
        }
        if (press.key == Key::Return && press.modifiers == modifiers::none) {
            if (in.multiline) {
                in.text.set(in.text.get() + QLatin1Char('\n'));
                return true;
            }
            // The onSubmit actions of the field and its ancestors, inner first.
            std::vector<std::function<void()>> submits;
            for (Element* x = focused.get(); x; x = x->parent) {
                x->forEachAttr(AttrKind::Submit,
                               [&](const AttrNode& a) { submits.push_back(static_cast<const ActionAttr&>(a).action); });
            }
            if (submits.empty()) {
                return false;  // the window's default button may take it
            }
            for (const auto& submit : submits) {
                submit();
            }
            return true;
        }
        if (press.key == Key::Character && !(press.modifiers & (modifiers::command | modifiers::control))) {
            in.text.set(in.text.get() + press.text);
            return true;
        }
        if (press.key == Key::Space && press.modifiers == modifiers::none) {
            in.text.set(in.text.get() + QLatin1Char(' '));
            return true;
        }
        return false;
    }
    if (focused->kind() == NodeKind::Slider) {
        const auto& s = as<SliderNode>(*focused->node);
        const double step = s.step.value_or((s.maximum - s.minimum) / 20.0);
        double value = s.value.get();
        if (press.key == Key::Right || press.key == Key::Up) {
            value += step;
        } else if (press.key == Key::Left || press.key == Key::Down) {
            value -= step;
        } else {
            return false;
        }
        s.value.set(std::clamp(value, s.minimum, s.maximum));
        return true;
    }
    if ((press.key == Key::Space || press.key == Key::Return) && press.modifiers == modifiers::none) {
        // A focused plain view with a tap action is pressed with the keyboard, as is a focused button (or the
        // button a focusable frame holds).
        if (focused->hasAttr(AttrKind::Tap)) {
            activate(*focused, focused->frame.center());
            return true;
        }
        Element* button = nullptr;
        focused->walk([&](Element& x) {
            if (!button && (x.kind() == NodeKind::Button || x.kind() == NodeKind::MenuButton) && isEnabled(x)) {
                button = &x;
            }
        });
        if (button) {
            activate(*button, button->frame.center());
            return true;
        }
    }
    if (press.modifiers == modifiers::none &&
        (press.key == Key::Up || press.key == Key::Down || press.key == Key::Left || press.key == Key::Right)) {
        // Arrows move focus to the nearest focusable view that way; a focus section is entered at its first
        // focusable view, wherever that lies.
        const QRectF from = focused->frame;
        Layer* layer = layerOf(focused.get());
        if (!layer) {
            return false;
        }
        struct Candidate {
            QRectF frame;
            Element* target;
        };
        std::vector<Candidate> candidates;
        std::function<void(Element&)> collect = [&](Element& e) {
            if (e.isInvisible() || !isEnabled(e)) {
                return;
            }
            if (e.hasAttr(AttrKind::FocusSection)) {
                bool containsFocus = false;
                e.walk([&](Element& x) { containsFocus = containsFocus || &x == focused.get(); });
                if (!containsFocus) {
                    Element* first = nullptr;
                    e.walk([&](Element& x) {
                        if (!first && isFocusableElement(x)) {
                            first = &x;
                        }
                    });
                    if (first) {
                        candidates.push_back({e.frame, first});
                    }
                    return;
                }
            }
            if (&e != focused.get() && isFocusableElement(e)) {
                candidates.push_back({e.frame, &e});
            }
            for (auto& c : e.children) {
                collect(*c);
            }
        };
        collect(*layer->root);
        Element* best = nullptr;
        double bestDistance = kInfinity;
        // Distance between two intervals, zero when they overlap.
        auto apart = [](double a0, double a1, double b0, double b1) { return std::max(0.0, std::max(b0 - a1, a0 - b1)); };
        for (const auto& c : candidates) {
            double gap;
            double across;
            const bool vertical = press.key == Key::Up || press.key == Key::Down;
            if (press.key == Key::Up) {
                gap = from.top() - c.frame.bottom();
            } else if (press.key == Key::Down) {
                gap = c.frame.top() - from.bottom();
            } else if (press.key == Key::Left) {
                gap = from.left() - c.frame.right();
            } else {
                gap = c.frame.left() - from.right();
            }
            across = vertical ? apart(from.left(), from.right(), c.frame.left(), c.frame.right()) * 2 +
                                    std::abs(c.frame.center().x() - from.center().x()) * 0.01
                              : apart(from.top(), from.bottom(), c.frame.top(), c.frame.bottom()) * 2 +
                                    std::abs(c.frame.center().y() - from.center().y()) * 0.01;
            if (gap < -0.5) {
                continue;
            }
            const double distance = gap + across;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = c.target;
            }
        }
        if (best) {
            setFocus(best);
            return true;
        }
    }
    return false;
}

bool ViewGraph::runShortcuts(const KeyPress& press) {
    Layer* layer = frontModalLayer();
    if (!layer || !layer->root) {
        return false;
    }
    Element* match = nullptr;
    layer->root->walk([&](Element& e) {
        if (match || e.isHidden) {
            return;
        }
        e.forEachAttr(AttrKind::KeyboardShortcut, [&](const AttrNode& a) {
            if (!match && static_cast<const ShortcutAttr&>(a).shortcut.matches(press)) {
                match = &e;
            }
        });
    });
    if (!match) {
        return false;
    }
    if (!isEnabled(*match)) {
        return true;  // a disabled control's shortcut does nothing
    }
    // The shortcut belongs to the control it is attached to, or to the control inside it.
    Element* control = match;
    if (!acceptsTap(*control)) {
        match->walk([&](Element& x) {
            if (control == match && acceptsTap(x)) {
                control = &x;
            }
        });
    }
    if (!isEnabled(*control)) {
        return true;
    }
    activate(*control, control->frame.center());
    return true;
}

std::vector<Element*> ViewGraph::focusables(const Layer& layer) const {
    std::vector<Element*> result;
    if (!layer.root) {
        return result;
    }
    std::function<void(Element&)> visit = [&](Element& e) {
        if (e.isInvisible() || !isEnabled(e)) {
            return;
        }
        if (isFocusableElement(e)) {
            result.push_back(&e);
        }
        for (auto& c : e.children) {
            visit(*c);
        }
    };
    visit(*layer.root);
    return result;
}

bool ViewGraph::setFocus(Element* element) {
    auto current = focused_.lock();
    if (current.get() == element) {
        return true;
    }
    if (element && !isFocusableElement(*element)) {
        // Focus goes to the first focusable view inside.
        Element* inner = nullptr;
        element->walk([&](Element& x) {
            if (!inner && isFocusableElement(x)) {
                inner = &x;
            }
        });
        if (!inner) {
            return false;
        }
        element = inner;
        if (current.get() == element) {
            return true;
        }
    }
    focused_ = element ? element->weak_from_this() : std::weak_ptr<Element>();
    focusChanged(current.get(), element);
    return true;
}

bool ViewGraph::moveFocus(bool forward) {
    const auto list = focusables(*frontModalLayer());
    if (list.empty()) {
        return false;
    }
    auto current = focused_.lock();
    auto it = std::find(list.begin(), list.end(), current.get());
    Element* next;
    if (it == list.end()) {
        next = forward ? list.front() : list.back();
    } else if (forward) {
        next = std::next(it) == list.end() ? list.front() : *std::next(it);
    } else {
        next = it == list.begin() ? list.back() : *std::prev(it);
    }
    return setFocus(next);
}

void ViewGraph::focusChanged(Element* from, Element* to) {
    const auto leaving = focusTargetsOf(from);
    const auto entering = focusTargetsOf(to);
    for (const auto* a : leaving) {
        auto& box = *a->target.box();
        bool stays = false;
        for (const auto* b : entering) {
            stays = stays || b->target.box() == a->target.box();
        }
        if (!stays && a->target.matches()) {
            box.value.reset();
            internal::notifyStateChange(box.link);
        }
    }
    for (const auto* a : entering) {
        auto& box = *a->target.box();
        if (!a->target.matches()) {
            box.value = a->target.value();
            internal::notifyStateChange(box.link);
        }
    }
}

void ViewGraph::syncFocus() {
    std::vector<std::pair<Element*, const FocusedAttr*>> bound;
    std::vector<std::shared_ptr<Element>> keep;
    for (auto it = focusBindings_.begin(); it != focusBindings_.end();) {
        auto e = it->lock();
        if (!e || e->unmounted || !e->hasAttr(AttrKind::Focused)) {
            if (e) {
                e->inFocusRegistry = false;
            }
            it = focusBindings_.erase(it);
            continue;
        }
        e->forEachAttr(AttrKind::Focused,
                       [&](const AttrNode& a) { bound.emplace_back(e.get(), &static_cast<const FocusedAttr&>(a)); });
        keep.push_back(std::move(e));
        ++it;
    }
    std::vector<std::shared_ptr<FocusTarget::Box>> handled;
    for (auto& [e, a] : bound) {
        const auto& box = a->target.box();
        if (!box->requested) {
            continue;
        }
        if (a->target.matches()) {
            box->requested = false;
            setFocus(e);
            handled.push_back(box);
        }
    }
    for (auto& [e, a] : bound) {
        const auto& box = a->target.box();
        if (!box->requested) {
            continue;
        }
        box->requested = false;
        if (!box->value) {
            // Cleared by the component: give up focus if this state held it.
            for (const auto* t : focusTargetsOf(focusedElement())) {
                if (t->target.box() == box) {
                    focused_.reset();
                    needsLayout_ = true;
                    break;
                }
            }
        }
    }
}

namespace {
// The area an element paints over what is under it: a shape's fill and stroke, any other content's frame.
QPainterPath paintedArea(const Element& e) {
    QPainterPath area;
    if (!isContentLeaf(e) && e.kind() != NodeKind::Shape) {
        return area;
    }
    if (e.kind() != NodeKind::Shape) {
        area.addRect(e.frame);
        return area;
    }
    const Shape& shape = as<ShapeNode>(*e.node).shape;
    const bool clearFill = shape.fillStyle() && shape.fillStyle()->color() && shape.fillStyle()->color()->isClear();
    if ((shape.fillStyle() || !shape.strokeShapeStyle()) && !clearFill) {
        area = shape.path(e.frame);
    }
    if (shape.strokeShapeStyle()) {
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(1.0, shape.strokeOptions().lineWidth));
        const QPainterPath line =
            shape.strokesBorder() ? shape.inset(shape.strokeOptions().lineWidth / 2).path(e.frame) : shape.path(e.frame);
        area = area.united(stroker.createStroke(line));
    }
    return area;
}

QRectF clipOf(const Element& e, const QRectF& inherited) {
    QRectF clip = inherited;
    if (e.kind() == NodeKind::ScrollView) {
        clip = clip.intersected(e.frame);
    }
    if (const auto* c = e.firstAttr<ShapeAttr>(AttrKind::Clip)) {
        clip = clip.intersected(c->shape ? c->shape->path(e.frame).boundingRect() : e.frame);
    }
    return clip;
}
}  // namespace

std::vector<TextInputInfo> ViewGraph::textInputs() const {
    std::vector<TextInputInfo> result;
    auto focused = focused_.lock();
    for (const auto& layer : layers_) {
        if (!layer->root) {
            continue;
        }
        const size_t first = result.size();
        // Paint order: what comes later in a depth-first walk is drawn over what came before.
        std::function<void(Element&, QRectF, double, bool)> visit = [&](Element& e, QRectF clip, double opacity, bool shown) {
            shown = shown && !e.isInvisible();
            opacity *= e.opacity;
            // Only what is drawn over a field can cover it: the outline of anything else is not worth working out.
            // A custom path may reach beyond its frame, so it is always worked out.
            const auto over = [&](const TextInputInfo& field) {
                return field.element != &e &&
                       (e.paintBounds.isEmpty() || e.paintBounds.intersects(field.frame) ||
                        (e.kind() == NodeKind::Shape && as<ShapeNode>(*e.node).shape.kind() == Shape::Kind::Path));
            };
            if (shown && std::any_of(result.begin() + std::ptrdiff_t(first), result.end(), over)) {
                const QPainterPath painted = paintedArea(e);
                for (size_t i = first; i < result.size() && !painted.isEmpty(); ++i) {
                    TextInputInfo& field = result[i];
                    if (field.element != &e && painted.intersects(field.frame)) {
                        QPainterPath visiblePart;
                        visiblePart.addRect(clip);
                        field.covered = field.covered.united(painted.intersected(visiblePart));
                    }
                }
            }
            if (e.kind() == NodeKind::TextInput) {
                const auto& in = as<TextInputNode>(*e.node);
                TextInputInfo info;
                info.element = &e;
                info.frame = e.frame;
                info.placeholder = in.placeholder;
                info.text = in.text;
                info.secure = in.secure;
                info.multiline = in.multiline;
                info.focused = focused.get() == &e;
                info.enabled = isEnabled(e);
                info.visibleRect = clip.intersected(e.frame);
                info.opacity = opacity;
                info.visible = shown && opacity > 0 && !info.visibleRect.isEmpty();
                info.alignment = e.env->multilineTextAlignment;
                result.push_back(std::move(info));
            }
            clip = clipOf(e, clip);
            for (auto& c : e.children) {
                visit(*c, clip, opacity, shown);
            }
        };
        visit(*layer->root, QRectF(-1e7, -1e7, 2e7, 2e7), 1.0, true);
    }
    return result;
}

bool ViewGraph::insertText(const QString& text) {
    auto focused = focused_.lock();
    if (!focused || focused->kind() != NodeKind::TextInput || !isEnabled(*focused)) {
        return false;
    }
    const auto& in = as<TextInputNode>(*focused->node);
    QString value = in.text.get();
    for (QChar c : text) {
        if (c == QLatin1Char('\n') && !in.multiline) {
            continue;  // a single-line field keeps one line
        }
        value += c;
    }
    in.text.set(value);
    update();
    return true;
}

// ---- drag and drop -----------------------------------------------------------------------------------------

void ViewGraph::dragEntered(QPointF point, const std::vector<QUrl>& urls) {
    dragMoved(point, urls);
}

void ViewGraph::dragMoved(QPointF point, const std::vector<QUrl>& urls) {
    Layer* front = frontModalLayer();
    Element* leaf = front->root ? deepestContaining(*front->root, point) : nullptr;
    Element* target = nullptr;
    for (Element* e = leaf; e; e = e->parent) {
        const auto* drop = e->firstAttr<DropAttr>(AttrKind::Drop);
        if (drop && typeAccepted(drop->types, urls) && isEnabled(*e)) {
            target = e;
            break;
        }
    }
    auto previous = dropTarget_.lock();
    if (previous.get() == target) {
        return;
    }
    if (previous) {
        if (const auto* drop = previous->firstAttr<DropAttr>(AttrKind::Drop); drop && drop->isTargeted) {
            drop->isTargeted->set(false);
        }
    }
    dropTarget_ = target ? target->weak_from_this() : std::weak_ptr<Element>();
    if (target) {
        if (const auto* drop = target->firstAttr<DropAttr>(AttrKind::Drop); drop->isTargeted) {
            drop->isTargeted->set(true);
        }
    }
    update();
}

void ViewGraph::dragExited() {
    if (auto previous = dropTarget_.lock()) {
        if (const auto* drop = previous->firstAttr<DropAttr>(AttrKind::Drop); drop && drop->isTargeted) {
            drop->isTargeted->set(false);
        }
    }
    dropTarget_.reset();
    update();
}

bool ViewGraph::drop(QPointF point, const std::vector<QUrl>& urls) {
    dragMoved(point, urls);
    auto target = dropTarget_.lock();
    dragExited();
    if (!target) {
        return false;
    }
    const auto* drop = target->firstAttr<DropAttr>(AttrKind::Drop);
    const bool accepted = drop->perform(urls, point - target->frame.topLeft());
    update();
    return accepted;
}

// ---- presentations -----------------------------------------------------------------------------------------

bool ViewGraph::openMenu(Element* element) {
    if (!element) {
        return false;
    }
    MenuBuilder builder;
    Edge edge = Edge::Bottom;
    for (Element* e = element; e && !builder; e = e->parent) {
        if (e->kind() == NodeKind::MenuButton) {
            builder = as<MenuButtonNode>(*e->node).items;
            edge = as<MenuButtonNode>(*e->node).edge;
            element = e;
        } else if (const auto* c = e->firstAttr<ContextMenuAttr>(AttrKind::ContextMenu)) {
            builder = c->items;
            element = e;
        }
    }
    if (!builder || !isEnabled(*element)) {
        return false;
    }
    auto layer = std::make_unique<Layer>();
    layer->kind = LayerKind::Menu;
    layer->key = reinterpret_cast<uintptr_t>(element) ^ 0x3E3Eu;
    layer->presenter = element->weak_from_this();
    layer->anchor = element->frame;
    layer->arrowEdge = edge;
    layer->colorScheme = element->env->colorScheme;
    // Built now, so it shows the state of this moment.
    layer->items = builder();
    const QSizeF size(200, 22.0 * double(layer->items.size()) + 8);
    layer->frame = edge == Edge::Top ? QRectF(element->frame.topLeft() - QPointF(0, 4 + size.height()), size)
                                     : QRectF(element->frame.bottomLeft() + QPointF(0, 4), size);
    layers_.push_back(std::move(layer));
    update();
    return true;
}

void ViewGraph::closeMenu() {
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
        if ((*it)->kind == LayerKind::Menu) {
            layers_.erase(it);
            update();
            return;
        }
    }
}

namespace {

Layer* openMenuLayer(const std::vector<std::unique_ptr<Layer>>& layers) {
    Layer* menu = nullptr;
    for (const auto& l : layers) {
        if (l->kind == LayerKind::Menu) {
            menu = l.get();
        }
    }
    return menu;
}

// The place of the first entry titled `title` in `items`, looking into sections as if they were not there.
std::optional<MenuItemPath> findByTitle(const std::vector<MenuItem>& items, const QString& title) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.kind == MenuItem::Kind::Section) {
            if (auto inner = findByTitle(item.children, title)) {
                inner->insert(inner->begin(), i);
                return inner;
            }
        } else if (item.kind != MenuItem::Kind::Divider && item.title == title) {
            return MenuItemPath{i};
        }
    }
    return std::nullopt;
}

}  // namespace

bool ViewGraph::chooseMenuItem(const QStringList& titles) {
    Layer* menu = openMenuLayer(layers_);
    if (!menu || titles.isEmpty()) {
        return false;
    }
    MenuItemPath path;
    const std::vector<MenuItem>* items = &menu->items;
    for (const QString& title : titles) {
        const auto found = findByTitle(*items, title);
        if (!found) {
            return false;
        }
        const MenuItem* item = nullptr;
        for (size_t index : *found) {
            item = &(*items)[index];
            items = &item->children;
        }
        path.insert(path.end(), found->begin(), found->end());
    }
    return chooseMenuItemAt(path);
}

bool ViewGraph::chooseMenuItemAt(const MenuItemPath& path) {
    Layer* menu = openMenuLayer(layers_);
    if (!menu || path.empty()) {
        return false;
    }
    const std::vector<MenuItem>* items = &menu->items;
    const MenuItem* chosen = nullptr;
    for (size_t depth = 0; depth < path.size(); ++depth) {
        if (path[depth] >= items->size()) {
            return false;
        }
        const MenuItem& item = (*items)[path[depth]];
        const bool last = depth + 1 == path.size();
        if (item.isDisabled || (!last && item.kind != MenuItem::Kind::Submenu && item.kind != MenuItem::Kind::Section)) {
            return false;
        }
        items = &item.children;
        chosen = &item;
    }
    if (!chosen || chosen->kind != MenuItem::Kind::Action) {
        return false;
    }
    auto action = chosen->action;
    // The menu closes first; the action sees the window without it.
    closeMenu();
    if (action) {
        action();
    }
    update();
    return true;
}

bool ViewGraph::respondToAlert(const QString& buttonTitle) {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        Layer& l = **it;
        if (l.kind != LayerKind::Alert && l.kind != LayerKind::ConfirmationDialog) {
            continue;
        }
        for (const auto& b : l.buttons) {
            if (b.title == buttonTitle && !b.isDisabled) {
                auto action = b.action;
                auto dismiss = l.dismiss;
                if (action) {
                    action();
                }
                if (dismiss) {
                    dismiss();
                }
                update();
                return true;
            }
        }
        return false;
    }
    return false;
}

bool ViewGraph::completeFileImporter(std::optional<std::vector<QUrl>> urls) {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        Layer& l = **it;
        if (l.kind != LayerKind::FileImporter) {
            continue;
        }
        auto completion = l.fileCompletion;
        auto dismiss = l.dismiss;
        if (urls && !l.fileRequest.allowsMultipleSelection && urls->size() > 1) {
            urls->resize(1);
        }
        if (dismiss) {
            dismiss();
        }
        if (completion) {
            completion(urls);
        }
        update();
        return true;
    }
    return false;
}

bool ViewGraph::dismissTopLayer() {
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        Layer& l = **it;
        if (l.kind == LayerKind::Sheet || l.kind == LayerKind::Popover) {
            if (l.dismiss) {
                l.dismiss();
            }
            update();
            return true;
        }
    }
    return false;
}

}  // namespace plumloft::viewkit
