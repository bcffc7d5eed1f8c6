#pragma once

#include <functional>
#include <memory>

#include "PlumLoft/settings-window/menu_bar_popover.h"
#include "PlumLoft/startup/menu_bar_item.h"

namespace plumloft {

namespace viewkit::qt {
class PopoverWindow;
class StatusItem;
}  // namespace viewkit::qt

class LayerPopover;
class WaylandConnection;

// The tray popover on the desktop: the popover window hangs under the tray icon (or its stand-in window) and
// closes on a click anywhere else; the tray item's plain click toggles it. On a Wayland compositor with the layer
// shell (`layerShell` given) it lies on the layer shell at the top right instead, where windows cannot place
// themselves. Main thread.
class TrayPopover final : public MenuBarPopover, public MenuBarPopoverPresenter {
public:
    explicit TrayPopover(viewkit::qt::StatusItem& item, WaylandConnection* layerShell = nullptr, QString appId = QString());
    ~TrayPopover() override;
    TrayPopover(const TrayPopover&) = delete;
    TrayPopover& operator=(const TrayPopover&) = delete;

    // The controller the tray item's clicks reach; set once, before the first click.
    void setController(SystemMenuBarPopover* controller) { controller_ = controller; }

    // MenuBarPopover
    bool isShown() const override;
    void close() override;
    void toggle(std::function<void()> installUpdate) override;

    // MenuBarPopoverPresenter
    void show(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment) override;
    void performClose() override;
    void setAnchorHighlighted(bool highlighted) override;
    void setDidClose(std::function<void()> didClose) override;

    // Hands `then` the activation token the last use of the popover gave (the click on "Open PlumLoft"), for the
    // main window to come forward with; an empty one where the desktop needs none or gave none.
    void takeActivationToken(std::function<void(QString)> then);

    LayerPopover* layerPopoverForTesting() const { return layer_.get(); }

private:
    viewkit::qt::StatusItem& item_;
    std::unique_ptr<viewkit::qt::PopoverWindow> window_;
    std::unique_ptr<LayerPopover> layer_;
    SystemMenuBarPopover* controller_ = nullptr;
};

}  // namespace plumloft
