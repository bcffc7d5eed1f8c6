// A pointer for the Wayland desktop tests, on a compositor that has no input devices of its own: a virtual pointer
// (wlroots' zwlr_virtual_pointer_v1) that lives as long as this program and does what its standard input says,
// one command a line, answering "done" once the compositor has handled it:
//   wayland_test_pointer --extent 1280 720
//   move 1200 20      the pointer to that spot of the layout
//   click             the left button pressed and released there
//   wheel 2           two notches down (negative: up)
// It prints "ready" once the pointer exists, and ends at the end of its input or of the connection.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The protocol's two interfaces, as the wire knows them; only the requests this program sends are used.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
extern const wl_interface kVirtualPointer;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};

enum Request : uint32_t { motionAbsolute = 1, button = 2, axis = 3, frame = 4, axisSource = 5, axisDiscrete = 7 };

struct Pointer {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* pointer = nullptr;
    uint32_t time = 0;
};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

const wl_registry_listener kRegistry = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* p = static_cast<Pointer*>(data);
        if (std::strcmp(interface, "wl_seat") == 0 && !p->seat) {
            p->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, kVirtualPointerManager.name) == 0) {
            p->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kVirtualPointerManager, 1));
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

bool perform(Pointer& p, const std::string& line, int width, int height) {
    // Times only need to grow.
    p.time += 10;
    int x = 0, y = 0, steps = 0;
    if (std::sscanf(line.c_str(), "move %d %d", &x, &y) == 2) {
        wl_proxy_marshal(p.pointer, motionAbsolute, p.time, uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height));
        wl_proxy_marshal(p.pointer, frame);
    } else if (line == "click") {
        wl_proxy_marshal(p.pointer, button, p.time, uint32_t(BTN_LEFT), uint32_t(WL_POINTER_BUTTON_STATE_PRESSED));
        wl_proxy_marshal(p.pointer, frame);
        wl_proxy_marshal(p.pointer, button, p.time + 5, uint32_t(BTN_LEFT), uint32_t(WL_POINTER_BUTTON_STATE_RELEASED));
        wl_proxy_marshal(p.pointer, frame);
    } else if (std::sscanf(line.c_str(), "wheel %d", &steps) == 1) {
        wl_proxy_marshal(p.pointer, axisSource, uint32_t(WL_POINTER_AXIS_SOURCE_WHEEL));
        wl_proxy_marshal(p.pointer, axisDiscrete, p.time, uint32_t(WL_POINTER_AXIS_VERTICAL_SCROLL),
                         wl_fixed_from_int(15 * steps), steps);
        wl_proxy_marshal(p.pointer, frame);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--extent") == 0 && i + 2 < argc) {
            width = std::atoi(argv[i + 1]);
            height = std::atoi(argv[i + 2]);
            i += 2;
        }
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        say("no compositor");
        return 1;
    }
    Pointer p;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &p);
    wl_display_roundtrip(display);
    if (!p.manager) {
        say("no virtual pointer");
        return 1;
    }
    p.pointer = wl_proxy_marshal_constructor(p.manager, 0, &kVirtualPointer, p.seat, nullptr);
    wl_display_roundtrip(display);
    say("ready");
    std::string pending;
    char chunk[256];
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) {
            break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (wl_display_dispatch(display) < 0) {
                break;
            }
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP))) {
            continue;
        }
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        pending.append(chunk, size_t(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!perform(p, line, width, height)) {
                say("unknown command");
                continue;
            }
            wl_display_roundtrip(display);
            say("done");
        }
    }
    wl_proxy_marshal(p.pointer, 8);
    wl_proxy_destroy(p.pointer);
    wl_display_disconnect(display);
    return 0;
}
