#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/signal.h"
#include "platform/workspace/window_level_wayland.h"
#include "viewkit/events.h"
#include "viewkit/qt/graph_host.h"
#include "viewkit/style.h"

namespace plumloft {

// A view tree on a layer surface of the compositor: the views laid out at the size the compositor gives the main
// surface, drawn into its pictures over `background` (the other outputs of an overlay on every output get the
// background alone), and driven by what the surface hands on: pointer motion and leaving for hover, presses and
// releases, the wheel, and keys as the views name them. The pause window and the tray's popover on Wayland are
// built on it. Main thread.
// The rounded outline of a surface that stands over other windows (a popover), corners left clear.
struct LayerViewRim {
    double radius = 0;
    viewkit::Color border;
};

class LayerViewSurface {
public:
    LayerViewSurface(WaylandConnection& connection, QString nameSpace, WaylandLayerPlacement placement,
                     std::function<viewkit::View()> root, viewkit::EnvironmentValues environment, viewkit::Color background,
                     std::optional<LayerViewRim> rim = std::nullopt);
    ~LayerViewSurface();
    LayerViewSurface(const LayerViewSurface&) = delete;
    LayerViewSurface& operator=(const LayerViewSurface&) = delete;

    WaylandOverlay& overlay() { return overlay_; }
    const WaylandOverlay& overlay() const { return overlay_; }
    viewkit::qt::GraphHost& host() { return host_; }
    viewkit::ViewGraph& graph() { return host_.graph(); }

    // A key from the surface as the views take it: the Ctrl key is their command modifier and Super their
    // control, as in the Qt host. Absent for keys the views have no name for and that type nothing.
    static std::optional<viewkit::KeyPress> keyPressFor(const OverlayKey& key);

    // The main surface showed the views for the first time.
    Signal<> firstShown;
    // A key none of the views took.
    Signal<viewkit::KeyPress> keyNotTaken;

private:
    void paint(QImage& picture, bool main);

    viewkit::qt::GraphHost host_;
    WaylandOverlay overlay_;
    viewkit::Color background_;
    std::optional<LayerViewRim> rim_;
    bool painted_ = false;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
