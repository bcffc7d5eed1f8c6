#include "PlumLoft/startup/tray_popover.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "PlumLoft/startup/layer_popover.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/qt/popover_frame.h"
#include "viewkit/qt/popover_window.h"
#include "viewkit/qt/status_item.h"

namespace plumloft {

TrayPopover::TrayPopover(viewkit::qt::StatusItem& item, WaylandConnection* layerShell, QString appId)
    : item_(item), window_(std::make_unique<viewkit::qt::PopoverWindow>()) {
    if (layerShell && LayerPopover::isOfferedBy(*layerShell)) {
        layer_ = std::make_unique<LayerPopover>(*layerShell, std::move(appId));
    }
}

TrayPopover::~TrayPopover() = default;

bool TrayPopover::isShown() const {
    return layer_ ? layer_->isShown() : window_->isShown();
}

void TrayPopover::close() {
    performClose();
}

void TrayPopover::toggle(std::function<void()> installUpdate) {
    if (controller_) {
        controller_->toggle(std::move(installUpdate));
    }
}

void TrayPopover::show(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment) {
    if (layer_) {
        // Under the item where it lies at the top right itself; else below the panel that holds it.
        int marginTop = LayerPopover::kMarginTop;
        if (!item_.usesSystemTray()) {
            const QRect anchor = item_.anchorRect();
            const QScreen* screen = QGuiApplication::primaryScreen();
            marginTop = anchor.bottom() + 1 - (screen ? screen->geometry().top() : 0) + LayerPopover::kMarginTop;
        }
        layer_->show(std::move(root), withAppAccent(std::move(environment)), SystemMenuBarPopover::kContentWidth,
                     std::max(LayerPopover::kMarginTop, marginTop));
        return;
    }
    item_.presentPopup(
        [&] {
            window_->show(std::move(root), withAppAccent(std::move(environment)), item_.anchorRect(), viewkit::Edge::Bottom,
                          SystemMenuBarPopover::kContentWidth);
        },
        *window_->frame());
}

void TrayPopover::performClose() {
    if (layer_) {
        layer_->close();
        return;
    }
    if (window_->isShown()) {
        window_->performClose();
    }
}

void TrayPopover::setAnchorHighlighted(bool highlighted) {
    item_.setHighlighted(highlighted);
}

void TrayPopover::setDidClose(std::function<void()> didClose) {
    if (layer_) {
        layer_->setDidClose(didClose);
    }
    window_->setDidClose(std::move(didClose));
}

void TrayPopover::takeActivationToken(std::function<void(QString)> then) {
    if (layer_) {
        layer_->takeActivationToken(std::move(then));
        return;
    }
    // An X11 window or one that Qt raised from its own input needs no token of ours.
    RunLoop::main().post([then = std::move(then)] { then(QString()); });
}

}  // namespace plumloft
