#include "viewkit/qt/graph_surface.h"

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include "viewkit/accessibility_tree.h"
#include "viewkit/qt/palette.h"
#include "viewkit/qt/surface_accessibility.h"

namespace plumloft::viewkit::qt {

namespace {
// How far one notch of a mouse wheel scrolls, in points.
constexpr double kWheelNotch = 40;

struct KeyEntry {
    int qtKey;
    Key key;
};
constexpr KeyEntry kKeys[] = {
    {Qt::Key_Return, Key::Return},     {Qt::Key_Enter, Key::Return}, {Qt::Key_Escape, Key::Escape},
    {Qt::Key_Tab, Key::Tab},           {Qt::Key_Backtab, Key::Tab},  {Qt::Key_Backspace, Key::Backspace},
    {Qt::Key_Delete, Key::Delete},     {Qt::Key_Space, Key::Space},  {Qt::Key_Up, Key::Up},
    {Qt::Key_Down, Key::Down},         {Qt::Key_Left, Key::Left},    {Qt::Key_Right, Key::Right},
    {Qt::Key_Home, Key::Home},         {Qt::Key_End, Key::End},      {Qt::Key_PageUp, Key::PageUp},
    {Qt::Key_PageDown, Key::PageDown}, {Qt::Key_Clear, Key::Clear},
};

std::vector<QUrl> urlsOf(const QMimeData* mime) {
    std::vector<QUrl> urls;
    if (mime && mime->hasUrls()) {
        for (const QUrl& u : mime->urls()) {
            urls.push_back(u);
        }
    }
    return urls;
}

const Element* rootOf(const Element* e) {
    while (e && e->parent) {
        e = e->parent;
    }
    return e;
}

// Text field keys that stay with the editor rather than the views: typing, moving the caret and the
// clipboard.
bool editorOwnsKey(int key, Qt::KeyboardModifiers mods, bool multiline) {
    const bool command = mods & Qt::ControlModifier;
    if (command) {
        switch (key) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
        case Qt::Key_Y:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return multiline;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return !(mods & Qt::MetaModifier);
    }
}
}  // namespace

Modifiers modifiersFor(Qt::KeyboardModifiers m) {
    Modifiers mods = modifiers::none;
    // The Control key plays the part of Command on Linux keyboards; the Super key that of Control.
    if (m & Qt::ShiftModifier)
        mods |= modifiers::shift;
    if (m & Qt::ControlModifier)
        mods |= modifiers::command;
    if (m & Qt::AltModifier)
        mods |= modifiers::option;
    if (m & Qt::MetaModifier)
        mods |= modifiers::control;
    return mods;
}

std::optional<KeyPress> keyPressFor(int qtKey, Qt::KeyboardModifiers qtModifiers, const QString& text) {
    Modifiers mods = modifiersFor(qtModifiers);
    if (qtKey == Qt::Key_Backtab) {
        mods |= modifiers::shift;
    }
    const bool keypad = qtModifiers & Qt::KeypadModifier;
    for (const auto& k : kKeys) {
        if (k.qtKey == qtKey) {
            KeyPress press = KeyPress::special(k.key, mods);
            press.keypad = keypad;
            return press;
        }
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return KeyPress::special(Key(int(Key::F1) + (qtKey - Qt::Key_F1)), mods);
    }
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_unknown:
        return std::nullopt;
    default:
        break;
    }
    // With Control held the event's text is a control character: name the key by its own character.
    QString character = text;
    if (character.isEmpty() || !character.front().isPrint()) {
        if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) {
            character = QString(QChar(qtKey));
        } else {
            return std::nullopt;
        }
    }
    if (mods & (modifiers::command | modifiers::control)) {
        character = character.toLower();
    }
    KeyPress press = KeyPress::character(character, mods);
    press.keypad = keypad;
    return press;
}

