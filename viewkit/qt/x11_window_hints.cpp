#include "viewkit/qt/x11_window_hints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "platform/x11/x11_connection.h"

namespace plumloft::viewkit::qt {

namespace {
X11Connection* connection() {
    static std::unique_ptr<X11Connection> x = [] {
        return QGuiApplication::platformName() == QLatin1String("xcb") ? X11Connection::open(std::nullopt)
                                                                       : std::unique_ptr<X11Connection>();
    }();
    return x && x->isAlive() ? x.get() : nullptr;
}
}  // namespace

void setOnAllWorkspaces(QWindow* window, bool onAll) {
    X11Connection* x = window ? connection() : nullptr;
    if (!x) {
        return;
    }
    const auto id = uint32_t(window->winId());
    // Source indication 1: an ordinary application asks.
    x->sendRootMessage(id, x->atom("_NET_WM_STATE"), {onAll ? 1u : 0u, x->atom("_NET_WM_STATE_STICKY"), 0, 1, 0});
    if (onAll) {
        x->sendRootMessage(id, x->atom("_NET_WM_DESKTOP"), {0xFFFFFFFFu, 1, 0, 0, 0});
    }
    x->flush();
}

void keepTransientFor(QWindow* window, QWindow* parent) {
    X11Connection* x = window && parent && window->handle() && parent->handle() ? connection() : nullptr;
    if (!x) {
        return;
    }
    const auto id = uint32_t(window->winId());
    const auto parentId = uint32_t(parent->winId());
    const auto current = x->cardinalProperty(id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    if (current && current->size() == 1 && current->front() == parentId) {
        return;
    }
    xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parentId);
    x->flush();
}

QPoint mapToScreen(const QWidget* widget, QPoint local) {
    const QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, local);
    X11Connection* x = top->windowHandle() && top->isVisible() ? connection() : nullptr;
    if (!x) {
        return top->mapToGlobal(inTop);
    }
    auto cookie = xcb_translate_coordinates(x->raw(), xcb_window_t(top->winId()), x->root(), 0, 0);
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(x->raw(), cookie, nullptr);
    if (!reply) {
        return top->mapToGlobal(inTop);
    }
    // Device pixels on the display; widgets count in device-independent ones.
    const double ratio = top->devicePixelRatioF();
    const QPoint origin(int(reply->dst_x / ratio), int(reply->dst_y / ratio));
    free(reply);
    return origin + inTop;
}

bool windowsCanBeTranslucent() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return true;  // Wayland compositors blend; the offscreen platform draws into images
    }
    X11Connection* x = connection();
    if (!x) {
        return false;
    }
    // EWMH: a compositing manager owns the selection _NET_WM_CM_S<screen number>.
    const xcb_atom_t selection = x->atom("_NET_WM_CM_S0");
    auto cookie = xcb_get_selection_owner(x->raw(), selection);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(x->raw(), cookie, nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

}  // namespace plumloft::viewkit::qt
