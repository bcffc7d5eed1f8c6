#pragma once

// What the monkey reads off the X display besides what the desktop tests' Desktop shows it: the places in a window
// that look clickable, and whether the application's main thread still answers the window manager's ping.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plumloft {
class X11Connection;
}

namespace plumloft::monkey {

// Milliseconds since the epoch, for the deadlines of a run.
int64_t nowMs();

// The windows of process `pid` that answer the window manager's ping (_NET_WM_PING in their WM_PROTOCOLS), mapped
// or not: a hidden window's answer comes from the same main thread. Qt's helper windows (the clipboard's) do not.
std::vector<uint32_t> pingableWindows(X11Connection& x11, int64_t pid);
// A window's name and size, for a message: `"Name" 640x480`.
QString describeWindow(X11Connection& x11, uint32_t window);

// Points of `area` in `shot` whose colour stands out from the area's background (its most common colour): text,
// controls, icons and rows, where a click most likely does something. On a 3-pixel grid, in reading order.
std::vector<QPoint> clickablePlaces(const QImage& shot, const QRect& area);

// _NET_WM_PING as a window manager sends it: the application answers from its main thread, so a ping without an
// answer means that thread is stuck. Answers arrive through the Qt event loop of the caller.
class WindowPinger {
public:
    // Absent when the display cannot be opened.
    static std::unique_ptr<WindowPinger> open(const QByteArray& displayName);
    ~WindowPinger();
    WindowPinger(const WindowPinger&) = delete;
    WindowPinger& operator=(const WindowPinger&) = delete;

    // Sends a ping to `window` unless one is still out.
    void ping(uint32_t window);
    // Reads the answers that have arrived.
    void poll();
    // How long the ping that is out has waited, in milliseconds; none when every ping was answered.
    std::optional<int64_t> waitingMs() const;
    // The window the ping that is out went to.
    std::optional<uint32_t> target() const { return outstanding_ ? std::optional(target_) : std::nullopt; }
    // Forgets the ping that is out: its window went away, and a window that is gone cannot answer.
    void cancel() { outstanding_.reset(); }
    X11Connection& connection() { return *connection_; }

private:
    explicit WindowPinger(std::unique_ptr<X11Connection> connection);
    std::unique_ptr<X11Connection> connection_;
    uint32_t counter_ = 0;
    std::optional<uint32_t> outstanding_;
    uint32_t target_ = 0;
    int64_t sentAt_ = 0;
};

}  // namespace plumloft::monkey