Qt::CursorShape cursorFor(CursorShape shape) {
    switch (shape) {
    case CursorShape::Arrow:
        return Qt::ArrowCursor;
    case CursorShape::PointingHand:
        return Qt::PointingHandCursor;
    case CursorShape::IBeam:
        return Qt::IBeamCursor;
    case CursorShape::ResizeLeftRight:
        return Qt::SizeHorCursor;
    case CursorShape::ResizeUpDown:
        return Qt::SizeVerCursor;
    case CursorShape::OpenHand:
        return Qt::OpenHandCursor;
    }
    return Qt::ArrowCursor;
}

GraphSurface::GraphSurface(const std::shared_ptr<GraphHost>& host, std::optional<uint64_t> layerKey, QWidget* parent)
    : QWidget(parent), host_(host), layerKey_(layerKey) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    installSurfaceAccessibility();
    updated_ = host->didUpdate.connect([this] { syncEditors(); });
    paint_ = host->needsPaint.connect([this] { updateDamage(); });
    syncEditors();
}

GraphSurface::~GraphSurface() {
    for (auto& editor : editors_) {
        if (editor.widget) {
            editor.widget->removeEventFilter(this);
        }
    }
}

const Layer* GraphSurface::layer() const {
    const auto host = host_.lock();
    if (!host) {
        return nullptr;
    }
    const ViewGraph& graph = host->graph();
    if (!layerKey_) {
        return &graph.windowLayer();
    }
    for (const auto& l : graph.layers()) {
        if (l->kind != LayerKind::Window && l->key == *layerKey_) {
            return l.get();
        }
    }
    return nullptr;
}

std::shared_ptr<GraphHost> GraphSurface::liveHost() const {
    auto host = host_.lock();
    // A sheet or popover whose layer has closed waits for its deletion; a click on it must not land on the
    // window's views at the same coordinates.
    return host && layer() ? host : nullptr;
}

QPointF GraphSurface::origin() const {
    const Layer* l = layer();
    return l && layerKey_ ? l->frame.topLeft() : QPointF();
}

void GraphSurface::setBackground(std::optional<QColor> color) {
    background_ = color;
    setAttribute(Qt::WA_OpaquePaintEvent, color && color->alpha() == 255);
    update();
}

void GraphSurface::updateDamage() {
    const auto host = liveHost();
    const Layer* l = layer();
    if (!host || !l->root) {
        damage_.reset();
        update();
        return;
    }
    const Damage damage = damage_.trackLayer(host->graph(), *l, &host->animator());
    if (damage.everything) {
        update();
        return;
    }
    // Rounded out to whole points in the surface: Qt paints whole device pixels around them at any scale.
    QRegion region;
    for (const QRectF& r : damage.rects) {
        region += r.translated(-origin()).toAlignedRect() & rect();
    }
    if (!region.isEmpty()) {
        update(region);
    }
}

void GraphSurface::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        const auto host = liveHost();
        if (host) {
            Animator::PresentedFrames presented(host->animator());
            // Only what the event asks to be drawn, a rectangle at a time: views outside it are skipped.
            const QRegion& region = event->region();
            const bool separately = region.rectCount() <= 4;
            for (const QRect& r : separately ? region : QRegion(region.boundingRect())) {
                p.save();
                p.setClipRect(r);
                p.translate(-origin());
                host->renderer().drawLayer(p, host->graph(), *layer(), false, background_);
                p.restore();
            }
        } else if (background_) {
            p.setClipRect(event->rect());
            p.fillRect(rect(), *background_);
        }
    }
    Q_EMIT painted();
}

void GraphSurface::mousePressEvent(QMouseEvent* event) {
    const auto host = liveHost();
    if (!host) {
        return;
    }
    if (event->button() != Qt::LeftButton) {
        // A secondary click opens the context menu of the view under it, if it has one.
        if (event->button() == Qt::RightButton) {
            if (Element* hit = host->graph().hitTest(toWindow(event->position()))) {
                for (Element* e = hit; e; e = e->parent) {
                    if (e->hasAttr(AttrKind::ContextMenu)) {
                        host->graph().openMenu(e);
                        break;
                    }
                }
            }
        }
        return;
    }
    setFocus(Qt::MouseFocusReason);
    host->graph().pointerDown(toWindow(event->position()));
}

void GraphSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void GraphSurface::mouseReleaseEvent(QMouseEvent* event) {
    const auto host = liveHost();
    if (host && event->button() == Qt::LeftButton) {
        host->graph().pointerUp(toWindow(event->position()));
    }
}

void GraphSurface::mouseMoveEvent(QMouseEvent* event) {
    if (const auto host = liveHost()) {
        host->graph().pointerMoved(toWindow(event->position()));
        updateCursor(*host);
    }
}

void GraphSurface::leaveEvent(QEvent*) {
    if (const auto host = liveHost()) {
        host->graph().pointerExited();
        updateCursor(*host);
    }
}

void GraphSurface::updateCursor(GraphHost& host) {
    setCursor(cursorFor(host.graph().cursor()));
}

void GraphSurface::wheelEvent(QWheelEvent* event) {
    QPointF delta;
    if (!event->pixelDelta().isNull()) {
        delta = -QPointF(event->pixelDelta());
    } else {
        delta = -QPointF(event->angleDelta()) / 120.0 * kWheelNotch;
    }
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0) {
        delta = QPointF(delta.y(), 0);  // Shift turns the wheel sideways, as elsewhere on the desktop
    }
    if (const auto host = liveHost()) {
        host->graph().scroll(toWindow(event->position()), delta);
    }
    event->accept();
}

