#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/signal.h"

struct wl_seat;
struct wl_surface;
struct xdg_activation_v1;

namespace plumloft {

class WaylandConnection;

// The last press of a button or key on one of our own surfaces: what a request made on the user's behalf names as
// its cause.
struct WaylandInputSerial {
    wl_seat* seat = nullptr;
    wl_surface* surface = nullptr;
    uint32_t serial = 0;
};

// Activation tokens of the compositor (xdg-activation-v1). A compositor lets a window take the focus from another
// only with a token, which a launcher or panel hands over, or which a client asks for itself with the input that
// the user just gave one of its surfaces; Qt's Wayland windows use a token found in $XDG_ACTIVATION_TOKEN when
// they are next raised. Main thread.
class WaylandActivation {
public:
    explicit WaylandActivation(WaylandConnection& connection);
    ~WaylandActivation();
    WaylandActivation(const WaylandActivation&) = delete;
    WaylandActivation& operator=(const WaylandActivation&) = delete;

    static bool isOfferedBy(const WaylandConnection& connection);

    // Asks for a token caused by `input` for the application `appId`. `done` runs once on the main loop with the
    // token, or with an empty one when the compositor offers no activation or goes away first; never after this
    // object is gone. The request holds no reference to the surface after it is sent: the surface may go at once.
    void requestToken(const WaylandInputSerial& input, const QString& appId, std::function<void(QString)> done);
    // Requests sent and not yet answered.
    size_t pendingCount() const { return requests_.size(); }

private:
    struct Request;
    friend struct ActivationListeners;
    void answered(Request& request, const QString& token);
    void failAll();

    WaylandConnection& connection_;
    xdg_activation_v1* activation_ = nullptr;
    uint32_t globalName_ = 0;
    std::vector<std::unique_ptr<Request>> requests_;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
