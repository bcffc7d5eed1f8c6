#include "tools/monkey/monkey_desktop.h"

#include <xcb/xcb.h>

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/x11/x11_connection.h"

namespace plumloft::monkey {

namespace {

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

// The windows of `pid` at and under `window`, mapped or not, `depth` levels down at most.
void collect(X11Connection& x11, xcb_window_t window, int64_t pid, int depth, std::vector<uint32_t>& out) {
    const auto owner = x11.cardinalProperty(window, x11.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (owner && !owner->empty() && int64_t(owner->front()) == pid) {
        out.push_back(window);
        return;
    }
    if (depth == 0) {
        return;
    }
    for (const xcb_window_t child : childrenOf(x11.raw(), window)) {
        collect(x11, child, pid, depth - 1, out);
    }
}

}  // namespace

int64_t nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::vector<uint32_t> pingableWindows(X11Connection& x11, int64_t pid) {
    std::vector<uint32_t> windows;
    for (const xcb_window_t top : childrenOf(x11.raw(), x11.root())) {
        collect(x11, top, pid, kSearchDepth, windows);
    }
    const xcb_atom_t protocols = x11.atom("WM_PROTOCOLS");
    const xcb_atom_t pingAtom = x11.atom("_NET_WM_PING");
    std::erase_if(windows, [&](uint32_t window) {
        const auto listed = x11.cardinalProperty(window, protocols, XCB_ATOM_ATOM);
        return !listed || std::find(listed->begin(), listed->end(), pingAtom) == listed->end();
    });
    return windows;
}

QString describeWindow(X11Connection& x11, uint32_t window) {
    xcb_connection_t* c = x11.raw();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const QString size = geometry ? QStringLiteral("%1x%2").arg(geometry->width).arg(geometry->height) : QStringLiteral("gone");
    free(geometry);
    return QStringLiteral("\"%1\" %2").arg(x11.utf8Property(window, "_NET_WM_NAME").value_or(QString()), size);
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
