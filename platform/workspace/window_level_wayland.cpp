#include "platform/workspace/window_level_wayland.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
// The protocol names an argument "namespace", which C++ reserves.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace plumloft {

namespace {

constexpr uint32_t kOverlayCompositorVersion = 4;
constexpr uint32_t kOverlayShmVersion = 1;
constexpr uint32_t kOverlayOutputVersion = 2;
constexpr uint32_t kOverlaySeatVersion = 5;
constexpr uint32_t kOverlayLayerShellVersion = 4;
// Keyboard focus on demand came with the layer shell's fourth version; before it a surface has it or not.
constexpr uint32_t kOnDemandKeyboardSince = 4;
// How far one notch of a wheel scrolls, in points, as on the rest of the desktop's windows.
constexpr double kWheelNotch = 40;

}  // namespace

struct WaylandOverlay::Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    uint32_t layerShellName = 0;
    uint32_t shmName = 0;
    uint32_t compositorName = 0;

    ~Globals() {
        if (layerShell) {
            zwlr_layer_shell_v1_destroy(layerShell);
        }
        if (shm) {
            wl_shm_destroy(shm);
        }
        if (compositor) {
            wl_compositor_destroy(compositor);
        }
    }
};

struct WaylandOverlay::Buffer {
    wl_buffer* buffer = nullptr;
    void* data = nullptr;
    size_t bytes = 0;
    QSize size;
    bool busy = false;

    ~Buffer() {
        if (buffer) {
            wl_buffer_destroy(buffer);
        }
        if (data) {
            ::munmap(data, bytes);
        }
    }
};

struct WaylandOverlay::Surface {
    WaylandOverlay* owner = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    QSize size;
    bool configured = false;
    std::vector<std::unique_ptr<Buffer>> buffers;

    ~Surface() {
        buffers.clear();
        if (layer) {
            zwlr_layer_surface_v1_destroy(layer);
        }
        if (surface) {
            wl_surface_destroy(surface);
        }
    }
};

struct WaylandOverlay::Output {
    uint32_t name = 0;
    wl_output* output = nullptr;
    std::unique_ptr<Surface> surface;

    ~Output() {
        surface.reset();
        if (output) {
            if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
                wl_output_release(output);
            } else {
                wl_output_destroy(output);
            }
        }
    }
};

struct WaylandOverlay::Seat {
    uint32_t name = 0;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    // What the pointer's axes moved in the frame being received.
    QPointF axisValue;
    QPoint axisSteps;
    bool axisMoved = false;

    void dropKeymap() {
        if (state) {
            xkb_state_unref(state);
            state = nullptr;
        }
        if (keymap) {
            xkb_keymap_unref(keymap);
            keymap = nullptr;
        }
    }
    ~Seat() {
        dropKeymap();
        if (context) {
            xkb_context_unref(context);
        }
        if (pointer) {
            wl_pointer_destroy(pointer);
        }
        if (keyboard) {
            wl_keyboard_destroy(keyboard);
        }
        if (seat) {
            wl_seat_destroy(seat);
        }
    }
};

// The protocol's listeners, as plain functions that find their overlay through the user data.
struct OverlayListeners {
    static void bufferRelease(void* data, wl_buffer*) { static_cast<WaylandOverlay::Buffer*>(data)->busy = false; }

