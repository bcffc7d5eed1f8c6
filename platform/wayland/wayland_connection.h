#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/signal.h"

struct wl_display;
struct wl_registry;
struct wl_interface;
class QObject;
class QSocketNotifier;

namespace plumloft {

// One global the compositor advertises in its registry.
struct WaylandGlobal {
    uint32_t name = 0;
    QString interface;
    uint32_t version = 0;

    bool operator==(const WaylandGlobal&) const = default;
};

// The process's one client connection to the Wayland compositor, read on the main thread: a socket notifier on the
// main event loop reads the socket (prepare_read / read_events) and dispatches the default queue, and requests
// are flushed before the loop waits, so every listener of a proxy on the default queue runs on the main run loop.
// The registry's globals are kept as the compositor announces and withdraws them. When the compositor goes away
// (socket closed, protocol error) `disconnected` is sent once and nothing is read again: the backends drop their
// proxies' use and answer "unknown"; the connection never aborts the process nor spins on a dead socket.
//
// A user with its own event queue (to keep its dispatch apart from the other backends', or to wait on a round
// trip of its own) creates it with `wl_display_create_queue(display())`, puts its proxies on it with
// `wl_proxy_set_queue` (or creates them from a `wl_proxy_create_wrapper` set to the queue), and calls
// `wl_display_dispatch_queue_pending(display(), queue)` from a slot of `eventsRead`: the socket is read here only,
// and `eventsRead` is sent after each read and before the loop waits, so its events are never left unread. It must
// not call the blocking `wl_display_dispatch*` functions (they would read the socket outside this class); a
// bounded `wl_display_roundtrip_queue` at set-up is fine. It destroys its proxies, then the queue, before this
// connection is destroyed.
class WaylandConnection {
public:
    // The connection to `socketName`, or to $WAYLAND_DISPLAY (default "wayland-0") when absent; absent when there
    // is no compositor to connect to. Waits (at most `timeoutMilliseconds`) for the first list of globals.
    static std::unique_ptr<WaylandConnection> open(const std::optional<QByteArray>& socketName = std::nullopt,
                                                   int timeoutMilliseconds = 5000);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    wl_registry* registry() const { return registry_; }
    // False once the compositor went away.
    bool isConnected() const { return connected_; }

    // The globals advertised now, in the order they were announced.
    const std::vector<WaylandGlobal>& globals() const { return globals_; }
    // The first advertised global of that interface.
    std::optional<WaylandGlobal> global(const char* interface) const;
    bool hasGlobal(const char* interface) const { return global(interface).has_value(); }

    // Binds the first global of `interface` at the lower of its advertised version and `maxVersion`; null when the
    // compositor does not advertise it, or when disconnected. The proxy is on the default queue.
    template <typename Proxy>
    Proxy* bind(const wl_interface* interface, uint32_t maxVersion, uint32_t* boundVersion = nullptr) {
        return static_cast<Proxy*>(bindRaw(interface, maxVersion, boundVersion));
    }
    void* bindRaw(const wl_interface* interface, uint32_t maxVersion, uint32_t* boundVersion = nullptr);

    // Sends the queued requests now (they are also sent before the event loop waits).
    void flush();
    // Sends the queued requests and waits for the compositor to have handled them and for the events they caused
    // to be dispatched on the default queue, for at most `timeoutMilliseconds`. For set-up only: it holds up the main
    // thread. False on a timeout or when disconnected.
    bool roundtrip(int timeoutMilliseconds = 5000);

    Signal<WaylandGlobal> globalAdded;
    // Sent before the global leaves `globals()`; a backend bound to it destroys its proxy.
    Signal<WaylandGlobal> globalRemoved;
    // After events were read and the default queue dispatched: the moment to dispatch a queue of one's own.
    Signal<> eventsRead;
    Signal<> disconnected;

    // How often the socket woke the connection up (to show a dead socket is no longer watched).
    int readWakeupsForTesting() const { return readWakeups_; }

private:
    explicit WaylandConnection(wl_display* display);
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    void onReadable();
    void dispatchPending();
    void handleDisconnect();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::vector<WaylandGlobal> globals_;
    bool connected_ = true;
    bool dispatching_ = false;
    int readWakeups_ = 0;
    // Owns the hook on the event loop's "about to wait" moment; destroying it unhooks.
    std::unique_ptr<QObject> loopHook_;
    LivenessToken liveness_;
};

}  // namespace plumloft
