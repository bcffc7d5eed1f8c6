#include "PlumLoft/startup/layer_popover.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <cstring>
#include <string>
#include <vector>

#include "PlumLoft/startup/layer_view_surface.h"
#include "PlumLoft/startup/overlay_app_window.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/wayland/testing/test_compositor.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/window_level_wayland.h"
#include "viewkit/views.h"
// The protocol names an argument "namespace", which C++ reserves.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-server-protocol.h"
#undef namespace

namespace plumloft {
namespace {

using testing::TestCompositor;
using testing::waitFor;

// A compositor's desktop as far as layer surfaces need one, touched on the server thread only: surfaces sized at
// their first commit, a layer shell, shared memory, and a seat with a pointer and a keyboard (with a real keymap)
// that the test puts on the surfaces of a namespace.
struct LayerDesktop {
    struct Layer {
        wl_resource* resource = nullptr;
        wl_resource* surface = nullptr;
        std::string nameSpace;
        uint32_t layer = 0;
        uint32_t width = 0, height = 0;
        uint32_t keyboard = 0;
        bool configured = false;
    };
    wl_global* layerShell = nullptr;
    std::vector<Layer> layers;
    std::vector<wl_resource*> pointers, keyboards;
    uint32_t serial = 100;
    std::string keymap;

    Layer* layerOf(wl_resource* surface) {
        for (Layer& layer : layers) {
            if (layer.resource && layer.surface == surface) {
                return &layer;
            }
        }
        return nullptr;
    }
    Layer* named(const std::string& nameSpace) {
        for (Layer& layer : layers) {
            if (layer.resource && layer.nameSpace == nameSpace) {
                return &layer;
            }
        }
        return nullptr;
    }
};

LayerDesktop& desktopOf(wl_resource* resource) {
    return *static_cast<LayerDesktop*>(wl_resource_get_user_data(resource));
}

LayerDesktop::Layer* layerOfResource(wl_resource* resource) {
    for (LayerDesktop::Layer& layer : desktopOf(resource).layers) {
        if (layer.resource == resource) {
            return &layer;
        }
    }
    return nullptr;
}

const struct wl_surface_interface kSurface = {
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    [](wl_client*, wl_resource*, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client* client, wl_resource*, uint32_t id) { wl_resource_create(client, &wl_callback_interface, 1, id); },
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource* resource) {
        LayerDesktop& desktop = desktopOf(resource);
        LayerDesktop::Layer* layer = desktop.layerOf(resource);
        if (layer && !layer->configured) {
            // Sized as asked, or as the output along a stretched edge.
            layer->configured = true;
            zwlr_layer_surface_v1_send_configure(layer->resource, ++desktop.serial, layer->width ? layer->width : 1280,
                                                 layer->height ? layer->height : 720);
        }
    },
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
};

const struct wl_compositor_interface kCompositor = {
    [](wl_client* client, wl_resource* resource, uint32_t id) {
        wl_resource* surface = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
        wl_resource_set_implementation(surface, &kSurface, wl_resource_get_user_data(resource), nullptr);
    },
    [](wl_client* client, wl_resource*, uint32_t id) { wl_resource_create(client, &wl_region_interface, 1, id); },
};

const struct zwlr_layer_surface_v1_interface kLayerSurface = {
    [](wl_client*, wl_resource* resource, uint32_t width, uint32_t height) {
        LayerDesktop::Layer* layer = layerOfResource(resource);
        layer->width = width;
        layer->height = height;
    },
    [](wl_client*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource* resource, uint32_t keyboard) { layerOfResource(resource)->keyboard = keyboard; },
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    [](wl_client*, wl_resource*, uint32_t) {},
};

const struct zwlr_layer_shell_v1_interface kLayerShell = {
    [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surface, wl_resource*, uint32_t onLayer,
       const char* nameSpace) {
        wl_resource* layer = wl_resource_create(client, &zwlr_layer_surface_v1_interface, wl_resource_get_version(resource), id);
        LayerDesktop& desktop = desktopOf(resource);
        desktop.layers.push_back(LayerDesktop::Layer{layer, surface, nameSpace, onLayer});
        wl_resource_set_implementation(layer, &kLayerSurface, &desktop, [](wl_resource* gone) {
            if (LayerDesktop::Layer* held = layerOfResource(gone)) {
                held->resource = nullptr;
            }
        });
    },
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
};

const struct wl_pointer_interface kPointer = {
    [](wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
};
const struct wl_keyboard_interface kKeyboard = {[](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};

void sendKeymap(wl_resource* keyboard, const std::string& keymap) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const size_t size = keymap.size() + 1;
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) == 0) {
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data != MAP_FAILED) {
            std::memcpy(data, keymap.c_str(), size);
            munmap(data, size);
            wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
        }
    }
    if (fd >= 0) {
        close(fd);
    }
}