    static void layerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        auto* surface = static_cast<WaylandOverlay::Surface*>(data);
        surface->owner->configured(*surface, serial, width, height);
    }
    static void layerClosed(void* data, zwlr_layer_surface_v1*) {
        auto* surface = static_cast<WaylandOverlay::Surface*>(data);
        surface->owner->surfaceClosed(*surface);
    }

    static void seatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Seat& s = *overlay->seat_;
        if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !s.pointer) {
            s.pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(s.pointer, &pointerListener, overlay);
        } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && s.pointer) {
            wl_pointer_destroy(s.pointer);
            s.pointer = nullptr;
            overlay->pointerFocus_ = nullptr;
        }
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !s.keyboard) {
            s.keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(s.keyboard, &keyboardListener, overlay);
        } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && s.keyboard) {
            wl_keyboard_destroy(s.keyboard);
            s.keyboard = nullptr;
            overlay->keyboardFocus_ = nullptr;
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}

    static void pointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        if (!overlay->surfaceFor(surface)) {
            return;
        }
        overlay->pointerFocus_ = surface;
        pointerMotion(data, nullptr, 0, x, y);
    }
    static void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Surface* surface = overlay->surfaceFor(overlay->pointerFocus_);
        overlay->pointerFocus_ = nullptr;
        if (surface && overlay->isMain(*surface)) {
            overlay->pointerLeft.send();
        }
    }
    static void pointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Surface* surface = overlay->surfaceFor(overlay->pointerFocus_);
        if (!surface || !overlay->isMain(*surface)) {
            return;
        }
        overlay->pointer_ = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
        overlay->pointerMoved.send(overlay->pointer_);
    }
    static void pointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Surface* surface = overlay->surfaceFor(overlay->pointerFocus_);
        if (!surface || !overlay->isMain(*surface)) {
            return;
        }
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            overlay->inputSerial_ = serial;
            overlay->inputSurface_ = surface->surface;
        }
        if (button == BTN_RIGHT && state == WL_POINTER_BUTTON_STATE_PRESSED) {
            overlay->secondaryPressed.send(overlay->pointer_);
            return;
        }
        if (button != BTN_LEFT) {
            return;
        }
        overlay->pointerButton.send(overlay->pointer_, state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
    static void pointerAxis(void* data, wl_pointer* pointer, uint32_t, uint32_t axis, wl_fixed_t value) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Seat& s = *overlay->seat_;
        const double moved = wl_fixed_to_double(value);
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) {
            s.axisValue.ry() += moved;
        } else if (axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL) {
            s.axisValue.rx() += moved;
        }
        s.axisMoved = true;
        // Before frames existed every axis event stood alone.
        if (pointer && wl_pointer_get_version(pointer) < WL_POINTER_FRAME_SINCE_VERSION) {
            pointerFrame(data, pointer);
        }
    }
    static void pointerFrame(void* data, wl_pointer*) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Seat& s = *overlay->seat_;
        if (!s.axisMoved) {
            return;
        }
        const QPointF delta = layerScrollDelta(s.axisValue, s.axisSteps);
        s.axisValue = QPointF();
        s.axisSteps = QPoint();
        s.axisMoved = false;
        WaylandOverlay::Surface* surface = overlay->surfaceFor(overlay->pointerFocus_);
        if (surface && overlay->isMain(*surface) && !delta.isNull()) {
            overlay->scrolled.send(overlay->pointer_, delta);
        }
    }
    static void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
    static void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void pointerAxisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t steps) {
        WaylandOverlay::Seat& s = *static_cast<WaylandOverlay*>(data)->seat_;
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) {
            s.axisSteps.ry() += steps;
        } else if (axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL) {
            s.axisSteps.rx() += steps;
        }
    }
    static void pointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

    static void keyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Seat& s = *overlay->seat_;
        s.dropKeymap();
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && s.context) {
            void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                s.keymap = xkb_keymap_new_from_string(s.context, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                      XKB_KEYMAP_COMPILE_NO_FLAGS);
                ::munmap(text, size);
            }
            if (s.keymap) {
                s.state = xkb_state_new(s.keymap);
            }
        }
        ::close(fd);
        if (!s.state) {
            log(LogCategory::APP, QStringLiteral("Pause overlay: the compositor's keymap could not be read; keys are ignored"));
        }
    }
    static void keyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        if (overlay->surfaceFor(surface)) {
            overlay->keyboardFocus_ = surface;
        }
    }
    static void keyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        if (overlay->keyboardFocus_ == surface) {
            overlay->keyboardFocus_ = nullptr;
            overlay->keyboardLeft.send();
        }
    }
    static void keyboardKey(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
        auto* overlay = static_cast<WaylandOverlay*>(data);
        WaylandOverlay::Seat& s = *overlay->seat_;
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !s.state || !overlay->keyboardFocus_) {
            return;
        }
        overlay->inputSerial_ = serial;
        overlay->inputSurface_ = overlay->keyboardFocus_;
        // Evdev codes are the keymap's codes less 8.
        const xkb_keycode_t code = key + 8;
        OverlayKey pressed;
        pressed.keysym = xkb_state_key_get_one_sym(s.state, code);
        char text[16] = {};
        if (xkb_state_key_get_utf8(s.state, code, text, sizeof text) > 0 && static_cast<unsigned char>(text[0]) >= 0x20 &&
            text[0] != 0x7f) {
            pressed.text = QString::fromUtf8(text);
        }
        const auto active = [&s](const char* name) {
            return xkb_state_mod_name_is_active(s.state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
        };
        pressed.shift = active(XKB_MOD_NAME_SHIFT);
        pressed.control = active(XKB_MOD_NAME_CTRL);
        pressed.alt = active(XKB_MOD_NAME_ALT);
        pressed.super = active(XKB_MOD_NAME_LOGO);
        if (pressed.text.isEmpty() && (pressed.control || pressed.super)) {
            // Ctrl turns letters into control characters: a shortcut wants the letter itself.
            char symbol[8] = {};
            if (xkb_keysym_to_utf8(pressed.keysym, symbol, sizeof symbol) > 1 && static_cast<unsigned char>(symbol[0]) >= 0x20) {
                pressed.text = QString::fromUtf8(symbol);
            }
        }
        overlay->keyPressed.send(pressed);
    }
    static void keyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                                  uint32_t group) {
        WaylandOverlay::Seat& s = *static_cast<WaylandOverlay*>(data)->seat_;
        if (s.state) {
            xkb_state_update_mask(s.state, depressed, latched, locked, 0, 0, group);
        }
    }
    static void keyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}

    static constexpr wl_buffer_listener bufferListener{bufferRelease};
    static constexpr zwlr_layer_surface_v1_listener layerListener{layerConfigure, layerClosed};
    static constexpr wl_seat_listener seatListener{seatCapabilities, seatName};
    static constexpr wl_pointer_listener pointerListener{
        pointerEnter, pointerLeave,      pointerMotion,   pointerButton,       pointerAxis,
        pointerFrame, pointerAxisSource, pointerAxisStop, pointerAxisDiscrete, pointerAxisValue120};
    static constexpr wl_keyboard_listener keyboardListener{keyboardKeymap, keyboardEnter,     keyboardLeave,
                                                           keyboardKey,    keyboardModifiers, keyboardRepeat};
};

