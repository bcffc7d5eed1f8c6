#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/signal.h"
#include "platform/wayland/wayland_activation.h"
#include "viewkit/environment.h"
#include "viewkit/view.h"

namespace plumloft {

class LayerViewSurface;
class WaylandConnection;
class WaylandOverlay;

// The tray's popover where no window may place itself (a Wayland compositor with the layer shell), as an ordinary
// window would be tiled as half the screen: its views lie on a surface of the overlay layer anchored to the top right
// corner of the output the user is on, below the panel there, as the X11 popover hangs under the tray icon at the
// top right. It takes the keyboard once the compositor hands it over (on opening or on a click into it) and closes
// as a popover does: on Escape, when the keyboard goes elsewhere, and on a click anywhere else, which a clear
// surface spread over every output on the top layer, beneath it, takes. The content is built afresh at every
// opening and released after every close.
//
// A press on the popover is the user's input that lets the application take the focus: at the close that follows
// it, a token is asked for, for the main window to come forward with (`takeActivationToken`). Main thread.
class LayerPopover {
public:
    static constexpr int kMarginTop = 4;
    static constexpr int kMarginRight = 8;

    // `appId` names the application in its activation tokens.
    LayerPopover(WaylandConnection& connection, QString appId);
    ~LayerPopover();
    LayerPopover(const LayerPopover&) = delete;
    LayerPopover& operator=(const LayerPopover&) = delete;

    static bool isOfferedBy(const WaylandConnection& connection);

    // Builds the content and shows it `width` wide and as high as it needs, `marginTop` below the top edge of
    // what the panels leave free (below the item where the item is a surface of its own there).
    void show(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment, double width,
              int marginTop = kMarginTop);
    // Closes as a click elsewhere would; the close callback runs.
    void close();
    bool isShown() const;
    // Runs after every close, however it came about.
    void setDidClose(std::function<void()> didClose) { didClose_ = std::move(didClose); }

    // Hands `then` the token asked for at the last close that followed a press on the popover, once it came (an
    // empty one when there is none); a token is given once. `then` runs on the main loop, never after this is gone.
    void takeActivationToken(std::function<void(QString)> then);

    LayerViewSurface* surfaceForTesting() const { return surface_.get(); }
    WaylandOverlay* elsewhereForTesting() const { return elsewhere_.get(); }

private:
    void fit();

    WaylandConnection& connection_;
    QString appId_;
    WaylandActivation activation_;
    std::unique_ptr<LayerViewSurface> surface_;
    // Clear, over every output beneath the popover: a click on it is a click elsewhere.
    std::unique_ptr<WaylandOverlay> elsewhere_;
    double width_ = 0;
    std::function<void()> didClose_;
    std::vector<Subscription> subscriptions_;
    bool closing_ = false;
    // The token of the last close: asked for (pending), come (held), or none.
    bool tokenPending_ = false;
    std::optional<QString> token_;
    std::vector<std::function<void(QString)>> tokenWaiters_;
    LivenessToken liveness_;
};

}  // namespace plumloft
