#include "viewkit/qt/popover_window.h"

#include <QTimer>

#include "viewkit/qt/graph_surface.h"

namespace plumloft::viewkit::qt {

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
    frame_->setContent(surface_);
    frame_->setColorScheme(host_->graph().colorScheme());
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
    frame_->present(anchor_, edge_, size.toSize().expandedTo(QSize(1, 1)));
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
