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

// The tray popover on the desktop: the popover window hangs under the tray icon (or its stand-in window) and
// closes on a click anywhere else; the tray item's plain click toggles it. Main thread.
class TrayPopover final : public MenuBarPopover, public MenuBarPopoverPresenter {
public:
    explicit TrayPopover(viewkit::qt::StatusItem& item);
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

private:
    viewkit::qt::StatusItem& item_;
    std::unique_ptr<viewkit::qt::PopoverWindow> window_;
    SystemMenuBarPopover* controller_ = nullptr;
};

}  // namespace plumloft
