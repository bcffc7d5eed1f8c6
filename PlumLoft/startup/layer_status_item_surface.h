#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/signal.h"
#include "viewkit/qt/status_item.h"

namespace plumloft {

class WaylandConnection;
class WaylandOverlay;

// The status item where no tray exists, on a Wayland compositor with the layer shell: windows cannot place
// themselves there, and an ordinary window would be tiled as half the screen. So the item's picture lies on a
// small surface of the top layer, anchored to the top right corner of the output the user is on, as the X11
// fallback window lies at the top right of the screen; its clicks go back to the item.
class LayerStatusItemSurface final : public viewkit::qt::StatusItemSurface {
public:
    static constexpr int kMarginTop = 4;
    static constexpr int kMarginRight = 8;

    explicit LayerStatusItemSurface(WaylandConnection& connection);
    ~LayerStatusItemSurface() override;

    void show(QWidget& item, std::function<void(viewkit::qt::StatusItemClick)> clicked) override;
    void update(QWidget& item) override;
    void hide() override;
    QRect screenRect() const override;

    WaylandOverlay* surfaceForTesting() const { return surface_.get(); }

private:
    WaylandConnection& connection_;
    std::unique_ptr<WaylandOverlay> surface_;
    QWidget* item_ = nullptr;
    std::function<void(viewkit::qt::StatusItemClick)> clicked_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace plumloft
