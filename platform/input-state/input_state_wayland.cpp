#include "platform/input-state/input_state_wayland.h"

#include <wayland-client.h>

#include <algorithm>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/wayland/wayland_connection.h"

namespace plumloft {

namespace {

const ext_idle_notification_v1_listener kNotificationListener = {
    [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleMonitor*>(data)->idled(); },
    [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleMonitor*>(data)->resumed(); },
};

const org_kde_kwin_idle_timeout_listener kKdeTimeoutListener = {
    [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleMonitor*>(data)->idled(); },
    [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleMonitor*>(data)->resumed(); },
};

}  // namespace

WaylandIdleMonitor::Source WaylandIdleMonitor::offeredBy(const WaylandConnection& connection) {
    if (!connection.hasGlobal(wl_seat_interface.name)) {
        return Source::none;
    }
    if (connection.hasGlobal(ext_idle_notifier_v1_interface.name)) {
        return Source::idleNotify;
    }
    if (connection.hasGlobal(org_kde_kwin_idle_interface.name)) {
        return Source::kdeIdle;
    }
    return Source::none;
}

WaylandIdleMonitor::WaylandIdleMonitor(WaylandConnection& connection) : connection_(connection) {
    const Source offered = offeredBy(connection_);
    if (offered == Source::none) {
        return;
    }
    seat_ = connection_.bind<wl_seat>(&wl_seat_interface, 1);
    globalNames_.push_back(connection_.global(wl_seat_interface.name)->name);
    if (offered == Source::idleNotify) {
        notifier_ = connection_.bind<ext_idle_notifier_v1>(&ext_idle_notifier_v1_interface, 1);
        globalNames_.push_back(connection_.global(ext_idle_notifier_v1_interface.name)->name);
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, kThresholdMilliseconds, seat_);
        ext_idle_notification_v1_add_listener(notification_, &kNotificationListener, this);
    } else {
        kdeIdle_ = connection_.bind<org_kde_kwin_idle>(&org_kde_kwin_idle_interface, 1);
        globalNames_.push_back(connection_.global(org_kde_kwin_idle_interface.name)->name);
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, kThresholdMilliseconds);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kKdeTimeoutListener, this);
    }
    source_ = offered;
    connection_.flush();
    subscriptions_.push_back(connection_.globalRemoved.connect([this](const WaylandGlobal& global) {
        if (std::find(globalNames_.begin(), globalNames_.end(), global.name) != globalNames_.end()) {
            log(LogCategory::APP, QStringLiteral("Input state: the compositor withdrew its idle time; idle time is now unknown"));
            release();
        }
    }));
    subscriptions_.push_back(connection_.disconnected.connect([this] { release(); }));
}

WaylandIdleMonitor::~WaylandIdleMonitor() {
    subscriptions_.clear();
    release();
    connection_.flush();
}

void WaylandIdleMonitor::release() {
    if (notification_) {
        ext_idle_notification_v1_destroy(notification_);
        notification_ = nullptr;
    }
    if (notifier_) {
        ext_idle_notifier_v1_destroy(notifier_);
        notifier_ = nullptr;
    }
    if (kdeTimeout_) {
        org_kde_kwin_idle_timeout_release(kdeTimeout_);
        kdeTimeout_ = nullptr;
    }
    if (kdeIdle_) {
        // The interface has no destructor request: the proxy goes on our side only.
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(kdeIdle_));
        kdeIdle_ = nullptr;
    }
    if (seat_) {
        wl_seat_destroy(seat_);
        seat_ = nullptr;
    }
    source_ = Source::none;
    globalNames_.clear();
    idleSince_.reset();
}

void WaylandIdleMonitor::idled() {
    if (!idleSince_) {
        idleSince_ = Clock::current().monotonicNow();
    }
}

void WaylandIdleMonitor::resumed() {
    idleSince_.reset();
}

std::optional<double> WaylandIdleMonitor::secondsSinceLastInput() const {
    if (source_ == Source::none || !connection_.isConnected()) {
        return std::nullopt;
    }
    if (!idleSince_) {
        return 0.0;
    }
    return kThresholdMilliseconds / 1000.0 + std::max(0.0, Clock::current().monotonicNow() - *idleSince_);
}

WaylandInputState::WaylandInputState(WaylandConnection& connection, std::unique_ptr<LogindSessionState> session)
    : idle_(connection), session_(std::move(session)) {
    QString idle;
    switch (idle_.source()) {
    case WaylandIdleMonitor::Source::idleNotify:
        idle = QStringLiteral("idle time from the compositor (ext-idle-notify)");
        break;
    case WaylandIdleMonitor::Source::kdeIdle:
        idle = QStringLiteral("idle time from the compositor (org_kde_kwin_idle)");
        break;
    case WaylandIdleMonitor::Source::none:
        idle = QStringLiteral("no idle time (the compositor offers none)");
        break;
    }
    logOnce(LogCategory::APP, QStringLiteral("Input state backend"),
            QStringLiteral("Input state: Wayland, ") + idle + QStringLiteral(", no input counters, lock state from logind"));
}

std::optional<double> WaylandInputState::secondsSinceLastInput() {
    return idle_.secondsSinceLastInput();
}

std::optional<InputCounts> WaylandInputState::inputCounts() {
    // No Wayland protocol lets a client see input that goes to other clients.
    return std::nullopt;
}

std::optional<bool> WaylandInputState::isScreenLocked() {
    return session_ ? session_->isLocked() : std::nullopt;
}

std::optional<bool> WaylandInputState::isDisplayAsleep() {
    return std::nullopt;
}

std::vector<qint64> WaylandInputState::displaySleepAssertionHolders() {
    return session_ ? session_->idleInhibitorProcessIds() : std::vector<qint64>{};
}

}  // namespace plumloft
