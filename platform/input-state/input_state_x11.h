#pragma once

#include <QByteArray>
#include <memory>
#include <optional>
#include <set>

#include "platform/input-state/input_counts.h"

namespace plumloft {

class X11Connection;

// Input seen on an X11 display: the idle time from the MIT-SCREEN-SAVER extension, input counters from
// XInput 2 raw events (which reach a client whatever window has the focus), and the monitor's power state from
// DPMS. Each part is unknown when the display lacks its extension, and everything is unknown without a display.
// The counters grow while the main event loop turns, which is where the connection's events are read.
class X11InputMonitor {
public:
    // `displayName` absent uses $DISPLAY.
    explicit X11InputMonitor(const std::optional<QByteArray>& displayName = std::nullopt);
    ~X11InputMonitor();
    X11InputMonitor(const X11InputMonitor&) = delete;
    X11InputMonitor& operator=(const X11InputMonitor&) = delete;

    bool hasDisplay() const;
    bool countsInput() const { return xinputOpcode_.has_value(); }

    std::optional<double> secondsSinceLastInput();
    std::optional<InputCounts> inputCounts();
    std::optional<bool> isDisplayAsleep();

private:
    void selectRawEvents();
    void loadModifierKeycodes();
    void handleEvent(const void* event);

    std::unique_ptr<X11Connection> connection_;
    bool hasScreenSaver_ = false;
    bool hasDpms_ = false;
    std::optional<uint8_t> xinputOpcode_;
    std::set<uint32_t> modifierKeycodes_;
    InputCounts counts_;
};

}  // namespace plumloft