void GraphSurface::keyPressEvent(QKeyEvent* event) {
    const auto host = liveHost();
    if (!host) {
        QWidget::keyPressEvent(event);
        return;
    }
    auto press = keyPressFor(event->key(), event->modifiers(), event->text());
    if (press && host->graph().keyPress(*press)) {
        event->accept();
        return;
    }
    // A focused field without its editor yet (it appears on the next update) still takes typing.
    if (press && press->key == Key::Character && !(press->modifiers & (modifiers::command | modifiers::control)) &&
        host->graph().insertText(press->text)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool GraphSurface::focusNextPrevChild(bool) {
    // Tab belongs to the views' focus order, not Qt's.
    return false;
}

void GraphSurface::dragEnterEvent(QDragEnterEvent* event) {
    const auto host = liveHost();
    const auto urls = urlsOf(event->mimeData());
    if (!host || urls.empty()) {
        event->ignore();
        return;
    }
    host->graph().dragEntered(toWindow(event->position()), urls);
    event->acceptProposedAction();
}

void GraphSurface::dragMoveEvent(QDragMoveEvent* event) {
    const auto host = liveHost();
    if (!host) {
        event->ignore();
        return;
    }
    host->graph().dragMoved(toWindow(event->position()), urlsOf(event->mimeData()));
    event->acceptProposedAction();
}

void GraphSurface::dragLeaveEvent(QDragLeaveEvent*) {
    if (const auto host = liveHost()) {
        host->graph().dragExited();
    }
}

void GraphSurface::dropEvent(QDropEvent* event) {
    const auto host = liveHost();
    if (host && host->graph().drop(toWindow(event->position()), urlsOf(event->mimeData()))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// ---- text editors ------------------------------------------------------------------------------------------

QWidget* GraphSurface::editorFor(const Element* element) const {
    for (const auto& editor : editors_) {
        if (editor.element.lock().get() == element) {
            return editor.widget;
        }
    }
    return nullptr;
}

std::vector<QWidget*> GraphSurface::editors() const {
    std::vector<QWidget*> result;
    for (const auto& editor : editors_) {
        if (editor.widget) {
            result.push_back(editor.widget);
        }
    }
    return result;
}

GraphSurface::Editor* GraphSurface::editorOf(QObject* widget) {
    for (auto& editor : editors_) {
        if (editor.widget == widget) {
            return &editor;
        }
    }
    return nullptr;
}

void GraphSurface::syncEditors() {
    if (syncing_) {
        return;
    }
    syncing_ = true;
    const auto host = liveHost();
    const Layer* l = layer();
    std::vector<TextInputInfo> inputs;
    if (host && l->root) {
        for (auto& info : host->graph().textInputs()) {
            if (rootOf(info.element) == l->root.get()) {
                inputs.push_back(std::move(info));
            }
        }
    }
    std::vector<Editor> kept;
    for (const auto& info : inputs) {
        Editor editor;
        for (auto& existing : editors_) {
            if (existing.widget && existing.element.lock().get() == info.element && existing.multiline == info.multiline &&
                existing.secure == info.secure) {
                editor = existing;
                existing.widget = nullptr;
                break;
            }
        }
        if (!editor.widget) {
            editor.element = info.element->weak_from_this();
            editor.multiline = info.multiline;
            editor.secure = info.secure;
            if (info.multiline) {
                auto* edit = new QPlainTextEdit(this);
                edit->setFrameShape(QFrame::NoFrame);
                edit->document()->setDocumentMargin(2);
                connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] { editorEdited(edit, edit->toPlainText()); });
                editor.widget = edit;
            } else {
                auto* edit = new QLineEdit(this);
                edit->setFrame(false);
                edit->setEchoMode(info.secure ? QLineEdit::Password : QLineEdit::Normal);
                connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) { editorEdited(edit, text); });
                editor.widget = edit;
            }
            editor.widget->setAttribute(Qt::WA_TranslucentBackground);
            editor.widget->setAutoFillBackground(false);
            editor.widget->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
            editor.widget->installEventFilter(this);
        }
        QWidget* w = editor.widget;
        const EnvironmentValues& env = *info.element->env;
        const bool bordered = env.textFieldStyle != TextFieldStyle::Plain;
        const QRectF frame = info.frame.translated(-origin()).adjusted(bordered ? 4 : 0, 1, bordered ? -4 : 0, -1);
        const QRect geometry = frame.toAlignedRect();
        w->setGeometry(geometry);
        w->setFont(env.font.qfont(logicalDpiY()));
        QPalette palette = paletteFor(env.colorScheme);
        const QColor ink = brushFor(env.foregroundStyle, info.frame, env.colorScheme).color();
        palette.setColor(QPalette::Text, ink);
        QColor faint = ink;
        faint.setAlphaF(ink.alphaF() * 0.4f);
        palette.setColor(QPalette::PlaceholderText, faint);
        palette.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(palette);
        w->setEnabled(info.enabled);
        // Screen readers name the editor as they would the field it stands for.
        const QString name = accessibleLabel(*info.element);
        if (w->accessibleName() != name) {
            w->setAccessibleName(name);
        }
        const Qt::Alignment horizontal = info.alignment == TextAlignment::Trailing ? Qt::AlignRight
                                         : info.alignment == TextAlignment::Center ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft;
        const QString value = info.text.get();
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setPlaceholderText(info.placeholder);
            line->setAlignment(horizontal | Qt::AlignVCenter);
            if (line->text() != value) {
                line->setText(value);
            }
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->setPlaceholderText(info.placeholder);
            QTextOption option = plain->document()->defaultTextOption();
            if (option.alignment() != horizontal) {
                option.setAlignment(horizontal);
                plain->document()->setDefaultTextOption(option);
            }
            if (plain->toPlainText() != value) {
                const QSignalBlocker block(plain);
                plain->setPlainText(value);
                plain->moveCursor(QTextCursor::End);
            }
        }
        // The editor shows only where the field itself can be seen: inside its clips, not under what is drawn
        // over it, and not at all under a hidden or transparent ancestor.
        QRegion shown(QRect(QPoint(0, 0), geometry.size()));
        const QPointF toEditor = -(origin() + QPointF(geometry.topLeft()));
        shown &= QRegion(info.visibleRect.translated(toEditor).toAlignedRect());
        if (!info.covered.isEmpty()) {
            shown -= QRegion(info.covered.translated(toEditor).toFillPolygon().toPolygon());
        }
        const bool visible = info.visible && !shown.isEmpty();
        if (!visible) {
            w->hide();
        } else {
            if (shown == QRegion(QRect(QPoint(0, 0), geometry.size()))) {
                w->clearMask();
            } else {
                w->setMask(shown);
            }
            if (info.opacity < 0.999) {
                auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
                if (!effect) {
                    effect = new QGraphicsOpacityEffect(w);
                    w->setGraphicsEffect(effect);
                }
                effect->setOpacity(info.opacity);
            } else if (w->graphicsEffect()) {
                w->setGraphicsEffect(nullptr);
            }
            w->show();
        }
        if (info.focused && visible && !w->hasFocus() && window()->isActiveWindow()) {
            w->setFocus(Qt::OtherFocusReason);
        } else if ((!info.focused || !visible) && w->hasFocus()) {
            setFocus(Qt::OtherFocusReason);
        }
        kept.push_back(editor);
    }
    // The editors the layer no longer has go; the list is swapped first, so that nothing their hiding sets off
    // (a focus change) finds them in it.
    std::swap(editors_, kept);
    removeEditors(kept);
    syncing_ = false;
}

