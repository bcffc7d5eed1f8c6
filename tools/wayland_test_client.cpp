// A native Wayland window for the Wayland desktop tests: one xdg toplevel of one colour, with the app_id and title
// given on the command line (no app_id at all with --no-app-id), that says on its standard output when it has the
// keyboard focus and which keys reach it:
//   wayland_test_client --app-id org.example.Notes --title Notes [--colour 0xff3366cc]
// prints "mapped", then "focus in" / "focus out", "fullscreen" / "not fullscreen" and "key <code>" lines as they
// happen, and ends when the compositor closes the window or the connection. With --reopen-as <app_id>, a line on its
// standard input closes the window and opens another of that app_id and the same title at once, as a program does
// that closes one window while it opens the next; it says "mapped" again when the new one is.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

struct Client {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    int width = 320;
    int height = 240;
    uint32_t colour = 0xff3366cc;
    bool mapped = false;
    bool closed = false;
    bool fullscreen = false;
};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

wl_buffer* makeBuffer(Client& client) {
    const int stride = client.width * 4;
    const int size = stride * client.height;
    const int fd = memfd_create("wayland-test-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) {
        return nullptr;
    }
    auto* pixels = static_cast<uint32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    for (int i = 0; i < client.width * client.height; ++i) {
        pixels[i] = client.colour;
    }
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, client.width, client.height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void draw(Client& client) {
    wl_buffer* buffer = makeBuffer(client);
    if (!buffer) {
        say("no buffer");
        client.closed = true;
        return;
    }
    wl_surface_attach(client.surface, buffer, 0, 0);
    wl_surface_damage(client.surface, 0, 0, client.width, client.height);
    wl_surface_commit(client.surface);
}

const wl_keyboard_listener kKeyboard = {
    [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); },
    [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { say("focus in"); },
    [](void*, wl_keyboard*, uint32_t, wl_surface*) { say("focus out"); },
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
            std::printf("key %u\n", key);
            std::fflush(stdout);
        }
    },
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

const wl_seat_listener kSeat = {
    [](void* data, wl_seat* seat, uint32_t capabilities) {
        auto* client = static_cast<Client*>(data);
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !client->keyboard) {
            client->keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(client->keyboard, &kKeyboard, client);
        }
    },
    [](void*, wl_seat*, const char*) {},
};

const xdg_wm_base_listener kWmBase = {[](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};

const xdg_surface_listener kXdgSurface = {[](void* data, xdg_surface* surface, uint32_t serial) {
    auto* client = static_cast<Client*>(data);
    xdg_surface_ack_configure(surface, serial);
    draw(*client);
    if (!client->mapped) {
        client->mapped = true;
        say("mapped");
    }
}};

const xdg_toplevel_listener kToplevel = {
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
        auto* client = static_cast<Client*>(data);
        if (width > 0 && height > 0) {
            client->width = width;
            client->height = height;
        }
        bool fullscreen = false;
        for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
            fullscreen |= static_cast<const uint32_t*>(states->data)[i] == XDG_TOPLEVEL_STATE_FULLSCREEN;
        }
        if (fullscreen != client->fullscreen) {
            client->fullscreen = fullscreen;
            say(fullscreen ? "fullscreen" : "not fullscreen");
        }
    },
    [](void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const wl_registry_listener kRegistry = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* client = static_cast<Client*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            client->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            client->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(client->wmBase, &kWmBase, client);
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !client->seat) {
            client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            wl_seat_add_listener(client->seat, &kSeat, client);
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

}  // namespace

void openWindow(Client& client, const char* appId, const char* title) {
    client.mapped = false;
    client.fullscreen = false;
    client.surface = wl_compositor_create_surface(client.compositor);
    client.xdgSurface = xdg_wm_base_get_xdg_surface(client.wmBase, client.surface);
    xdg_surface_add_listener(client.xdgSurface, &kXdgSurface, &client);
    client.toplevel = xdg_surface_get_toplevel(client.xdgSurface);
    xdg_toplevel_add_listener(client.toplevel, &kToplevel, &client);
    xdg_toplevel_set_title(client.toplevel, title);
    if (appId) {
        xdg_toplevel_set_app_id(client.toplevel, appId);
    }
    wl_surface_commit(client.surface);
}

void closeWindow(Client& client) {
    xdg_toplevel_destroy(client.toplevel);
    xdg_surface_destroy(client.xdgSurface);
    wl_surface_destroy(client.surface);
}

int main(int argc, char** argv) {
    Client client;
    const char* appId = nullptr;
    bool noAppId = false;
    const char* title = "Wayland test client";
    const char* reopenAs = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--app-id" && i + 1 < argc) {
            appId = argv[++i];
        } else if (argument == "--reopen-as" && i + 1 < argc) {
            reopenAs = argv[++i];
        } else if (argument == "--no-app-id") {
            noAppId = true;
        } else if (argument == "--title" && i + 1 < argc) {
            title = argv[++i];
        } else if (argument == "--colour" && i + 1 < argc) {
            client.colour = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 16));
        }
    }
    client.display = wl_display_connect(nullptr);
    if (!client.display) {
        say("no compositor");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(client.display);
    wl_registry_add_listener(registry, &kRegistry, &client);
    wl_display_roundtrip(client.display);
    if (!client.compositor || !client.shm || !client.wmBase) {
        say("missing globals");
        return 1;
    }
    openWindow(client, noAppId ? nullptr : appId ? appId : "org.plumloft.WaylandTestClient", title);
    if (!reopenAs) {
        while (!client.closed && wl_display_dispatch(client.display) >= 0) {
        }
        return 0;
    }
    // The display and the standard input both wake the loop until the window is reopened.
    while (!client.closed) {
        while (wl_display_prepare_read(client.display) != 0) {
            wl_display_dispatch_pending(client.display);
        }
        wl_display_flush(client.display);
        pollfd fds[2] = {{wl_display_get_fd(client.display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, reopenAs ? 2 : 1, -1) < 0) {
            wl_display_cancel_read(client.display);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(client.display) < 0) {
                break;
            }
        } else {
            wl_display_cancel_read(client.display);
        }
        if (wl_display_dispatch_pending(client.display) < 0) {
            break;
        }
        if (reopenAs && (fds[1].revents & (POLLIN | POLLHUP))) {
            char line[64];
            if (read(STDIN_FILENO, line, sizeof line) <= 0) {
                continue;
            }
            closeWindow(client);
            openWindow(client, reopenAs, title);
            reopenAs = nullptr;
        }
    }
    return 0;
}