WaylandOverlay::WaylandOverlay(WaylandConnection& connection, QString nameSpace, WaylandLayerPlacement placement)
    : connection_(connection), nameSpace_(std::move(nameSpace)), placement_(placement), globals_(std::make_unique<Globals>()) {
    const auto bindNamed = [this](const char* interface, const wl_interface* type, uint32_t version, uint32_t* name) {
        const std::optional<WaylandGlobal> global = connection_.global(interface);
        if (global) {
            *name = global->name;
        }
        return global ? connection_.bindRaw(type, version) : nullptr;
    };
    globals_->compositor = static_cast<wl_compositor*>(
        bindNamed("wl_compositor", &wl_compositor_interface, kOverlayCompositorVersion, &globals_->compositorName));
    globals_->shm = static_cast<wl_shm*>(bindNamed("wl_shm", &wl_shm_interface, kOverlayShmVersion, &globals_->shmName));
    globals_->layerShell = static_cast<zwlr_layer_shell_v1*>(
        bindNamed("zwlr_layer_shell_v1", &zwlr_layer_shell_v1_interface, kOverlayLayerShellVersion, &globals_->layerShellName));
    for (const WaylandGlobal& global : connection_.globals()) {
        if (global.interface == QLatin1String("wl_output")) {
            addOutput(global);
        }
    }
    bindSeat();
    subscriptions_.push_back(connection_.globalAdded.connect([this](const WaylandGlobal& global) {
        if (global.interface == QLatin1String("wl_output")) {
            addOutput(global);
            if (shown_ && placement_.everyOutput) {
                createSurface(*outputs_.back());
            }
        }
    }));
    subscriptions_.push_back(connection_.globalRemoved.connect([this](const WaylandGlobal& global) {
        if (global.interface == QLatin1String("wl_output")) {
            removeOutput(global.name);
        } else if (global.name == globals_->layerShellName || global.name == globals_->shmName ||
                   global.name == globals_->compositorName) {
            loseEverything(QStringLiteral("the compositor withdrew ") + global.interface);
        } else if (seat_ && global.name == seat_->name) {
            seat_.reset();
            keyboardFocus_ = pointerFocus_ = inputSurface_ = nullptr;
        }
    }));
    subscriptions_.push_back(connection_.disconnected.connect([this] {
        // The proxies are dead with the connection: nothing may be sent on them again.
        loseEverything(QStringLiteral("the compositor went away"));
    }));
}

