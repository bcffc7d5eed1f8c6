#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/layer_view_surface.h"
#include "platform/foundation/signal.h"

namespace plumloft {

// A block window on a Wayland compositor's overlay layer: the same views as the Qt block window, laid out at the
// size of the output the compositor gives, drawn into the overlay's pictures, and driven by the pointer and keys
// the overlay hands on. It covers every output and holds the keyboard while shown. Should the compositor take the
// overlay away for good (the layer shell withdrawn, the compositor gone), the window closes as code would close
// it, so the pause it shows ends with it instead of lingering where it cannot be seen or ended.
class OverlayAppWindow final : public AppWindow {
public:
    OverlayAppWindow(WaylandConnection& connection, QString identifier, std::function<viewkit::View()> root,
                     viewkit::Color background, std::function<void()> onClose, viewkit::EnvironmentValues environment = {});
    ~OverlayAppWindow() override;
    OverlayAppWindow(const OverlayAppWindow&) = delete;
    OverlayAppWindow& operator=(const OverlayAppWindow&) = delete;

    QString identifier() const override { return identifier_; }
    QString description() const override;
    void close() override;
    bool isVisible() const override { return surface_.overlay().isShown(); }
    bool isKeyWindow() const override { return surface_.overlay().isShown() && surface_.overlay().hasKeyboardFocus(); }
    bool hasAttachedSheet() const override { return false; }
    // Nothing stands above the overlay layer: every level is the highest.
    void setLevel(AppWindowLevel) override {}
    void makeKeyAndOrderFront() override;
    void whenShown(std::function<void()> shown) override;
    void setCloseObserver(std::function<void()> observer) override { observer_ = std::move(observer); }

    WaylandOverlay& overlay() { return surface_.overlay(); }
    viewkit::ViewGraph& graph() { return surface_.graph(); }

private:
    void shown();

    QString identifier_;
    LayerViewSurface surface_;
    std::function<void()> onClose_;
    std::function<void()> observer_;
    std::vector<std::function<void()>> whenShown_;
    bool painted_ = false;
    bool closing_ = false;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
