#pragma once

#include <memory>

#include "PlumLoft/settings-window/menu_bar_popover.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::testing {

// A popover that shows its content in a headless host, so tests can read and tap it; closing releases the host.
// Like the tray's popover, it gives its content the application's accent.
class FakePopoverPresenter final : public MenuBarPopoverPresenter {
public:
    void show(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment) override {
        ++shows;
        host = std::make_unique<viewkit::testing::HeadlessHost>(std::move(root), QSizeF(300, 600),
                                                                withAppAccent(std::move(environment)));
    }
    bool isShown() const override { return host != nullptr; }
    void performClose() override {
        if (!host) {
            return;
        }
        // The content may be running the action that closes it: release it on the next turn, as a window would.
        retired = std::move(host);
        if (didClose) {
            didClose();
        }
    }
    void setAnchorHighlighted(bool highlighted) override { this->highlighted = highlighted; }
    void setDidClose(std::function<void()> callback) override { didClose = std::move(callback); }

    std::unique_ptr<viewkit::testing::HeadlessHost> host;
    std::unique_ptr<viewkit::testing::HeadlessHost> retired;
    std::function<void()> didClose;
    bool highlighted = false;
    int shows = 0;
};

}  // namespace plumloft::testing
