#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"

class QSocketNotifier;

namespace plumloft {

// EWMH source indication of a pager: window managers honour such requests without focus-stealing checks,
// which is what a user switching applications expects.
inline constexpr uint32_t kEwmhSourcePager = 2;

// Which kind of graphical session the process runs in, from its environment.
enum class DisplayBackend { x11, wayland, none };
DisplayBackend detectDisplayBackend();
const char* displayBackendName(DisplayBackend backend);

class X11Connection;

// The connection an X11 backend works on: to `displayName`, or to $DISPLAY when the session is an X11 one.
// Without one it logs once per process "<backend> backend: unavailable (<why>); <consequence>" and returns
// nothing, so the service runs as unavailable.
std::unique_ptr<X11Connection> openBackendConnection(const std::optional<QByteArray>& displayName, const QString& backend,
                                                     const QString& consequence);

// One connection to an X11 display, read on the main thread: a socket notifier on the main event loop hands
// every event to the handler, so events reach product code on the main run loop. Requests that wait for a
// reply may pull events off the socket; those are handed over on the next turn of the loop.
class X11Connection {
public:
    using EventHandler = std::function<void(const xcb_generic_event_t* event)>;

    // Absent when the display cannot be opened. `displayName` absent uses $DISPLAY.
    static std::unique_ptr<X11Connection> open(const std::optional<QByteArray>& displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    const xcb_screen_t* screen() const { return screen_; }
    // False once the display closed the connection.
    bool isAlive() const;
    QString displayName() const { return displayName_; }

    void setEventHandler(EventHandler handler) { handler_ = std::move(handler); }
    // Called once when the connection breaks.
    void setDisconnectHandler(std::function<void()> handler) { disconnectHandler_ = std::move(handler); }

    xcb_atom_t atom(const char* name);
    void flush();

    // Whole property values; absent when the property is missing or of another type or format.
    std::optional<std::vector<uint32_t>> cardinalProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    std::optional<QByteArray> byteProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    std::optional<QString> utf8Property(xcb_window_t window, const char* property);

    // A 32-bit client message to the root window, as pagers and applications send requests to the window
    // manager.
    void sendRootMessage(xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data);

    // Hands over the events that earlier replies pulled off the socket. Safe to call at any time; inside the
    // event handler it hands over nothing, as the handler's caller takes those events next, in order.
    void dispatchQueuedEvents();
    // A round trip to the display, then hands over every event the display sent before answering it: all
    // that requests of other clients, finished before this call, made the display send us.
    void sync();

private:
    X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen, QString displayName);
    void onReadable();
    void scheduleQueuedDispatch();
    // Hands events to the handler until `next` has none.
    void deliver(xcb_generic_event_t* (*next)(xcb_connection_t*));
    void handleBroken();

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_;
    QString displayName_;
    std::unique_ptr<QSocketNotifier> notifier_;
    EventHandler handler_;
    std::function<void()> disconnectHandler_;
    std::map<QByteArray, xcb_atom_t> atoms_;
    bool dispatchScheduled_ = false;
    bool delivering_ = false;
    bool broken_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
