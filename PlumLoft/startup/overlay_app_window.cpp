#include "PlumLoft/startup/overlay_app_window.h"

#include "PlumLoft/ui-kit/app_accent.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/views.h"

namespace plumloft {

OverlayAppWindow::OverlayAppWindow(WaylandConnection& connection, QString identifier, std::function<viewkit::View()> root,
                                   viewkit::Color background, std::function<void()> onClose,
                                   viewkit::EnvironmentValues environment)
    : identifier_(std::move(identifier)),
      surface_(connection, QStringLiteral("plumloft-pause"), WaylandLayerPlacement(), std::move(root),
               withAppAccent(std::move(environment)), background),
      onClose_(std::move(onClose)) {
    subscriptions_.push_back(surface_.firstShown.connect([this] {
        painted_ = true;
        shown();
    }));
    subscriptions_.push_back(surface_.overlay().lost.connect([this] {
        log(LogCategory::APP, QStringLiteral("Block window %1 closed: the compositor took its overlay away").arg(identifier_));
        RunLoop::main().post(liveness_.guard([this] { close(); }));
    }));
    surface_.graph().update();
}

OverlayAppWindow::~OverlayAppWindow() {
    subscriptions_.clear();
}

QString OverlayAppWindow::description() const {
    return QStringLiteral("<overlay \"%1\">").arg(identifier_);
}

void OverlayAppWindow::makeKeyAndOrderFront() {
    surface_.overlay().show();
}

void OverlayAppWindow::whenShown(std::function<void()> shown) {
    if (painted_) {
        RunLoop::main().post(std::move(shown));
        return;
    }
    whenShown_.push_back(std::move(shown));
}

void OverlayAppWindow::close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    surface_.overlay().hide();
    if (onClose_) {
        onClose_();
    }
    if (observer_) {
        // The observer may drop the last reference to this window: it runs last.
        const std::function<void()> observer = observer_;
        observer();
        return;
    }
    closing_ = false;
}

void OverlayAppWindow::shown() {
    log(LogCategory::APP, QStringLiteral("Block window %1 shown on the overlay layer").arg(identifier_));
    for (auto& callback : std::exchange(whenShown_, {})) {
        callback();
    }
}

}  // namespace plumloft
