#include "viewkit/qt/host_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/foundation/text_logger.h"
#include "platform/workspace/window_level.h"
#include "viewkit/qt/graph_surface.h"
#include "viewkit/qt/menu_builder.h"
#include "viewkit/qt/palette.h"
#include "viewkit/qt/popover_frame.h"
#include "viewkit/qt/window_placement.h"
#include "viewkit/qt/x11_window_hints.h"

namespace plumloft::viewkit::qt {

namespace {
WindowLevel*& highestLevelService() {
    static WindowLevel* service = nullptr;
    return service;
}

bool& minimizeHonoured() {
    static bool honoured = true;
    return honoured;
}

// The drawn title bar of a window whose content runs under a transparent title bar: a strip the window is moved
// by, with the desktop's window buttons at its right end (minimise, then close at the corner).
struct TitleStripStyle {
    int height = 28;
    int buttonSide = 22;
    int buttonSpacing = 4;
    int trailingInset = 6;
    double glyphHalf = 4.5;
    double glyphWidth = 1.4;
    QColor glyph = QColor(0xFF, 0xFF, 0xFF, 0xC8);
    QColor glyphInactive = QColor(0xFF, 0xFF, 0xFF, 0x70);
    QColor hover = QColor(0xFF, 0xFF, 0xFF, 0x24);
    QColor closeHover = QColor(0xC4, 0x2B, 0x1C);
    QColor title = QColor(0xFF, 0xFF, 0xFF, 0xC0);
};

const TitleStripStyle& titleStripStyle() {
    static const TitleStripStyle s;
    return s;
}

// A sheet's window: a thin rim tells it from the window under it, which is as dark.
struct SheetStyle {
    int rimWidth = 1;
    Color rim = Color::dynamic(Color::black().opacity(0.22), Color::white(1, 0.16));
};

const SheetStyle& sheetStyle() {
    static const SheetStyle s;
    return s;
}

// Sizes a sheet's window for content of `size` inside its rim.
// Sizes a sheet's window for content of `size` inside its rim, no larger than its screen's free area (a sheet as
// tall as a window that fills a small or highly scaled screen would otherwise run off its bottom).
void placeSheetContent(QWidget* sheet, QWidget* content, QSize size) {
    const int rim = sheetStyle().rimWidth;
    if (const QScreen* screen = sheet->screen()) {
        size = size.boundedTo(screen->availableGeometry().size() - QSize(2 * rim, 2 * rim));
    }
    sheet->setFixedSize(size + QSize(2 * rim, 2 * rim));
    content->setGeometry(QRect(QPoint(rim, rim), size));
}

// Moves a window so that its client area is centred over `over`'s, whatever their frames, then inside the free
// area of the screen `over` is on.
void centreOver(QWidget* window, const QWidget* over) {
    window->move(window->pos() + over->geometry().center() - window->geometry().center());
    if (const QScreen* screen = over->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        QRect moved = frame;
        moved.moveRight(std::min(moved.right(), available.right()));
        moved.moveBottom(std::min(moved.bottom(), available.bottom()));
        moved.moveLeft(std::max(moved.left(), available.left()));
        moved.moveTop(std::max(moved.top(), available.top()));
        window->move(window->pos() + moved.topLeft() - frame.topLeft());
    }
}

QScreen* screenUnderPointer() {
    if (QScreen* s = QGuiApplication::screenAt(QCursor::pos())) {
        return s;
    }
    return QGuiApplication::primaryScreen();
}

// A window of the host that reports its close button instead of closing by itself.
class PresentationWindow : public QWidget {
public:
    PresentationWindow(QWidget* parent, Qt::WindowFlags flags, std::function<void()> closeRequested)
        : QWidget(parent, flags), closeRequested_(std::move(closeRequested)) {}
    bool closingInCode = false;
    // A line around the window, drawn in the margin its content leaves (a frameless sheet has no other edge).
    std::optional<QColor> rim;
    // Asks for the focus again once the window manager shows the window: a window manager that is asked before it
    // has taken the window in forgets the request, and the window it shows last keeps the focus.
    // Told when the window becomes the active one.
    std::function<void()> activated;