WaylandOverlay::~WaylandOverlay() {
    subscriptions_.clear();
    outputs_.clear();
    seat_.reset();
    globals_.reset();
    if (connection_.isConnected()) {
        connection_.flush();
    }
}

bool WaylandOverlay::isOfferedBy(const WaylandConnection& connection) {
    return connection.isConnected() && connection.hasGlobal("zwlr_layer_shell_v1") && connection.hasGlobal("wl_shm") &&
           connection.hasGlobal("wl_compositor");
}

void WaylandOverlay::bindSeat() {
    const std::optional<WaylandGlobal> global = connection_.global("wl_seat");
    if (!global) {
        return;
    }
    seat_ = std::make_unique<Seat>();
    seat_->name = global->name;
    seat_->seat = connection_.bind<wl_seat>(&wl_seat_interface, kOverlaySeatVersion);
    if (seat_->seat) {
        wl_seat_add_listener(seat_->seat, &OverlayListeners::seatListener, this);
    }
}

void WaylandOverlay::addOutput(const WaylandGlobal& global) {
    if (!connection_.isConnected()) {
        return;
    }
    auto output = std::make_unique<Output>();
    output->name = global.name;
    output->output = static_cast<wl_output*>(wl_registry_bind(connection_.registry(), global.name, &wl_output_interface,
                                                              std::min(global.version, kOverlayOutputVersion)));
    outputs_.push_back(std::move(output));
}

void WaylandOverlay::removeOutput(uint32_t name) {
    const auto found = std::find_if(outputs_.begin(), outputs_.end(), [name](const auto& o) { return o->name == name; });
    if (found == outputs_.end()) {
        return;
    }
    Surface* surface = (*found)->surface.get();
    if (surface && (surface->surface == keyboardFocus_)) {
        keyboardFocus_ = nullptr;
    }
    if (surface && (surface->surface == pointerFocus_)) {
        pointerFocus_ = nullptr;
    }
    if (surface && (surface->surface == inputSurface_)) {
        inputSurface_ = nullptr;
    }
    const bool wasMain = surface && isMain(*surface);
    outputs_.erase(found);
    log(LogCategory::APP, QStringLiteral("Pause overlay: an output went away"));
    if (wasMain) {
        // The content moves to the output that is now the first.
        requestRepaint();
        if (const QSize size = mainSize(); !size.isEmpty()) {
            mainResized.send(size);
        }
    }
}

void WaylandOverlay::show() {
    if (!globals_->layerShell || !globals_->compositor || !globals_->shm || !connection_.isConnected()) {
        loseEverything(QStringLiteral("the compositor offers no overlay layer"));
        return;
    }
    shown_ = true;
    if (placement_.everyOutput) {
        for (const auto& output : outputs_) {
            if (!output->surface) {
                createSurface(*output);
            }
        }
    }
    if (std::none_of(outputs_.begin(), outputs_.end(), [](const auto& o) { return o->surface != nullptr; })) {
        // No output advertised (yet): one surface where the compositor chooses.
        auto output = std::make_unique<Output>();
        outputs_.push_back(std::move(output));
        createSurface(*outputs_.back());
    }
    requestRepaint();
    connection_.flush();
}

void WaylandOverlay::hide() {
    shown_ = false;
    keyboardFocus_ = pointerFocus_ = inputSurface_ = nullptr;
    for (const auto& output : outputs_) {
        output->surface.reset();
    }
    // An output of our own making (none advertised) goes with its surface.
    std::erase_if(outputs_, [](const auto& output) { return output->output == nullptr; });
    if (connection_.isConnected()) {
        connection_.flush();
    }
}