const struct wl_seat_interface kSeat = {
    [](wl_client* client, wl_resource* resource, uint32_t id) {
        wl_resource* pointer = wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(resource), id);
        LayerDesktop& desktop = desktopOf(resource);
        wl_resource_set_implementation(pointer, &kPointer, &desktop,
                                       [](wl_resource* gone) { std::erase(desktopOf(gone).pointers, gone); });
        desktop.pointers.push_back(pointer);
    },
    [](wl_client* client, wl_resource* resource, uint32_t id) {
        wl_resource* keyboard = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(resource), id);
        LayerDesktop& desktop = desktopOf(resource);
        wl_resource_set_implementation(keyboard, &kKeyboard, &desktop,
                                       [](wl_resource* gone) { std::erase(desktopOf(gone).keyboards, gone); });
        desktop.keyboards.push_back(keyboard);
        sendKeymap(keyboard, desktop.keymap);
    },
    [](wl_client*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
};

std::string defaultKeymap() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    std::string text;
    if (keymap) {
        char* made = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = made;
        free(made);
        xkb_keymap_unref(keymap);
    }
    if (context) {
        xkb_context_unref(context);
    }
    return text;
}

// One compositor of that kind with the popover (and whatever else a test makes) as its client.
struct LayerDesktopClient {
    LayerDesktopClient() {
        desktop.keymap = defaultKeymap();
        compositor.run([this](wl_display* display) {
            wl_display_init_shm(display);
            wl_global_create(
                display, &wl_compositor_interface, 4, &desktop, [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                    wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
                    wl_resource_set_implementation(resource, &kCompositor, data, nullptr);
                });
            desktop.layerShell = wl_global_create(display, &zwlr_layer_shell_v1_interface, 4, &desktop,
                                                  [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                                                      wl_resource* resource = wl_resource_create(
                                                          client, &zwlr_layer_shell_v1_interface, static_cast<int>(version), id);
                                                      wl_resource_set_implementation(resource, &kLayerShell, data, nullptr);
                                                  });
            wl_global_create(
                display, &wl_seat_interface, 5, &desktop, [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
                    wl_resource_set_implementation(resource, &kSeat, data, nullptr);
                    wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
                });
        });
        connection = WaylandConnection::open(compositor.socketName());
        if (connection) {
            popover = std::make_unique<LayerPopover>(*connection, QStringLiteral("plumloft"));
            popover->setDidClose([this] { ++closes; });
        }
    }
    ~LayerDesktopClient() {
        popover.reset();
        connection.reset();
        compositor.stop();
    }

    // Opens the popover with a button that counts its presses; whether both its surfaces were sized.
    bool open() {
        popover->show(
            [this] {
                return viewkit::View(viewkit::Button(QStringLiteral("Open"), [this] { ++pressed; })).frame({.height = 40});
            },
            {}, 300);
        return waitFor([&] {
            bool ready = false;
            compositor.run([&](wl_display*) {
                const LayerDesktop::Layer* shown = desktop.named("plumloft-popover");
                const LayerDesktop::Layer* elsewhere = desktop.named("plumloft-popover-elsewhere");
                ready = shown && shown->configured && elsewhere && elsewhere->configured;
            });
            return ready && popover->surfaceForTesting() && popover->surfaceForTesting()->overlay().surfaceCount() == 1;
        });
    }
    // Runs `act` on the server thread with the surface of `nameSpace`.
    void onSurface(const std::string& nameSpace, const std::function<void(wl_resource* surface)>& act) {
        compositor.run([&](wl_display*) {
            if (LayerDesktop::Layer* layer = desktop.named(nameSpace)) {
                act(layer->surface);
            }
        });
    }
    void click(const std::string& nameSpace, double x, double y) {
        onSurface(nameSpace, [&](wl_resource* surface) {
            for (wl_resource* pointer : desktop.pointers) {
                wl_pointer_send_enter(pointer, ++desktop.serial, surface, wl_fixed_from_double(x), wl_fixed_from_double(y));
                wl_pointer_send_frame(pointer);
                wl_pointer_send_button(pointer, ++desktop.serial, 0, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
                wl_pointer_send_frame(pointer);
                wl_pointer_send_button(pointer, ++desktop.serial, 0, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
                wl_pointer_send_frame(pointer);
            }
        });
    }
    void giveKeyboard(const std::string& nameSpace) {
        onSurface(nameSpace, [&](wl_resource* surface) {
            wl_array keys;
            wl_array_init(&keys);
            for (wl_resource* keyboard : desktop.keyboards) {
                wl_keyboard_send_enter(keyboard, ++desktop.serial, surface, &keys);
            }
            wl_array_release(&keys);
        });
    }
    void takeKeyboard(const std::string& nameSpace) {
        onSurface(nameSpace, [&](wl_resource* surface) {
            for (wl_resource* keyboard : desktop.keyboards) {
                wl_keyboard_send_leave(keyboard, ++desktop.serial, surface);
            }
        });
    }
    void press(uint32_t key) {
        compositor.run([&](wl_display*) {
            for (wl_resource* keyboard : desktop.keyboards) {
                wl_keyboard_send_key(keyboard, ++desktop.serial, 0, key, WL_KEYBOARD_KEY_STATE_PRESSED);
            }
        });
    }

    TestCompositor compositor;
    LayerDesktop desktop;
    std::unique_ptr<WaylandConnection> connection;
    std::unique_ptr<LayerPopover> popover;
    int closes = 0;
    int pressed = 0;
};

class LayerPopoverTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::setMain(&loop_); }
    void TearDown() override { RunLoop::setMain(nullptr); }

private:
    QtRunLoop loop_;
};