    void activateOnceShown() {
        if (QWindow* window = windowHandle()) {
            window->installEventFilter(this);
            awaitingExpose_ = true;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (awaitingExpose_ && event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
            awaitingExpose_ = false;
            if (!isActiveWindow()) {
                activateWindow();
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated) {
            activated();
        }
    }
    void paintEvent(QPaintEvent*) override {
        if (rim) {
            QPainter p(this);
            p.setPen(*rim);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void closeEvent(QCloseEvent* event) override {
        if (closingInCode) {
            event->accept();
            return;
        }
        // The views decide: the sheet closes when its presenter's state says so.
        event->ignore();
        if (closeRequested_) {
            closeRequested_();
        }
    }

private:
    std::function<void()> closeRequested_;
    bool awaitingExpose_ = false;
};
}  // namespace

Qt::WindowFlags windowFlagsFor(const WindowStyleMask& style, bool transparentTitleBar, HostWindowLevel level,
                               bool highestLevelServiceAvailable) {
    Qt::WindowFlags flags = Qt::Window;
    const bool drawnTitleBar = style.titled && (transparentTitleBar || style.fullSizeContentView);
    if (!style.titled || drawnTitleBar || level == HostWindowLevel::Highest) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style.closable)
            flags |= Qt::WindowCloseButtonHint;
        if (style.miniaturizable)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style.resizable)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    switch (level) {
    case HostWindowLevel::Normal:
        break;
    case HostWindowLevel::Floating:
    case HostWindowLevel::Status:
        flags |= Qt::WindowStaysOnTopHint;
        break;
    case HostWindowLevel::Highest:
        flags |= Qt::WindowStaysOnTopHint;
        if (!highestLevelServiceAvailable) {
            // Without the window-level service only leaving the window manager out keeps it on top.
            flags |= Qt::X11BypassWindowManagerHint;
        }
        break;
    }
    return flags;
}

// ---- the top-level widget ----------------------------------------------------------------------------------

class HostWindowWidget : public QWidget {
public:
    explicit HostWindowWidget(HostWindow& owner) : owner_(owner) {}

    bool hasDrawnTitleBar() const {
        const auto& o = owner_.options_;
        return o.style.titled && (o.titlebarAppearsTransparent || o.style.fullSizeContentView) &&
               o.level != HostWindowLevel::Highest;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (owner_.titleStrip_) {
            owner_.titleStrip_->setGeometry(0, 0, width(), titleStripStyle().height);
        }
        if (owner_.surface_) {
            owner_.surface_->setGeometry(rect());
            owner_.graph().setWindowSize(QSizeF(size()));
            owner_.graph().update();
        }
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange) {
            owner_.activationChanged(isActiveWindow());
        }
    }
    void closeEvent(QCloseEvent* event) override {
        if (owner_.closeRequested(!owner_.closingInCode_)) {
            event->accept();
        } else {
            event->ignore();
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), owner_.options_.background.resolved(owner_.graph().colorScheme()));
        owner_.didPaint();
    }

private:
    HostWindow& owner_;
};

// Buttons and dragging for a title bar the host draws itself. A press elsewhere on the strip hands the move to
// the window manager (_NET_WM_MOVERESIZE on X11), so the window moves, snaps and stays within the work area as any
// other window does.
class TitleStrip : public QWidget {
public:
    TitleStrip(HostWindow& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        setObjectName(QStringLiteral("titleStrip"));
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
    }

