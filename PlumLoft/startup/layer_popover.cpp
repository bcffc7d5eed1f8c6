#include "PlumLoft/startup/layer_popover.h"

#include <cmath>

#include "PlumLoft/startup/layer_view_surface.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/window_level_wayland.h"
#include "viewkit/qt/popover_frame.h"

namespace plumloft {

LayerPopover::LayerPopover(WaylandConnection& connection, QString appId)
    : connection_(connection), appId_(std::move(appId)), activation_(connection) {}

LayerPopover::~LayerPopover() {
    subscriptions_.clear();
    elsewhere_.reset();
    surface_.reset();
}

bool LayerPopover::isOfferedBy(const WaylandConnection& connection) {
    return WaylandOverlay::isOfferedBy(connection);
}

bool LayerPopover::isShown() const {
    return surface_ && surface_->overlay().isShown();
}

void LayerPopover::show(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment, double width,
                        int marginTop) {
    if (isShown()) {
        close();
    }
    width_ = width;
    // A new opening: a token of an earlier close is stale.
    token_.reset();

    WaylandLayerPlacement elsewhere;
    elsewhere.overlayLayer = false;
    elsewhere.keyboard = LayerKeyboard::none;
    elsewhere_ = std::make_unique<WaylandOverlay>(connection_, QStringLiteral("plumloft-popover-elsewhere"), elsewhere);
    // Its pictures stay clear: the surface is seen through, and only takes the click.
    elsewhere_->setPaint([](QImage&, bool) {});

    // On the overlay layer, above the top layer's clear surface: compositors stack two surfaces of one layer in
    // different orders (sway puts the later beneath, KWin on top), and the popover must take its own clicks.
    WaylandLayerPlacement placement;
    placement.overlayLayer = true;
    placement.everyOutput = false;
    placement.bottom = placement.left = false;
    placement.marginTop = marginTop;
    placement.marginRight = kMarginRight;
    placement.keyboard = LayerKeyboard::onDemand;
    placement.exclusiveZone = 0;
    // The X11 popover's outline, without its arrow: nothing here points at the item.
    const viewkit::qt::PopoverChrome chrome;
    surface_ = std::make_unique<LayerViewSurface>(connection_, QStringLiteral("plumloft-popover"), placement, std::move(root),
                                                  std::move(environment), DSColor::bgPrimary(),
                                                  LayerViewRim{chrome.radius, chrome.border});

    subscriptions_.clear();
    const auto closeLater = [this] { RunLoop::main().post(liveness_.guard([this] { close(); })); };
    subscriptions_.push_back(elsewhere_->pointerButton.connect([closeLater](QPointF, bool down) {
        if (down) {
            closeLater();
        }
    }));
    subscriptions_.push_back(elsewhere_->secondaryPressed.connect([closeLater](QPointF) { closeLater(); }));
    subscriptions_.push_back(surface_->keyNotTaken.connect([this, closeLater](const viewkit::KeyPress& press) {
        if (press.key == viewkit::Key::Escape) {
            closeLater();
            return;
        }
        // A menu to the keyboard, as the X11 popover is: an arrow with no row focused yet enters the rows at
        // the first (down) or last (up).
        viewkit::ViewGraph& graph = surface_->graph();
        if ((press.key == viewkit::Key::Down || press.key == viewkit::Key::Up) && !press.modifiers && !graph.focusedElement()) {
            graph.moveFocus(press.key == viewkit::Key::Down);
            graph.update();
        }
    }));
    subscriptions_.push_back(surface_->overlay().keyboardLeft.connect(closeLater));
    subscriptions_.push_back(surface_->overlay().lost.connect(closeLater));
    // Content that grows or shrinks while shown resizes the popover.
    subscriptions_.push_back(surface_->host().didUpdate.connect([this] {
        if (isShown()) {
            RunLoop::main().post(liveness_.guard([this] { fit(); }));
        }
    }));
    fit();
    surface_->overlay().show();
    elsewhere_->show();
    log(LogCategory::APP, QStringLiteral("Popover shown on the layer shell"));
}

void LayerPopover::fit() {
    if (!surface_) {
        return;
    }
    viewkit::ViewGraph& graph = surface_->graph();
    const QSizeF ideal = graph.fittingSize(viewkit::ProposedSize{width_, std::nullopt});
    const QSize size(int(std::ceil(width_)), std::max(1, int(std::ceil(ideal.height()))));
    if (graph.windowSize().toSize() != size) {
        graph.setWindowSize(QSizeF(size));
        graph.update();
    }
    surface_->overlay().resize(size);
}

void LayerPopover::close() {
    if (closing_ || !surface_) {
        return;
    }
    closing_ = true;
    if (const std::optional<WaylandInputSerial> input = surface_->overlay().lastInput()) {
        // Asked for now, while the surface the press was on still exists.
        tokenPending_ = true;
        activation_.requestToken(*input, appId_, [this](const QString& token) {
            tokenPending_ = false;
            std::vector<std::function<void(QString)>> waiters = std::exchange(tokenWaiters_, {});
            if (waiters.empty()) {
                token_ = token;
                return;
            }
            // A token is good for one activation: the first who asked gets it.
            waiters.front()(token);
            for (size_t i = 1; i < waiters.size(); ++i) {
                waiters[i](QString());
            }
        });
    }
    subscriptions_.clear();
    surface_->overlay().hide();
    elsewhere_.reset();
    // The views go after the events that closed them are done with them.
    RunLoop::main().post([gone = std::shared_ptr<LayerViewSurface>(surface_.release())] {});
    closing_ = false;
    log(LogCategory::APP, QStringLiteral("Popover closed"));
    if (didClose_) {
        didClose_();
    }
}

void LayerPopover::takeActivationToken(std::function<void(QString)> then) {
    if (tokenPending_) {
        tokenWaiters_.push_back(std::move(then));
        return;
    }
    const QString token = token_.value_or(QString());
    token_.reset();
    RunLoop::main().post(liveness_.guard([then = std::move(then), token] { then(token); }));
}

}  // namespace plumloft