std::optional<WaylandInputSerial> WaylandOverlay::lastInput() const {
    if (!inputSurface_ || !seat_ || !seat_->seat || !surfaceFor(inputSurface_)) {
        return std::nullopt;
    }
    return WaylandInputSerial{seat_->seat, inputSurface_, inputSerial_};
}

QPointF layerScrollDelta(QPointF value, QPoint steps) {
    // A wheel's notch is also reported as a motion of about 10-15 points; the notch count is what the user turned.
    return QPointF(steps.x() ? steps.x() * kWheelNotch : value.x(), steps.y() ? steps.y() * kWheelNotch : value.y());
}

size_t WaylandOverlay::surfaceCount() const {
    return static_cast<size_t>(
        std::count_if(outputs_.begin(), outputs_.end(), [](const auto& o) { return o->surface && o->surface->configured; }));
}

QSize WaylandOverlay::mainSize() const {
    for (const auto& output : outputs_) {
        if (output->surface) {
            return output->surface->size;
        }
    }
    return {};
}

bool WaylandOverlay::isMain(const Surface& surface) const {
    for (const auto& output : outputs_) {
        if (output->surface) {
            return output->surface.get() == &surface;
        }
    }
    return false;
}

WaylandOverlay::Surface* WaylandOverlay::surfaceFor(wl_surface* surface) const {
    if (!surface) {
        return nullptr;
    }
    for (const auto& output : outputs_) {
        if (output->surface && output->surface->surface == surface) {
            return output->surface.get();
        }
    }
    return nullptr;
}