TEST_F(LayerPopoverTest, ItsControlsTakeClicksAndTheKeyboardComesOnDemand) {
    LayerDesktopClient d;
    ASSERT_FALSE(d.desktop.keymap.empty());
    ASSERT_TRUE(d.connection);
    ASSERT_TRUE(d.open());
    d.compositor.run([&](wl_display*) {
        EXPECT_EQ(d.desktop.named("plumloft-popover")->keyboard,
                  uint32_t(ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND));
        EXPECT_EQ(d.desktop.named("plumloft-popover-elsewhere")->keyboard,
                  uint32_t(ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE));
        EXPECT_EQ(d.desktop.named("plumloft-popover")->width, 300u);
        // Above the surface that catches clicks elsewhere on any compositor: compositors order the surfaces of one
        // layer differently (KWin puts the later one on top), so the two lie on layers of their own.
        EXPECT_GT(d.desktop.named("plumloft-popover")->layer, d.desktop.named("plumloft-popover-elsewhere")->layer);
    });
    d.click("plumloft-popover", 150, 20);
    EXPECT_TRUE(waitFor([&] { return d.pressed == 1; }));
    // Keys other than Escape leave it open.
    d.giveKeyboard("plumloft-popover");
    d.press(KEY_A);
    ASSERT_TRUE(d.connection->roundtrip());
    EXPECT_TRUE(d.popover->isShown());
    EXPECT_EQ(d.closes, 0);
}

TEST_F(LayerPopoverTest, ItClosesAsAPopoverDoes) {
    const struct {
        const char* what;
        std::function<void(LayerDesktopClient&)> act;
    } cases[] = {
        {"a click elsewhere", [](LayerDesktopClient& d) { d.click("plumloft-popover-elsewhere", 10, 600); }},
        {"Escape",
         [](LayerDesktopClient& d) {
             d.giveKeyboard("plumloft-popover");
             d.press(KEY_ESC);
         }},
        {"the keyboard going elsewhere",
         [](LayerDesktopClient& d) {
             d.giveKeyboard("plumloft-popover");
             d.takeKeyboard("plumloft-popover");
         }},
        {"the compositor withdrawing the layer shell",
         [](LayerDesktopClient& d) { d.compositor.run([&](wl_display*) { wl_global_destroy(d.desktop.layerShell); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayerDesktopClient d;
        ASSERT_TRUE(d.connection);
        ASSERT_TRUE(d.open());
        c.act(d);
        EXPECT_TRUE(waitFor([&] { return d.closes == 1; }));
        EXPECT_FALSE(d.popover->isShown());
        EXPECT_EQ(d.pressed, 0);
        // Its surfaces are gone from the compositor.
        EXPECT_TRUE(waitFor([&] {
            bool gone = false;
            d.compositor.run([&](wl_display*) {
                gone = !d.desktop.named("plumloft-popover") && !d.desktop.named("plumloft-popover-elsewhere");
            });
            return gone;
        }));
    }
}

// The pause window on the same layer shell: when the compositor withdraws it, the window closes as code would close
// it, and a window dropped right then (its owner reacting to the overlay's end) is not reached by that close.
TEST_F(LayerPopoverTest, ABlockWindowWhoseLayerShellGoesClosesAndMayBeDroppedAtOnce) {
    for (const bool dropAtOnce : {false, true}) {
        SCOPED_TRACE(dropAtOnce ? "dropped at once" : "kept");
        LayerDesktopClient d;
        ASSERT_TRUE(d.connection);
        int closed = 0;
        auto window = std::make_unique<OverlayAppWindow>(
            *d.connection, QStringLiteral("block:org.example.Notes"),
            [] { return viewkit::View(viewkit::Text(QStringLiteral("Paused"))); }, viewkit::Color::black(), [&] { ++closed; });
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(waitFor([&] { return window->overlay().surfaceCount() == 1; }));
        d.compositor.run([&](wl_display*) { wl_global_destroy(d.desktop.layerShell); });
        // The withdrawal is read and the overlay ends; the window's close waits for the loop's next turn.
        ASSERT_TRUE(d.connection->roundtrip());
        EXPECT_FALSE(window->isVisible());
        if (dropAtOnce) {
            window.reset();
            // The close it posted, had it posted one unguarded, would run now.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(closed, 0);
        } else {
            EXPECT_TRUE(waitFor([&] { return closed == 1; }));
        }
    }
}

}  // namespace
}  // namespace plumloft
