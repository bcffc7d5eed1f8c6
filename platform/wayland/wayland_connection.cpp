#include "platform/wayland/wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/foundation/text_logger.h"

namespace plumloft {

std::unique_ptr<WaylandConnection> WaylandConnection::open(const std::optional<QByteArray>& socketName, int timeoutMilliseconds) {
    QByteArray name;
    if (socketName) {
        name = *socketName;
    } else {
        // No fallback to "wayland-0": outside a Wayland session that socket, if any, belongs to no session of ours.
        name = qgetenv("WAYLAND_DISPLAY");
        if (name.isEmpty()) {
            return nullptr;
        }
    }
    wl_display* display = wl_display_connect(name.constData());
    if (!display) {
        return nullptr;
    }
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    if (!connection->roundtrip(timeoutMilliseconds)) {
        log(LogCategory::APP,
            QStringLiteral("Wayland connection: the compositor at %1 did not answer").arg(QString::fromLocal8Bit(name)));
        return nullptr;
    }
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
    static const wl_registry_listener listener = {&WaylandConnection::onGlobal, &WaylandConnection::onGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);

    const int fd = wl_display_get_fd(display_);
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, readNotifier_.get(), [this] { onReadable(); });
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, writeNotifier_.get(), [this] { flush(); });

    // Events another reader of the socket queued (a queue user's round trip) and requests made since the last
    // flush are handled before the loop sleeps, as Qt's own Wayland platform does.
    loopHook_ = std::make_unique<QObject>();
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, loopHook_.get(), [this] { dispatchPending(); });
    }
}

WaylandConnection::~WaylandConnection() {
    liveness_.invalidate();
    loopHook_.reset();
    readNotifier_.reset();
    writeNotifier_.reset();
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

std::optional<WaylandGlobal> WaylandConnection::global(const char* interface) const {
    const QLatin1String wanted(interface);
    for (const WaylandGlobal& global : globals_) {
        if (global.interface == wanted) {
            return global;
        }
    }
    return std::nullopt;
}

void* WaylandConnection::bindRaw(const wl_interface* interface, uint32_t maxVersion, uint32_t* boundVersion) {
    if (!connected_) {
        return nullptr;
    }
    const std::optional<WaylandGlobal> found = global(interface->name);
    if (!found) {
        return nullptr;
    }
    const uint32_t version = std::min({found->version, maxVersion, static_cast<uint32_t>(interface->version)});
    if (boundVersion) {
        *boundVersion = version;
    }
    return wl_registry_bind(registry_, found->name, interface, version);
}

void WaylandConnection::onGlobal(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    WaylandGlobal global{name, QString::fromLatin1(interface), version};
    self->globals_.push_back(global);
    self->globalAdded.send(global);
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry* /*registry*/, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    const auto matches = [name](const WaylandGlobal& global) { return global.name == name; };
    const auto found = std::find_if(self->globals_.begin(), self->globals_.end(), matches);
    if (found == self->globals_.end()) {
        return;
    }
    const WaylandGlobal removed = *found;
    self->globalRemoved.send(removed);
    std::erase_if(self->globals_, matches);
}

void WaylandConnection::flush() {
    if (!connected_) {
        return;
    }
    if (wl_display_flush(display_) >= 0) {
        writeNotifier_->setEnabled(false);
        return;
    }
    if (errno == EAGAIN) {
        // The socket's buffer is full: the rest goes once the compositor has read some.
        writeNotifier_->setEnabled(true);
        return;
    }
    handleDisconnect();
}

void WaylandConnection::onReadable() {
    ++readWakeups_;
    if (!connected_) {
        return;
    }
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            handleDisconnect();
            return;
        }
    }
    // Reading releases the intent to read whether it succeeds or not; a closed socket reads as an error.
    if (wl_display_read_events(display_) < 0) {
        handleDisconnect();
        return;
    }
    dispatchPending();
}

void WaylandConnection::dispatchPending() {
    // A listener that reaches the event loop (a nested loop of a dialog) must not dispatch inside itself.
    if (!connected_ || dispatching_) {
        return;
    }
    dispatching_ = true;
    const int dispatched = wl_display_dispatch_pending(display_);
    dispatching_ = false;
    if (dispatched < 0) {
        handleDisconnect();
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    eventsRead.send();
    if (alive) {
        flush();
    }
}

bool WaylandConnection::roundtrip(int timeoutMilliseconds) {
    if (!connected_) {
        return false;
    }
    bool done = false;
    static const wl_callback_listener listener = {[](void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &listener, &done);
    const QDeadlineTimer deadline(timeoutMilliseconds);
    const int fd = wl_display_get_fd(display_);
    while (!done && connected_) {
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) {
                handleDisconnect();
                break;
            }
        }
        if (!connected_ || done) {
            if (connected_) {
                wl_display_cancel_read(display_);
            }
            break;
        }
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            handleDisconnect();
            break;
        }
        pollfd descriptor{fd, POLLIN, 0};
        const int ready = poll(&descriptor, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (ready <= 0) {
            wl_display_cancel_read(display_);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        if (wl_display_read_events(display_) < 0) {
            handleDisconnect();
            break;
        }
        if (wl_display_dispatch_pending(display_) < 0) {
            handleDisconnect();
            break;
        }
    }
    if (!done) {
        // Timed out or disconnected: the callback must not fire into this frame later.
        wl_callback_destroy(callback);
        return false;
    }
    dispatchPending();
    return connected_;
}

void WaylandConnection::handleDisconnect() {
    if (!connected_) {
        return;
    }
    connected_ = false;
    // A closed socket stays readable: unwatched, it cannot wake the loop again.
    readNotifier_->setEnabled(false);
    writeNotifier_->setEnabled(false);
    const int error = wl_display_get_error(display_);
    log(LogCategory::APP, QStringLiteral("Wayland connection: the compositor went away (%1)")
                              .arg(QString::fromLocal8Bit(std::strerror(error ? error : EPIPE))));
    disconnected.send();
}

}  // namespace plumloft