void WaylandOverlay::createSurface(Output& output) {
    auto surface = std::make_unique<Surface>();
    surface->owner = this;
    surface->surface = wl_compositor_create_surface(globals_->compositor);
    const WaylandLayerPlacement& p = placement_;
    surface->layer = zwlr_layer_shell_v1_get_layer_surface(
        globals_->layerShell, surface->surface, output.output,
        p.overlayLayer ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP, nameSpace_.toUtf8().constData());
    zwlr_layer_surface_v1_add_listener(surface->layer, &OverlayListeners::layerListener, surface.get());
    zwlr_layer_surface_v1_set_anchor(surface->layer, (p.top ? ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP : 0) |
                                                         (p.bottom ? ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM : 0) |
                                                         (p.left ? ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT : 0) |
                                                         (p.right ? ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT : 0));
    zwlr_layer_surface_v1_set_size(surface->layer, static_cast<uint32_t>(std::max(0, p.size.width())),
                                   static_cast<uint32_t>(std::max(0, p.size.height())));
    zwlr_layer_surface_v1_set_margin(surface->layer, p.marginTop, p.marginRight, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(surface->layer, p.exclusiveZone);
    uint32_t keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    if (p.keyboard == LayerKeyboard::exclusive ||
        (p.keyboard == LayerKeyboard::onDemand && zwlr_layer_surface_v1_get_version(surface->layer) < kOnDemandKeyboardSince)) {
        // A compositor without focus on demand gives the keyboard only this way; a popover needs it for Escape.
        keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
    } else if (p.keyboard == LayerKeyboard::onDemand) {
        keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND;
    }
    zwlr_layer_surface_v1_set_keyboard_interactivity(surface->layer, keyboard);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(surface->surface);
    output.surface = std::move(surface);
}

void WaylandOverlay::configured(Surface& surface, uint32_t serial, uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(surface.layer, serial);
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    const bool resized = size != surface.size;
    surface.size = size;
    surface.configured = !size.isEmpty();
    if (resized && isMain(surface)) {
        mainResized.send(size);
    }
    paintSurface(surface);
    connection_.flush();
}

void WaylandOverlay::surfaceClosed(Surface& surface) {
    // The compositor took the surface away (its output went, or it will not show it): that output is uncovered.
    for (const auto& output : outputs_) {
        if (output->surface.get() == &surface) {
            if (keyboardFocus_ == surface.surface) {
                keyboardFocus_ = nullptr;
            }
            if (pointerFocus_ == surface.surface) {
                pointerFocus_ = nullptr;
            }
            if (inputSurface_ == surface.surface) {
                inputSurface_ = nullptr;
            }
            // Destroyed later: this runs inside the surface's own listener.
            RunLoop::main().post([keep = std::shared_ptr<Surface>(output->surface.release())] {});
            break;
        }
    }
    log(LogCategory::APP, QStringLiteral("Pause overlay: the compositor closed a surface"));
    if (shown_ && std::none_of(outputs_.begin(), outputs_.end(), [](const auto& o) { return o->surface != nullptr; })) {
        loseEverything(QStringLiteral("the compositor closed every surface"));
    }
}

WaylandOverlay::Buffer* WaylandOverlay::freeBuffer(Surface& surface) {
    std::erase_if(surface.buffers, [&](const auto& b) { return !b->busy && b->size != surface.size; });
    for (const auto& buffer : surface.buffers) {
        if (!buffer->busy) {
            return buffer.get();
        }
    }
    const int stride = surface.size.width() * 4;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(surface.size.height());
    const int fd = ::memfd_create("plumloft-overlay", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->data = data;
    buffer->bytes = bytes;
    buffer->size = surface.size;
    wl_shm_pool* pool = wl_shm_create_pool(globals_->shm, fd, static_cast<int32_t>(bytes));
    buffer->buffer =
        wl_shm_pool_create_buffer(pool, 0, surface.size.width(), surface.size.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_buffer_add_listener(buffer->buffer, &OverlayListeners::bufferListener, buffer.get());
    surface.buffers.push_back(std::move(buffer));
    return surface.buffers.back().get();
}

void WaylandOverlay::paintSurface(Surface& surface) {
    if (!surface.configured || !connection_.isConnected()) {
        return;
    }
    Buffer* buffer = freeBuffer(surface);
    if (!buffer) {
        log(LogCategory::APP, QStringLiteral("Pause overlay: no memory for a picture of %1x%2")
                                  .arg(surface.size.width())
                                  .arg(surface.size.height()));
        return;
    }
    // ARGB8888 in memory order on a little-endian machine is Qt's premultiplied ARGB32.
    QImage picture(static_cast<uchar*>(buffer->data), surface.size.width(), surface.size.height(), surface.size.width() * 4,
                   QImage::Format_ARGB32_Premultiplied);
    // Clear, for a surface whose picture has transparent corners; the pause window paints its background itself.
    picture.fill(Qt::transparent);
    if (paint_) {
        paint_(picture, isMain(surface));
    }
    buffer->busy = true;
    wl_surface_attach(surface.surface, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface.surface, 0, 0, surface.size.width(), surface.size.height());
    wl_surface_commit(surface.surface);
}

void WaylandOverlay::resize(QSize size) {
    if (size == placement_.size) {
        return;
    }
    placement_.size = size;
    for (const auto& output : outputs_) {
        if (output->surface && output->surface->layer) {
            zwlr_layer_surface_v1_set_size(output->surface->layer, static_cast<uint32_t>(size.width()),
                                           static_cast<uint32_t>(size.height()));
            // The compositor answers with a configure of the new size, which paints.
            wl_surface_commit(output->surface->surface);
        }
    }
    if (connection_.isConnected()) {
        connection_.flush();
    }
}

void WaylandOverlay::requestRepaint() {
    if (repaintPosted_ || !shown_) {
        return;
    }
    repaintPosted_ = true;
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive] {
        if (!alive.alive()) {
            return;
        }
        repaintPosted_ = false;
        if (!shown_) {
            return;
        }
        for (const auto& output : outputs_) {
            if (output->surface) {
                paintSurface(*output->surface);
            }
        }
        connection_.flush();
    });
}

void WaylandOverlay::loseEverything(const QString& why) {
    keyboardFocus_ = pointerFocus_ = inputSurface_ = nullptr;
    shown_ = false;
    // On a dead connection the requests these send go nowhere; the memory is freed all the same.
    outputs_.clear();
    seat_.reset();
    globals_ = std::make_unique<Globals>();
    if (lostSent_) {
        return;
    }
    lostSent_ = true;
    log(LogCategory::APP, QStringLiteral("Pause overlay ended: ") + why);
    lost.send();
}

}  // namespace plumloft
