#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/workspace/window_level.h"

namespace plumloft {

class X11Connection;

// The highest level on an X11 desktop. EWMH has no level above full-screen windows: a focused full-screen
// window sits over every "above" window. So the block window is itself full screen, above, sticky (every
// workspace) and focused, and it is raised and focused again whenever another window on its screen becomes
// active. Should another program fight for the top without end, the re-raising slows down after a burst (and
// says so in the log) but never stops while the block window shows, so no burst of activations can put a paused
// application in front for good. On other platforms only Qt's own window flags apply.
class WindowLevelX11 final : public WindowLevel {
public:
    static constexpr int kMaxRaisesPerBurst = 20;
    static constexpr TimeInterval kBurst = 10;
    // Past the burst, a raise waits this long after the window went behind; later activations meanwhile join it.
    static constexpr TimeInterval kThrottledRaiseDelay = 0.5;

    explicit WindowLevelX11(std::optional<QByteArray> displayName = std::nullopt);
    ~WindowLevelX11() override;
    WindowLevelX11(const WindowLevelX11&) = delete;
    WindowLevelX11& operator=(const WindowLevelX11&) = delete;

    void showAtHighestLevel(QWindow* window) override;

private:
    struct Kept {
        QPointer<QWindow> window;
        uint32_t id = 0;
        std::deque<Date> raises;
        // Raising is slowed down; a raise is waiting.
        bool throttled = false;
        bool raisePending = false;
    };

    void handleEvent(const void* event);
    void applyLevel(uint32_t id);
    void raise(uint32_t id);
    void keepAbove(uint32_t activeWindow);
    void raiseLater(Kept& kept);
    std::optional<uint32_t> activeWindow();
    std::optional<QRect> frameOnRoot(uint32_t id);
    void pruneClosed();

    std::unique_ptr<X11Connection> x_;
    std::vector<Kept> kept_;
    LivenessToken liveness_;
};

}  // namespace plumloft
