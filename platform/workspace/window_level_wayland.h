#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/signal.h"
#include "platform/wayland/wayland_activation.h"
#include "platform/wayland/wayland_connection.h"

struct wl_surface;

namespace plumloft {

// A key pressed on the overlay, as the keyboard's layout makes it: the key symbol, the text it types (empty for
// keys that type none) and the modifiers held.
struct OverlayKey {
    uint32_t keysym = 0;
    QString text;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
};

// How a surface takes the keyboard: never (the status item), when the user clicks it or the compositor gives it
// (a popover, which Escape must reach), or for itself alone while it shows (the pause window).
enum class LayerKeyboard : uint8_t { none, onDemand, exclusive };

// Where the surfaces lie. By default: the overlay layer of every output, filling it, with the keyboard.
// A small surface of its own (the status item where no tray exists) lies on the top layer of
// the output the compositor picks (the one the user is on), at a fixed size against the anchored edges.
struct WaylandLayerPlacement {
    bool overlayLayer = true;
    bool everyOutput = true;
    bool top = true, bottom = true, left = true, right = true;
    // Empty fills the anchored edges.
    QSize size;
    int marginTop = 0;
    int marginRight = 0;
    LayerKeyboard keyboard = LayerKeyboard::exclusive;
    // -1 lies over panels; 0 keeps clear of the space they hold (a popover hangs below the bar, not under it).
    int exclusiveZone = -1;
};

// How far a wheel or touchpad moves the content, in points (positive scrolls the content up or left, as the views
// take it): a wheel's notches (`steps`) go a fixed distance each, a touchpad's motion (`value`) as it is.
QPointF layerScrollDelta(QPointF value, QPoint steps);

// The highest level on a Wayland compositor with the layer shell (wlroots compositors, KWin): a surface on the
// overlay layer of every output, anchored to all four edges, above every window including full-screen ones and
// on every workspace, taking the keyboard exclusively while it shows.
//
// Why a surface of our own rather than Qt's window: a shown QWindow's surface already carries the toplevel role
// and a surface takes one role only, Debian's layer-shell-qt is built for Qt 5 only, and Qt 6.4's Wayland
// headers there are not public enough to build a shell integration. So the overlay is a plain surface on the
// process's own Wayland connection: `paint` draws each output's picture (the main output gets the content, the
// others `paint` too at their size), which goes to the compositor in shared-memory buffers, and the pointer and
// keys on it come back through `pointerMoved`, `pointerButton` and `keyPressed`.
//
// It never outlives what it stands on: an output unplugged takes its surface with it and one plugged in gets a
// surface at once; the compositor closing a surface, withdrawing the layer shell or quitting ends the overlay,
// `lost` is sent once, and nothing stays on the screen that cannot be taken down. Main thread.
class WaylandOverlay {
public:
    // Draws the picture of one output; `main` is true for the output that shows the content.
    using Paint = std::function<void(QImage& picture, bool main)>;

    explicit WaylandOverlay(WaylandConnection& connection, QString nameSpace = QStringLiteral("plumloft-pause"),
                            WaylandLayerPlacement placement = WaylandLayerPlacement());
    ~WaylandOverlay();
    WaylandOverlay(const WaylandOverlay&) = delete;
    WaylandOverlay& operator=(const WaylandOverlay&) = delete;

    // Whether the compositor offers what the overlay needs (the layer shell, shared memory, a compositor).
    static bool isOfferedBy(const WaylandConnection& connection);

    void setPaint(Paint paint) { paint_ = std::move(paint); }
    // Puts a surface on every output and takes the keyboard; again for a shown overlay, paints it again.
    void show();
    // Takes every surface down.
    void hide();
    bool isShown() const { return shown_; }
    // The surfaces the compositor has sized and shown, one per output.
    size_t surfaceCount() const;
    // Whether the keyboard is on the overlay now.
    bool hasKeyboardFocus() const { return keyboardFocus_ != nullptr; }
    // The last button or key pressed on the overlay while it shows; absent before the first.
    std::optional<WaylandInputSerial> lastInput() const;
    // The size of the main output's surface; empty until the compositor sized it.
    QSize mainSize() const;
    // Paints every surface again on the next turn of the loop.
    void requestRepaint();
    // A surface of a fixed size takes a new one (on the next commit).
    void resize(QSize size);

    Signal<QSize> mainResized;
    Signal<QPointF> pointerMoved;
    // Position on the main surface, and whether the primary button went down (else up).
    Signal<QPointF, bool> pointerButton;
    // The secondary button went down on the main surface.
    Signal<QPointF> secondaryPressed;
    // The pointer left the main surface.
    Signal<> pointerLeft;
    // A wheel or touchpad scrolled over the main surface: where, and by how much (see layerScrollDelta).
    Signal<QPointF, QPointF> scrolled;
    Signal<OverlayKey> keyPressed;
    // The keyboard went elsewhere after it was on the overlay (the user clicked or switched away).
    Signal<> keyboardLeft;
    // The overlay is gone for good (see above); sent once.
    Signal<> lost;

private:
    struct Output;
    struct Surface;
    struct Seat;
    struct Buffer;

    void addOutput(const WaylandGlobal& global);
    void removeOutput(uint32_t name);
    void createSurface(Output& output);
    void destroySurface(Surface& surface);
    void configured(Surface& surface, uint32_t serial, uint32_t width, uint32_t height);
    void surfaceClosed(Surface& surface);
    void paintSurface(Surface& surface);
    Buffer* freeBuffer(Surface& surface);
    void bindSeat();
    void loseEverything(const QString& why);
    Surface* surfaceFor(wl_surface* surface) const;
    bool isMain(const Surface& surface) const;

    friend struct OverlayListeners;

    WaylandConnection& connection_;
    QString nameSpace_;
    WaylandLayerPlacement placement_;
    Paint paint_;
    struct Globals;
    std::unique_ptr<Globals> globals_;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::unique_ptr<Seat> seat_;
    bool shown_ = false;
    bool lostSent_ = false;
    bool repaintPosted_ = false;
    wl_surface* keyboardFocus_ = nullptr;
    wl_surface* pointerFocus_ = nullptr;
    QPointF pointer_;
    uint32_t inputSerial_ = 0;
    wl_surface* inputSurface_ = nullptr;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
