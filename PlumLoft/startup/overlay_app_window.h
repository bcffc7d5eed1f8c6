#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/startup/app_window.h"
#include "platform/foundation/signal.h"
#include "platform/workspace/window_level_wayland.h"
#include "viewkit/events.h"
#include "viewkit/qt/graph_host.h"
#include "viewkit/style.h"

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
    bool isVisible() const override { return overlay_.isShown(); }
    bool isKeyWindow() const override { return overlay_.isShown() && overlay_.hasKeyboardFocus(); }
    bool hasAttachedSheet() const override { return false; }
    // Nothing stands above the overlay layer: every level is the highest.
    void setLevel(AppWindowLevel) override {}
    void makeKeyAndOrderFront() override;
    void whenShown(std::function<void()> shown) override;
    void setCloseObserver(std::function<void()> observer) override { observer_ = std::move(observer); }

    WaylandOverlay& overlay() { return overlay_; }
    viewkit::ViewGraph& graph() { return host_.graph(); }

    // A key from the overlay as the views take it: the Ctrl key is their command modifier and Super their
    // control, as in the Qt host. Absent for keys the views have no name for and that type nothing.
    static std::optional<viewkit::KeyPress> keyPressFor(const OverlayKey& key);

private:
    void paint(QImage& picture, bool main);
    void shown();

    QString identifier_;
    viewkit::qt::GraphHost host_;
    WaylandOverlay overlay_;
    viewkit::Color background_;
    std::function<void()> onClose_;
    std::function<void()> observer_;
    std::vector<std::function<void()>> whenShown_;
    bool painted_ = false;
    bool closing_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace plumloft
