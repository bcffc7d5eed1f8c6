#include "tools/monkey/monkey_desktop.h"

#include <xcb/xcb.h>

#include <QDateTime>
#include <QHash>
#include <cstdlib>
#include <cstring>

#include "platform/x11/x11_connection.h"
#include "tools/desktop_test_support.h"

namespace plumloft::monkey {

namespace {

constexpr int kMinimumSide = 16;
// How deep under a top-level window of the root a client may sit: the window manager's frame, and trayer's panel
// with its embedded icons.
constexpr int kSearchDepth = 3;

std::vector<xcb_window_t> childrenOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) {
        return {};
    }
    const xcb_window_t* first = xcb_query_tree_children(tree);
    std::vector<xcb_window_t> children(first, first + xcb_query_tree_children_length(tree));
    free(tree);
    return children;
}

struct Found {
    xcb_window_t window;
    bool overrideRedirect;
    bool viewable;
};

// The windows of `pid` at and under `window`, bottom to top, `depth` levels down at most.
void collect(X11Connection& x11, xcb_window_t window, int64_t pid, int depth, bool parentOverride, std::vector<Found>& out) {
    xcb_connection_t* c = x11.raw();
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes) {
        return;
    }
    const bool overrideRedirect = parentOverride || attributes->override_redirect;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    const auto owner = x11.cardinalProperty(window, x11.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (owner && !owner->empty() && int64_t(owner->front()) == pid) {
        out.push_back({window, overrideRedirect, viewable});
        return;
    }
    if (depth == 0) {
        return;
    }
    for (const xcb_window_t child : childrenOf(c, window)) {
        collect(x11, child, pid, depth - 1, overrideRedirect, out);
    }
}

}  // namespace

int64_t nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::vector<AppWindow> applicationWindows(testing::XvfbSession& session, int64_t pid, bool viewable) {
    X11Connection& x11 = session.inspector();
    std::vector<Found> found;
    for (const xcb_window_t top : childrenOf(x11.raw(), x11.root())) {
        collect(x11, top, pid, kSearchDepth, false, found);
    }
    std::vector<AppWindow> windows;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (viewable && !it->viewable) {
            continue;
        }
        const auto frame = testing::geometryOnRoot(session, it->window);
        if (!frame || (viewable && (frame->width < kMinimumSide || frame->height < kMinimumSide))) {
            continue;
        }
        AppWindow window{it->window, QRect(frame->x, frame->y, frame->width, frame->height), {}, it->overrideRedirect};
        window.name = x11.utf8Property(it->window, "_NET_WM_NAME").value_or(QString());
        windows.push_back(window);
    }
    return windows;
}

std::vector<QPoint> clickablePlaces(const QImage& shot, const QRect& area) {
    constexpr int kStep = 3;
    constexpr int kContrast = 60;
    const QRect bounded = area.intersected(shot.rect());
    if (bounded.isEmpty()) {
        return {};
    }
    const QImage image = shot.format() == QImage::Format_RGB32 || shot.format() == QImage::Format_ARGB32
                             ? shot
                             : shot.convertToFormat(QImage::Format_RGB32);
    const auto pixel = [&image](int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; };
    // The background: the most common colour, by 4 bits a channel.
    QHash<uint32_t, int> counts;
    for (int y = bounded.top(); y <= bounded.bottom(); y += kStep) {
        for (int x = bounded.left(); x <= bounded.right(); x += kStep) {
            const QRgb p = pixel(x, y);
            ++counts[((qRed(p) >> 4) << 8) | ((qGreen(p) >> 4) << 4) | (qBlue(p) >> 4)];
        }
    }
    uint32_t background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most || (it.value() == most && it.key() < background)) {
            most = it.value();
            background = it.key();
        }
    }
    const int r = int((background >> 8) & 0xF) * 16 + 8;
    const int g = int((background >> 4) & 0xF) * 16 + 8;
    const int b = int(background & 0xF) * 16 + 8;
    std::vector<QPoint> places;
    for (int y = bounded.top(); y <= bounded.bottom(); y += kStep) {
        for (int x = bounded.left(); x <= bounded.right(); x += kStep) {
            const QRgb p = pixel(x, y);
            if (std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) > kContrast) {
                places.emplace_back(x, y);
            }
        }
    }
    return places;
}

QImage grab(X11Connection& x11, const QRect& area) {
    const QRect screen(0, 0, x11.screen()->width_in_pixels, x11.screen()->height_in_pixels);
    const QRect bounded = area.intersected(screen);
    if (bounded.isEmpty()) {
        return {};
    }
    xcb_connection_t* c = x11.raw();
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x11.root(), int16_t(bounded.x()), int16_t(bounded.y()),
                                          uint16_t(bounded.width()), uint16_t(bounded.height()), ~0u),
                            nullptr);
    if (!reply) {
        return {};
    }
    QImage image = QImage(xcb_get_image_data(reply), bounded.width(), bounded.height(), QImage::Format_RGB32).copy();
    free(reply);
    return image;
}

std::unique_ptr<WindowPinger> WindowPinger::open(const QByteArray& displayName) {
    std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<WindowPinger>(new WindowPinger(std::move(connection)));
}

WindowPinger::WindowPinger(std::unique_ptr<X11Connection> connection) : connection_(std::move(connection)) {
    // The answer goes to the root window for the window manager (Qt sends it to those who watch the root's structure
    // or redirect its children); any client that watches there hears it too.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_->raw(), connection_->root(), XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = connection_->atom("WM_PROTOCOLS");
    const xcb_atom_t pingAtom = connection_->atom("_NET_WM_PING");
    connection_->setEventHandler([this, protocols, pingAtom](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return;
        }
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type == protocols && message->format == 32 && message->data.data32[0] == pingAtom && outstanding_ &&
            message->data.data32[1] == *outstanding_) {
            outstanding_.reset();
        }
    });
    connection_->flush();
}

WindowPinger::~WindowPinger() = default;

void WindowPinger::ping(uint32_t window) {
    if (outstanding_) {
        return;
    }
    // The timestamp field carries a counter of our own, which the client sends back unchanged; a window manager's
    // pings carry server times, far larger.
    const uint32_t id = ++counter_;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection_->atom("WM_PROTOCOLS");
    event.data.data32[0] = connection_->atom("_NET_WM_PING");
    event.data.data32[1] = id;
    event.data.data32[2] = window;
    xcb_send_event(connection_->raw(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    connection_->flush();
    outstanding_ = id;
    target_ = window;
    sentAt_ = nowMs();
}

void WindowPinger::poll() {
    connection_->sync();
}

std::optional<int64_t> WindowPinger::waitingMs() const {
    if (!outstanding_) {
        return std::nullopt;
    }
    return nowMs() - sentAt_;
}

}  // namespace plumloft::monkey
