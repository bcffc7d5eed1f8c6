#include "PlumLoft/startup/tray_popover.h"

#include "PlumLoft/ui-kit/app_accent.h"
#include "viewkit/qt/popover_frame.h"
#include "viewkit/qt/popover_window.h"
#include "viewkit/qt/status_item.h"

namespace plumloft {

TrayPopover::TrayPopover(viewkit::qt::StatusItem& item) : item_(item), window_(std::make_unique<viewkit::qt::PopoverWindow>()) {}

TrayPopover::~TrayPopover() = default;

bool TrayPopover::isShown() const {
    return window_->isShown();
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
    item_.presentPopup(
        [&] {
            window_->show(std::move(root), withAppAccent(std::move(environment)), item_.anchorRect(), viewkit::Edge::Bottom,
                          SystemMenuBarPopover::kContentWidth);
        },
        *window_->frame());
}

void TrayPopover::performClose() {
    if (window_->isShown()) {
        window_->performClose();
    }
}

void TrayPopover::setAnchorHighlighted(bool highlighted) {
    item_.setHighlighted(highlighted);
}

void TrayPopover::setDidClose(std::function<void()> didClose) {
    window_->setDidClose(std::move(didClose));
}

}  // namespace plumloft