void GraphSurface::removeEditors(std::vector<Editor>& editors) {
    for (auto& stale : editors) {
        if (stale.widget) {
            stale.widget->removeEventFilter(this);
            stale.widget->hide();
            stale.widget->deleteLater();
        }
    }
    editors.clear();
}

void GraphSurface::editorEdited(QWidget* widget, const QString& text) {
    if (syncing_) {
        return;
    }
    Editor* editor = editorOf(widget);
    if (!editor) {
        return;
    }
    auto element = editor->element.lock();
    if (!element || element->kind() != NodeKind::TextInput) {
        return;
    }
    // The element's current node: its binding may have been replaced by a rebuild since the editor appeared.
    const auto& node = as<TextInputNode>(*element->node);
    QString value = text;
    if (!node.multiline) {
        value.remove(QLatin1Char('\n'));
    }
    if (node.text.get() != value) {
        node.text.set(value);
    }
}

bool GraphSurface::routeEditorKey(Editor& editor, QKeyEvent* event) {
    const auto host = liveHost();
    auto press = keyPressFor(event->key(), event->modifiers(), event->text());
    auto element = editor.element.lock();
    if (!host) {
        return false;
    }
    if (editorOwnsKey(event->key(), event->modifiers(), editor.multiline)) {
        // Return in a multi-line editor goes to the views' key handlers first (an editor that sends on Return);
        // whatever they leave breaks the line as usual.
        if (press && element && press->key == Key::Return && editor.multiline && runKeyPressHandlers(*element, *press)) {
            host->graph().update();
            return true;
        }
        return false;
    }
    if (!press || !element) {
        return false;
    }
    host->graph().setFocus(element.get());
    return host->graph().keyPress(*press);
}

bool GraphSurface::eventFilter(QObject* watched, QEvent* event) {
    Editor* editor = editorOf(watched);
    if (!editor) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (auto element = editor->element.lock(); element && !syncing_) {
            if (const auto host = liveHost()) {
                host->graph().setFocus(element.get());
                host->graph().update();
            }
        }
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep application shortcuts from taking keys the field edits with.
            if (editorOwnsKey(key->key(), key->modifiers(), editor->multiline)) {
                event->accept();
                return true;
            }
            break;
        }
        if (routeEditorKey(*editor, key)) {
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace plumloft::viewkit::qt
