#include "viewkit/qt/popover_window.h"

#include <QKeyEvent>
#include <QTimer>

#include "viewkit/qt/graph_surface.h"

namespace plumloft::viewkit::qt {

namespace {
// A popover opened from the tray is a menu to the keyboard: an arrow key with no row focused yet enters the
// rows at the first (down) or last (up), as any desktop menu does; from there the views move the focus.
class EnterFocusByArrows : public QObject {
public:
    explicit EnterFocusByArrows(std::function<GraphHost*()> host, QObject* parent) : QObject(parent), host_(std::move(host)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down = key->key() == Qt::Key_Down;
        if ((!down && key->key() != Qt::Key_Up) || (key->modifiers() & ~Qt::KeypadModifier)) {
            return false;
        }
        GraphHost* host = host_();
        if (!host || host->graph().focusedElement()) {
            return false;
        }
        host->graph().moveFocus(down);
        host->graph().update();
        return true;
    }

private:
    std::function<GraphHost*()> host_;
};
}  // namespace

PopoverWindow::PopoverWindow(PopoverChrome chrome) : frame_(std::make_unique<PopoverFrame>(nullptr, chrome)) {
    frame_->setObjectName(QStringLiteral("popover"));
    QObject::connect(frame_.get(), &PopoverFrame::closed, frame_.get(), [this] { closed(); });
}

PopoverWindow::~PopoverWindow() {
    QObject::disconnect(frame_.get(), nullptr, nullptr, nullptr);
    updated_ = Subscription();
    frame_->setContent(nullptr);
    frame_.reset();
    host_.reset();
}

void PopoverWindow::show(std::function<View()> root, EnvironmentValues environment, const QRect& anchor, Edge arrowEdge,
                         std::optional<double> width) {
    anchor_ = anchor;
    edge_ = arrowEdge;
    width_ = width;
    updated_ = Subscription();
    frame_->setContent(nullptr);
    host_ = std::make_shared<GraphHost>(std::move(root), std::move(environment));
    surface_ = new GraphSurface(host_, std::nullopt);
    surface_->installEventFilter(new EnterFocusByArrows([this] { return host_.get(); }, surface_));
    frame_->setContent(surface_);
    // Content that grows or shrinks while shown resizes the popover.
    updated_ = host_->didUpdate.connect([this] {
        if (frame_->isVisible() && surface_ && surface_->size() != host_->graph().windowSize().toSize()) {
            QTimer::singleShot(0, frame_.get(), [this] { fit(); });
        }
    });
    fit();
}

void PopoverWindow::fit() {
    if (!host_) {
        return;
    }
    ViewGraph& graph = host_->graph();
    const QSizeF ideal = graph.fittingSize(ProposedSize{width_, std::nullopt});
    const QSizeF size(width_.value_or(std::ceil(ideal.width())), std::ceil(ideal.height()));
    graph.setWindowSize(size);
    graph.update();
    // The content's preferred scheme is known once it was built; the arrow and rim follow it.
    frame_->setColorScheme(graph.colorScheme());
    frame_->present(anchor_, edge_, size.toSize().expandedTo(QSize(1, 1)));
    if (surface_) {
        // Keys go to the content at once, without a click into it first.
        surface_->setFocus(Qt::PopupFocusReason);
    }
}

void PopoverWindow::performClose() {
    if (frame_->isVisible()) {
        frame_->hide();
    }
}

bool PopoverWindow::isShown() const {
    return frame_->isVisible();
}

void PopoverWindow::closed() {
    if (closing_) {
        return;
    }
    closing_ = true;
    // The content goes with the close, after the events that closed it are done with it.
    updated_ = Subscription();
    surface_ = nullptr;
    QTimer::singleShot(0, frame_.get(), [this] {
        if (!frame_->isVisible()) {
            frame_->setContent(nullptr);
            host_.reset();
        }
    });
    closing_ = false;
    if (didClose_) {
        didClose_();
    }
}

}  // namespace plumloft::viewkit::qt