    std::optional<TitleStripButton> buttonAt(QPointF point) const {
        for (const TitleStripButton b : {TitleStripButton::Close, TitleStripButton::Minimize}) {
            if (shown(b) && buttonRect(b).contains(point)) {
                return b;
            }
        }
        return std::nullopt;
    }
    QRectF buttonRect(TitleStripButton which) const {
        const auto& s = titleStripStyle();
        const int index = which == TitleStripButton::Close || !shown(TitleStripButton::Close) ? 0 : 1;
        const double right = width() - s.trailingInset - index * (s.buttonSide + s.buttonSpacing);
        return QRectF(right - s.buttonSide, (s.height - s.buttonSide) / 2.0, s.buttonSide, s.buttonSide);
    }
    bool shown(TitleStripButton which) const {
        const auto& style = owner_.options().style;
        return which == TitleStripButton::Close ? style.closable : style.miniaturizable;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = titleStripStyle();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool active = window()->isActiveWindow();
        for (const TitleStripButton b : {TitleStripButton::Minimize, TitleStripButton::Close}) {
            if (!shown(b)) {
                continue;
            }
            const QRectF r = buttonRect(b);
            if (hovered_ == b) {
                p.setPen(Qt::NoPen);
                p.setBrush(b == TitleStripButton::Close ? s.closeHover : s.hover);
                p.drawRoundedRect(r, 4, 4);
            }
            p.setPen(QPen(active || hovered_ == b ? s.glyph : s.glyphInactive, s.glyphWidth, Qt::SolidLine, Qt::RoundCap));
            const QPointF c = r.center();
            const double h = s.glyphHalf;
            if (b == TitleStripButton::Close) {
                p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
                p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
            } else {
                p.drawLine(c + QPointF(-h, 0), c + QPointF(h, 0));
            }
        }
        if (owner_.options().titleVisible && !window()->windowTitle().isEmpty()) {
            p.setPen(s.title);
            p.drawText(rect(), Qt::AlignCenter, window()->windowTitle());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const auto over = buttonAt(event->position());
        if (over != hovered_) {
            hovered_ = over;
            update();
        }
    }
    void leaveEvent(QEvent*) override {
        if (hovered_) {
            hovered_.reset();
            update();
        }
    }
    // A window closed or minimised by its button goes with the pointer over that button and gets no leave: shown
    // again, its buttons light up only where the pointer is now.
    void hideEvent(QHideEvent*) override {
        hovered_.reset();
        pressed_.reset();
    }
    void showEvent(QShowEvent*) override { hovered_ = buttonAt(mapFromGlobal(QCursor::pos())); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        if (const auto b = buttonAt(event->position())) {
            pressed_ = b;
            return;
        }
        if (window()->windowHandle()) {
            window()->windowHandle()->startSystemMove();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A button acts on release over it, so a press that slides off does nothing.
        const auto pressed = std::exchange(pressed_, std::nullopt);
        if (!pressed || buttonAt(event->position()) != pressed) {
            return;
        }
        if (*pressed == TitleStripButton::Close) {
            owner_.performClose();
        } else {
            window()->showMinimized();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (!buttonAt(event->position()) && owner_.options().style.resizable) {
            window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
        }
    }

private:
    HostWindow& owner_;
    std::optional<TitleStripButton> hovered_;
    std::optional<TitleStripButton> pressed_;
};

// ---- presentations -----------------------------------------------------------------------------------------

struct HostWindow::Presented {
    uint64_t key = 0;
    LayerKind kind = LayerKind::Sheet;
    QPointer<QWidget> window;
    GraphSurface* surface = nullptr;
    bool answered = false;  // an alert, menu or file dialog already answered through the graph
    size_t order = 0;       // where its layer stands among the graph's, bottom to top
};

HostWindow::HostWindow(std::function<View()> root, WindowOptions options, EnvironmentValues environment)
    : options_(std::move(options)), host_(std::make_shared<GraphHost>(std::move(root), std::move(environment))) {
    // A minimise button the desktop ignores would be a control that does nothing.
    options_.style.miniaturizable = options_.style.miniaturizable && minimizeHonoured();
    widget_ = std::make_unique<HostWindowWidget>(*this);
    widget_->setObjectName(options_.identifier);
    widget_->setProperty("plumloftWindowIdentifier", options_.identifier);
    widget_->setWindowTitle(options_.title);
    surface_ = new GraphSurface(host_, std::nullopt, widget_.get());
    // The surface covers the whole window: it paints the window's background itself, under its views only, and the
    // window under it is not painted; it says when the window has been.
    QObject::connect(surface_, &GraphSurface::painted, widget_.get(), [this] { didPaint(); });
    if (widget_->hasDrawnTitleBar()) {
        titleStrip_ = new TitleStrip(*this, widget_.get());
        titleStrip_->setGeometry(0, 0, int(options_.contentSize.width()), titleStripStyle().height);
        titleStrip_->raise();
        // The views know the strip covers their top edge.
        graph().setSafeAreaInsets(EdgeInsets{double(titleStripStyle().height), 0, 0, 0});
    }
    applyFlags();
    setContentSize(options_.contentSize);
    if (options_.minSize) {
        widget_->setMinimumSize(options_.minSize->toSize());
    }
    graph().setWindowSize(options_.contentSize);
    updated_ = host_->didUpdate.connect([this] {
        if (graph().colorScheme() != paintedScheme_) {
            // The window's own background follows its scheme.
            paintedScheme_ = graph().colorScheme();
            updateBackground();
            widget_->update();
        }
        syncPresentations();
        syncTooltip();
    });
    graph().update();
    updateBackground();
}

void HostWindow::updateBackground() {
    const QColor background = options_.background.resolved(graph().colorScheme());
    surface_->setBackground(background.alpha() == 255 ? std::optional<QColor>(background) : std::nullopt);
}

HostWindow::~HostWindow() {
    updated_ = Subscription();
    delegate_ = nullptr;
    // Deleting a window may run code of ours (a menu hides as it goes): it finds no presentations meanwhile.
    const auto presented = std::exchange(presented_, {});
    for (auto& p : presented) {
        if (p->window) {
            if (auto* w = dynamic_cast<PresentationWindow*>(p->window.data())) {
                w->closingInCode = true;
            }
            p->window->disconnect();
            delete p->window.data();
        }
    }
    surface_ = nullptr;
    widget_.reset();
}

QWidget* HostWindow::widget() const {
    return widget_.get();
}

void HostWindow::applyFlags() {
    const bool wasVisible = widget_->isVisible();
    const Qt::WindowFlags flags =
        windowFlagsFor(options_.style, options_.titlebarAppearsTransparent, options_.level, highestLevelService() != nullptr);
    QWindow* native = widget_->windowHandle();
    if (native && !((flags ^ widget_->windowFlags()) & Qt::X11BypassWindowManagerHint)) {
        // Changed in place. New flags on a widget make Qt replace its native window, which the window manager takes
        // for one window closing and another opening: the focus stays with the window that went, and what is
        // shown over it (a sheet, an alert) is left over nothing and falls behind the new window.
        widget_->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        widget_->setWindowFlags(flags);
    }
    if (wasVisible) {
        showWithLevel(false);
    }
}

void HostWindow::setTitle(const QString& title) {
    options_.title = title;
    widget_->setWindowTitle(title);
}

void HostWindow::setLevel(HostWindowLevel level) {
    if (level == options_.level) {
        return;
    }
    const bool serviceAvailable = highestLevelService() != nullptr;
    const Qt::WindowFlags before =
        windowFlagsFor(options_.style, options_.titlebarAppearsTransparent, options_.level, serviceAvailable);
    const Qt::WindowFlags after = windowFlagsFor(options_.style, options_.titlebarAppearsTransparent, level, serviceAvailable);
    options_.level = level;
    // A shown window that only moves between the normal and the floating level keeps its native window, and with it
    // its place, its focus and its pixels: Qt tells the window manager. Setting the widget's flags would instead
    // replace the native window with one shown without the focus.
    if (widget_->isVisible() && widget_->windowHandle() && (before ^ after) == Qt::WindowStaysOnTopHint) {
        const Qt::WindowFlags flags = (widget_->windowFlags() & ~Qt::WindowStaysOnTopHint) | (after & Qt::WindowStaysOnTopHint);
        widget_->overrideWindowFlags(flags);
        widget_->windowHandle()->setFlags(flags);
        return;
    }
    applyFlags();
}

void HostWindow::setContentSize(QSizeF size) {
    options_.contentSize = size;
    if (!options_.style.resizable) {
        widget_->setFixedSize(size.toSize());
    } else {
        widget_->resize(size.toSize());
    }
}

void HostWindow::center() {
    QScreen* screen = screenUnderPointer();
    if (!screen) {
        return;  // no display: the window keeps its place and still exists
    }
    const QSize minimum = widget_->minimumSize();
    const WindowPlacement placed = placeCentred(widget_->size(), minimum, screen->availableGeometry());
    if (placed.frame.size() != widget_->size()) {
        // A window designed for a larger screen (or opened at a high scale) is shrunk to fit the one it opens on.
        if (!options_.style.resizable) {
            widget_->setFixedSize(placed.frame.size());
        } else {
            widget_->setMinimumSize(placed.minimum);
            widget_->resize(placed.frame.size());
        }
        if (titleStrip_) {
            titleStrip_->setGeometry(0, 0, placed.frame.width(), titleStripStyle().height);
        }
        graph().setWindowSize(QSizeF(placed.frame.size()));
    }
    widget_->move(placed.frame.topLeft());
}

void HostWindow::setTopLeft(QPoint position) {
    widget_->move(position);
}

void HostWindow::showWithLevel(bool activate) {
    if (options_.level == HostWindowLevel::Highest) {
        if (WindowLevel* service = highestLevelService()) {
            widget_->winId();
            service->showAtHighestLevel(widget_->windowHandle());
            return;
        }
        if (QScreen* screen = screenUnderPointer()) {
            widget_->setGeometry(screen->geometry());
        }
        widget_->show();
        widget_->raise();
        widget_->activateWindow();
        return;
    }
    if (!activate) {
        widget_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    }
    widget_->show();
    widget_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    widget_->raise();
    keepPresentationsAbove();
    if (activate) {
        widget_->activateWindow();
    }
    if (options_.level == HostWindowLevel::Status) {
        setOnAllWorkspaces(widget_->windowHandle(), true);
    }
}

void HostWindow::whenPainted(std::function<void()> painted) {
    if (!painted) {
        return;
    }
    if (painted_) {
        QTimer::singleShot(0, widget_.get(), std::move(painted));
        return;
    }
    whenPainted_.push_back(std::move(painted));
}

void HostWindow::didPaint() {
    if (painted_) {
        return;
    }
    painted_ = true;
    // The window and its views are painted in one pass and flushed to the display after it: the next turn.
    for (auto& painted : std::exchange(whenPainted_, {})) {
        QTimer::singleShot(0, widget_.get(), std::move(painted));
    }
}

void HostWindow::keepPresentationsAbove() {
    // Qt's X11 backend replaces a window's native window when it is shown after its stay-on-top hint changed (the
    // main window's level changes with the application's activation); what it shows over the old one would stay
    // over a window that is gone, under the new one and, when modal, blocking it unseen.
    for (const auto& p : presented_) {
        QWidget* w = p->window;
        if (w && w->isWindow() && w->isVisible() && w->parentWidget() == widget_.get()) {
            keepTransientFor(w->windowHandle(), widget_->windowHandle());
            w->raise();
        }
    }
}

void HostWindow::makeKeyAndOrderFront() {
    showWithLevel(true);
}

void HostWindow::orderFront() {
    showWithLevel(false);
}

void HostWindow::orderOut() {
    widget_->hide();
}

void HostWindow::close() {
    if (!widget_->isVisible()) {
        return;
    }
    closingInCode_ = true;
    widget_->close();
    closingInCode_ = false;
}

void HostWindow::performClose() {
    widget_->close();
}

bool HostWindow::closeRequested(bool byUser) {
    if (byUser && delegate_ && !delegate_->windowShouldClose(*this)) {
        return false;
    }
    if (delegate_) {
        delegate_->windowWillClose(*this);
    }
    return true;
}

bool HostWindow::isVisible() const {
    return widget_->isVisible();
}

bool HostWindow::isKeyWindow() const {
    return widget_->isActiveWindow();
}

void HostWindow::setHighestLevelService(WindowLevel* service) {
    highestLevelService() = service;
}

void HostWindow::setMinimizeHonoured(bool honoured) {
    minimizeHonoured() = honoured;
}

void HostWindow::handFocusToTopModal(QWidget* active) {
    const Presented* top = nullptr;
    for (const auto& p : presented_) {
        const bool modal = p->kind == LayerKind::Sheet || p->kind == LayerKind::Alert || p->kind == LayerKind::ConfirmationDialog;
        if (modal && p->window && p->window->isVisible() && (!top || p->order >= top->order)) {
            top = p.get();
        }
    }
    if (top && top->window != active && !top->window->isActiveWindow()) {
        top->window->activateWindow();
    }
}

void HostWindow::activationChanged(bool active) {
    if (active) {
        // A window under a sheet or an alert takes no input: the focus a window manager gives it (a click on it)
        // goes on to what stands over it.
        handFocusToTopModal(widget_.get());
    }
    if (active == wasKey_) {
        return;
    }
    wasKey_ = active;
    if (delegate_) {
        if (active) {
            delegate_->windowDidBecomeKey(*this);
        } else {
            delegate_->windowDidResignKey(*this);
        }
    }
}

QRect HostWindow::titleBarButtonRect(TitleStripButton button) const {
    auto* strip = static_cast<TitleStrip*>(titleStrip_);
    if (!strip || !strip->shown(button)) {
        return {};
    }
    return strip->buttonRect(button).toAlignedRect().translated(strip->pos());
}

std::vector<QWidget*> HostWindow::presentationWindows() const {
    std::vector<QWidget*> result;
    for (const auto& p : presented_) {
        if (p->window) {
            result.push_back(p->window);
        }
    }
    return result;
}

QWidget* HostWindow::topWindow() const {
    for (auto it = presented_.rbegin(); it != presented_.rend(); ++it) {
        if ((*it)->window && ((*it)->kind == LayerKind::Sheet)) {
            return (*it)->window;
        }
    }
    return widget_.get();
}

GraphSurface* HostWindow::surfaceShowing(const Element* element) const {
    const Element* root = element;
    while (root && root->parent) {
        root = root->parent;
    }
    for (const auto& p : presented_) {
        if (p->surface && p->surface->layer() && p->surface->layer()->root.get() == root) {
            return p->surface;
        }
    }
    return surface_;
}

QRect HostWindow::globalRect(const QRectF& windowRect, const Element* inside) const {
    GraphSurface* s = surfaceShowing(inside);
    const QPointF local = s->fromWindow(windowRect.topLeft());
    const QPoint whole = local.toPoint();
    const QPointF topLeft = QPointF(mapToScreen(s, whole)) + (local - QPointF(whole));
    return QRectF(topLeft, windowRect.size()).toAlignedRect();
}

void HostWindow::dismissLayer(uint64_t key) {
    for (const auto& l : graph().layers()) {
        if (l->key == key && l->kind != LayerKind::Window) {
            if (l->dismiss) {
                auto dismiss = l->dismiss;
                dismiss();
            }
            graph().update();
            return;
        }
    }
}

void HostWindow::syncPresentations() {
    if (syncing_) {
        // Asked again while presenting (a window shown let the views update): once more when done.
        resyncWanted_ = true;
        return;
    }
    syncing_ = true;
    for (int pass = 0; pass < 4; ++pass) {
        resyncWanted_ = false;
        syncPresentationsOnce();
        if (!resyncWanted_) {
            break;
        }
    }
    syncing_ = false;
}

// Every entry stays in presented_ while the presentations are walked, so that what a new one asks of the others
// (the window it is centred over or belongs to) always finds them: stale entries are taken out and closed first,
// new ones go in as they are made, and the list is put in the layers' order at the end.
void HostWindow::syncPresentationsOnce() {
    struct Wanted {
        uint64_t key;
        LayerKind kind;
    };
    std::vector<Wanted> wanted;
    for (const auto& layer : graph().layers()) {
        if (layer->kind != LayerKind::Window) {
            wanted.push_back({layer->key, layer->kind});
        }
    }
    auto isWanted = [&](const Presented& p) {
        return p.window &&
               std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.key == p.key && w.kind == p.kind; });
    };
    // What the views no longer present closes.
    std::vector<std::shared_ptr<Presented>> stale;
    for (auto it = presented_.begin(); it != presented_.end();) {
        if (isWanted(**it)) {
            ++it;
        } else {
            stale.push_back(std::move(*it));
            it = presented_.erase(it);
        }
    }
    for (const auto& p : stale) {
        if (QWidget* w = p->window) {
            p->answered = true;
            w->disconnect(w, nullptr, nullptr, nullptr);
            if (auto* pw = dynamic_cast<PresentationWindow*>(w)) {
                pw->closingInCode = true;
            }
            w->hide();
            w->deleteLater();
        }
    }
    QWidget* over = widget_.get();
    for (size_t i = 0; i < wanted.size(); ++i) {
        // Looked up afresh each time: showing a window may have let the views update.
        const Layer* layer = nullptr;
        for (const auto& l : graph().layers()) {
            if (l->key == wanted[i].key && l->kind == wanted[i].kind) {
                layer = l.get();
                break;
            }
        }
        if (!layer) {
            resyncWanted_ = true;
            continue;
        }
        Presented* entry = nullptr;
        for (const auto& p : presented_) {
            if (p->key == layer->key && p->kind == layer->kind && p->window) {
                entry = p.get();
                break;
            }
        }
        if (!entry) {
            entry = &present(*layer, over);
        } else if (layer->kind == LayerKind::Sheet) {
            // A sheet follows the size its content takes.
            const QSize size = layer->frame.size().toSize().expandedTo(QSize(1, 1));
            if (entry->surface->size() != size) {
                placeSheetContent(entry->window, entry->surface, size);
                centreOver(entry->window, over);
            }
        } else if (layer->kind == LayerKind::Popover) {
            auto* frame = static_cast<PopoverFrame*>(entry->window.data());
            const QSize size = layer->frame.size().toSize();
            if (frame->content() && frame->content()->size() != size) {
                frame->present(globalRect(layer->anchor, layer->presenter.lock().get()), layer->arrowEdge, size);
            }
        }
        entry->order = i;
        if (entry->kind == LayerKind::Sheet && entry->window) {
            over = entry->window;
        }
    }
    std::stable_sort(presented_.begin(), presented_.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
}

HostWindow::Presented& HostWindow::present(const Layer& layer, QWidget* over) {
    auto entry = std::make_shared<Presented>();
    entry->key = layer.key;
    entry->kind = layer.kind;
    const uint64_t key = layer.key;
    // The window's callbacks may come after the entry went (a menu's chosen item arrives after it hid).
    const std::weak_ptr<Presented> weak = entry;
    switch (layer.kind) {
    case LayerKind::Sheet: {
        // Attached to the window it is shown over (transient for it) and drawn only by its views, which carry its
        // title and close button: a frame of the window manager would add a second title bar and close button.
        auto* sheet = new PresentationWindow(over, Qt::Dialog | Qt::FramelessWindowHint, [this, key] { dismissLayer(key); });
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setObjectName(QStringLiteral("sheet"));
        sheet->setWindowTitle(options_.title);
        sheet->setAutoFillBackground(true);
        QPalette palette = paletteFor(layer.colorScheme);
        palette.setColor(QPalette::Window, options_.background.resolved(layer.colorScheme));
        sheet->setPalette(palette);
        sheet->rim = sheetStyle().rim.resolved(layer.colorScheme);
        auto* surface = new GraphSurface(host_, key, sheet);
        const QSize size = layer.frame.size().toSize().expandedTo(QSize(1, 1));
        placeSheetContent(sheet, surface, size);
        centreOver(sheet, over);
        sheet->show();
        // The frame is known once shown: centre again by the client areas.
        centreOver(sheet, over);
        sheet->raise();
        sheet->activateWindow();
        sheet->activateOnceShown();
        sheet->activated = [this, sheet] { handFocusToTopModal(sheet); };
        entry->window = sheet;
        entry->surface = surface;
        break;
    }
    case LayerKind::Popover: {
        auto* frame = new PopoverFrame(widget_.get());
        frame->setObjectName(QStringLiteral("popover"));
        frame->setColorScheme(layer.colorScheme);
        auto* surface = new GraphSurface(host_, key, nullptr);
        frame->setContent(surface);
        entry->window = frame;
        entry->surface = surface;
        QObject::connect(frame, &PopoverFrame::closed, frame, [this, key, weak] {
            if (const auto entry = weak.lock(); entry && !entry->answered) {
                entry->answered = true;
                // Closed by a click elsewhere or Escape: the views are told as by their dismiss.
                QTimer::singleShot(0, widget_.get(), [this, key] { dismissLayer(key); });
            }
        });
        frame->present(globalRect(layer.anchor, layer.presenter.lock().get()), layer.arrowEdge, layer.frame.size().toSize());
        break;
    }
    case LayerKind::Alert:
    case LayerKind::ConfirmationDialog: {
        auto* box = new QMessageBox(topWindow());
        box->setObjectName(layer.kind == LayerKind::Alert ? QStringLiteral("alert") : QStringLiteral("confirmationDialog"));
        box->setWindowModality(Qt::WindowModal);
        box->setWindowTitle(options_.title);
        box->setIcon(layer.kind == LayerKind::Alert ? QMessageBox::Warning : QMessageBox::Question);
        box->setText(layer.kind == LayerKind::Alert || layer.titleVisible ? layer.title : layer.message);
        if (layer.kind == LayerKind::Alert || layer.titleVisible) {
            box->setInformativeText(layer.message);
        }
        styleMessageBox(*box, layer.colorScheme);
        QString cancelTitle;
        // Return presses the first plain button, else Cancel: never a destructive one, so that a stray Return
        // cannot delete or erase anything.
        QPushButton* plain = nullptr;
        QPushButton* cancel = nullptr;
        for (const auto& b : layer.buttons) {
            const auto role = b.role == ButtonRole::Cancel        ? QMessageBox::RejectRole
                              : b.role == ButtonRole::Destructive ? QMessageBox::DestructiveRole
                                                                  : QMessageBox::AcceptRole;
            QPushButton* button = box->addButton(b.title, role);
            button->setEnabled(!b.isDisabled);
            if (b.role == ButtonRole::Cancel) {
                box->setEscapeButton(button);
                cancelTitle = b.title;
                cancel = button;
            } else if (b.role != ButtonRole::Destructive && !plain && !b.isDisabled) {
                plain = button;
            }
        }
        if (QPushButton* preferred = plain ? plain : cancel) {
            box->setDefaultButton(preferred);
        }
        if (layer.buttons.empty()) {
            box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        }
        QObject::connect(box, &QMessageBox::finished, box, [this, box, weak, cancelTitle] {
            const auto entry = weak.lock();
            if (!entry || entry->answered) {
                return;
            }
            entry->answered = true;
            QString title = box->clickedButton() ? box->clickedButton()->text() : cancelTitle;
            // Qt may add an accelerator ampersand to button texts.
            title.remove(QLatin1Char('&'));
            QTimer::singleShot(0, widget_.get(), [this, title] {
                if (!graph().respondToAlert(title)) {
                    // No such button (the box's own OK of a button-less alert): close it.
                    dismissTopAlert();
                }
            });
        });
        entry->window = box;
        box->open();
        break;
    }
    case LayerKind::Menu: {
        auto* menu = new QMenu(widget_.get());
        menu->setObjectName(QStringLiteral("menu"));
        menu->setPalette(paletteFor(layer.colorScheme));
        fillMenu(*menu, layer.items, [this, weak](const MenuItemPath& path, const MenuItem&) {
            if (const auto entry = weak.lock()) {
                entry->answered = true;
            }
            QTimer::singleShot(0, widget_.get(), [this, path] { graph().chooseMenuItemAt(path); });
        });
        QObject::connect(menu, &QMenu::aboutToHide, menu, [this, weak] {
            // The chosen item's signal comes after the menu hid: wait for it before calling it cancelled.
            QTimer::singleShot(0, widget_.get(), [this, weak] {
                const auto entry = weak.lock();
                if (entry && !entry->answered) {
                    entry->answered = true;
                    graph().closeMenu();
                }
            });
        });
        entry->window = menu;
        const QRect anchor = globalRect(layer.anchor, layer.presenter.lock().get());
        const QScreen* screen = QGuiApplication::screenAt(anchor.center());
        screen = screen ? screen : QGuiApplication::primaryScreen();
        menu->ensurePolished();
        menu->popup(screen ? menuPopupPosition(anchor, menu->sizeHint(), screen->availableGeometry(), layer.arrowEdge)
                           : anchor.bottomLeft() + QPoint(0, 4));
        break;
    }
    case LayerKind::FileImporter: {
        auto* dialog = new QFileDialog(topWindow());
        dialog->setObjectName(QStringLiteral("fileImporter"));
        dialog->setPalette(paletteFor(layer.colorScheme));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setFileMode(layer.fileRequest.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog->setNameFilters(fileDialogFilters(layer.fileRequest.allowedTypes));
        if (!layer.fileRequest.title.isEmpty()) {
            dialog->setWindowTitle(layer.fileRequest.title);
        }
        QObject::connect(dialog, &QFileDialog::finished, dialog, [this, dialog, weak](int result) {
            const auto entry = weak.lock();
            if (!entry || entry->answered) {
                return;
            }
            entry->answered = true;
            std::optional<std::vector<QUrl>> urls;
            if (result == QDialog::Accepted) {
                urls.emplace();
                for (const QUrl& u : dialog->selectedUrls()) {
                    urls->push_back(u);
                }
            }
            QTimer::singleShot(0, widget_.get(), [this, urls] { graph().completeFileImporter(urls); });
        });
        entry->window = dialog;
        dialog->open();
        break;
    }
    case LayerKind::Window:
        break;
    }
    presented_.push_back(entry);
    return *entry;
}

void HostWindow::dismissTopAlert() {
    for (auto it = graph().layers().rbegin(); it != graph().layers().rend(); ++it) {
        if (((*it)->kind == LayerKind::Alert || (*it)->kind == LayerKind::ConfirmationDialog) && (*it)->dismiss) {
            auto dismiss = (*it)->dismiss;
            dismiss();
            graph().update();
            return;
        }
    }
}

void HostWindow::syncTooltip() {
    auto tip = graph().tooltip();
    const bool same =
        tip.has_value() == tooltip_.has_value() && (!tip || (tip->text == tooltip_->text && tip->anchor == tooltip_->anchor));
    if (same) {
        return;
    }
    tooltip_ = tip;
    if (!tip) {
        QToolTip::hideText();
        return;
    }
    Element* hovered = graph().hitTest(tip->anchor.center());
    const QRect anchor = globalRect(tip->anchor, hovered);
    QToolTip::showText(anchor.bottomLeft() + QPoint(0, 4), tip->text, surfaceShowing(hovered));
}

QStringList fileDialogFilters(const QStringList& allowedTypes) {
    // The platform's type names stand for sets of file patterns.
    static const std::map<QString, QString> kTypes{
        {QStringLiteral("public.image"), QStringLiteral("*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg *.tiff *.heic")},
        {QStringLiteral("public.png"), QStringLiteral("*.png")},
        {QStringLiteral("public.jpeg"), QStringLiteral("*.jpg *.jpeg")},
        {QStringLiteral("public.json"), QStringLiteral("*.json")},
        {QStringLiteral("public.plain-text"), QStringLiteral("*.txt")},
        {QStringLiteral("public.text"), QStringLiteral("*.txt *.csv *.json *.md")},
        {QStringLiteral("public.comma-separated-values-text"), QStringLiteral("*.csv")},
        {QStringLiteral("com.apple.application-bundle"), QStringLiteral("*.desktop")},
        {QStringLiteral("public.application"), QStringLiteral("*.desktop")},
    };
    QStringList patterns;
    QStringList named;
    bool any = allowedTypes.isEmpty();
    for (const QString& type : allowedTypes) {
        if (type.contains(QLatin1Char('(')) && type.endsWith(QLatin1Char(')'))) {
            named << type;
        } else if (auto it = kTypes.find(type); it != kTypes.end()) {
            patterns << it->second;
        } else if (type.contains(QLatin1Char('*'))) {
            patterns << type;
        } else if (!type.contains(QLatin1Char('.')) && !type.isEmpty()) {
            patterns << QStringLiteral("*.") + type;  // a bare extension
        } else {
            any = true;  // "public.item", "public.data", "public.file-url": anything
        }
    }
    QStringList filters;
    if (!patterns.isEmpty()) {
        filters << QStringLiteral("Supported files (%1)").arg(patterns.join(QLatin1Char(' ')));
    }
    filters << named;
    if (any || filters.isEmpty()) {
        filters << QStringLiteral("All files (*)");
    }
    return filters;
}

}  // namespace plumloft::viewkit::qt
