#include "platform/wayland/wayland_activation.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/wayland/wayland_connection.h"
#include "xdg-activation-v1-client-protocol.h"

namespace plumloft {

struct WaylandActivation::Request {
    WaylandActivation* owner = nullptr;
    xdg_activation_token_v1* token = nullptr;
    std::function<void(QString)> done;

    ~Request() {
        if (token) {
            xdg_activation_token_v1_destroy(token);
        }
    }
};

struct ActivationListeners {
    static void tokenDone(void* data, xdg_activation_token_v1*, const char* token) {
        auto* request = static_cast<WaylandActivation::Request*>(data);
        request->owner->answered(*request, QString::fromUtf8(token));
    }
    static constexpr xdg_activation_token_v1_listener tokenListener{tokenDone};
};

WaylandActivation::WaylandActivation(WaylandConnection& connection) : connection_(connection) {
    if (const std::optional<WaylandGlobal> global = connection_.global("xdg_activation_v1")) {
        globalName_ = global->name;
        activation_ = connection_.bind<xdg_activation_v1>(&xdg_activation_v1_interface, 1);
    }
    subscriptions_.push_back(connection_.globalRemoved.connect([this](const WaylandGlobal& global) {
        if (activation_ && global.name == globalName_) {
            failAll();
            xdg_activation_v1_destroy(activation_);
            activation_ = nullptr;
        }
    }));
    subscriptions_.push_back(connection_.disconnected.connect([this] {
        // The proxies died with the connection; their memory is freed all the same.
        failAll();
        if (activation_) {
            xdg_activation_v1_destroy(activation_);
            activation_ = nullptr;
        }
    }));
}

WaylandActivation::~WaylandActivation() {
    subscriptions_.clear();
    requests_.clear();
    if (activation_) {
        xdg_activation_v1_destroy(activation_);
    }
}

bool WaylandActivation::isOfferedBy(const WaylandConnection& connection) {
    return connection.isConnected() && connection.hasGlobal("xdg_activation_v1");
}

void WaylandActivation::requestToken(const WaylandInputSerial& input, const QString& appId, std::function<void(QString)> done) {
    if (!activation_ || !connection_.isConnected()) {
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().post([alive, done = std::move(done)] {
            if (alive.alive()) {
                done(QString());
            }
        });
        return;
    }
    auto request = std::make_unique<Request>();
    request->owner = this;
    request->done = std::move(done);
    request->token = xdg_activation_v1_get_activation_token(activation_);
    xdg_activation_token_v1_add_listener(request->token, &ActivationListeners::tokenListener, request.get());
    if (input.seat) {
        xdg_activation_token_v1_set_serial(request->token, input.serial, input.seat);
    }
    if (input.surface) {
        xdg_activation_token_v1_set_surface(request->token, input.surface);
    }
    if (!appId.isEmpty()) {
        xdg_activation_token_v1_set_app_id(request->token, appId.toUtf8().constData());
    }
    xdg_activation_token_v1_commit(request->token);
    connection_.flush();
    requests_.push_back(std::move(request));
}

void WaylandActivation::answered(Request& request, const QString& token) {
    const auto found = std::find_if(requests_.begin(), requests_.end(), [&](const auto& held) { return held.get() == &request; });
    if (found == requests_.end()) {
        return;
    }
    // Freed after the listener that answered has returned.
    std::shared_ptr<Request> answered(found->release());
    requests_.erase(found);
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([alive, answered, token] {
        if (alive.alive() && answered->done) {
            answered->done(token);
        }
    });
}

void WaylandActivation::failAll() {
    if (requests_.empty()) {
        return;
    }
    log(LogCategory::APP, QStringLiteral("Activation: the compositor withdrew activation before it answered"));
    std::vector<std::function<void(QString)>> waiting;
    for (auto& request : requests_) {
        waiting.push_back(std::move(request->done));
    }
    requests_.clear();
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([alive, waiting = std::move(waiting)] {
        for (const auto& done : waiting) {
            if (alive.alive() && done) {
                done(QString());
            }
        }
    });
}

}  // namespace plumloft
