#include "platform/workspace/window_level_x11.h"

#include <xcb/xcb.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/x11/x11_connection.h"

namespace plumloft {
namespace {

constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

void logWindowLevelBackendOnce(const QString& message) {
    logOnce(LogCategory::APP, QStringLiteral("Block window level backend"), message);
}

}  // namespace

WindowLevelX11::WindowLevelX11(std::optional<QByteArray> displayName) {
    x_ = openBackendConnection(displayName, QStringLiteral("Block window level"),
                               QStringLiteral("the block window only asks to stay on top"));
    if (!x_) {
        return;
    }
    logWindowLevelBackendOnce(QStringLiteral("Block window level backend: X11 (display ") + x_->displayName() + QLatin1Char(')'));
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
    x_->setEventHandler([this](const xcb_generic_event_t* event) { handleEvent(event); });
    x_->flush();
}

WindowLevelX11::~WindowLevelX11() = default;

void WindowLevelX11::showAtHighestLevel(QWindow* window) {
    if (!window) {
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<QRect> frames;
    std::optional<size_t> primary;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        frames.push_back(screens[i]->geometry());
        if (screens[i] == QGuiApplication::primaryScreen()) {
            primary = static_cast<size_t>(i);
        }
    }
    // Without any screen the window is still shown; the platform places it.
    if (const auto index = screenIndexForPointer(frames, QCursor::pos(), primary)) {
        window->setScreen(screens[static_cast<qsizetype>(*index)]);
        window->setGeometry(frames[*index]);
    }
    window->setFlags(window->flags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->showFullScreen();
    window->raise();
    window->requestActivate();

    if (!x_ || !x_->isAlive() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    const auto id = static_cast<uint32_t>(window->winId());
    pruneClosed();
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.id == id; });
    if (kept == kept_.end()) {
        kept_.push_back({window, id, {}, false, false});
    } else {
        kept->throttled = false;
        kept->raises.clear();
    }
    // Hints sent before the window manager took the window in are lost, so wait for WM_STATE, which it sets
    // when it manages the window. Listen first, then look, so the change cannot slip between.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x_->raw(), id, XCB_CW_EVENT_MASK, &mask);
    x_->flush();
    const xcb_atom_t wmState = x_->atom("WM_STATE");
    if (x_->cardinalProperty(id, wmState, wmState)) {
        applyLevel(id);
    }
}

void WindowLevelX11::applyLevel(uint32_t id) {
    const xcb_atom_t state = x_->atom("_NET_WM_STATE");
    x_->sendRootMessage(id, state,
                        {kStateAdd, x_->atom("_NET_WM_STATE_ABOVE"), x_->atom("_NET_WM_STATE_STICKY"), kEwmhSourcePager, 0});
    x_->sendRootMessage(id, state, {kStateAdd, x_->atom("_NET_WM_STATE_FULLSCREEN"), 0, kEwmhSourcePager, 0});
    x_->sendRootMessage(id, x_->atom("_NET_WM_DESKTOP"), {kAllDesktops, kEwmhSourcePager, 0, 0, 0});
    raise(id);
}

void WindowLevelX11::raise(uint32_t id) {
    x_->sendRootMessage(id, x_->atom("_NET_ACTIVE_WINDOW"), {kEwmhSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    x_->sendRootMessage(id, x_->atom("_NET_RESTACK_WINDOW"), {kEwmhSourcePager, XCB_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
}

void WindowLevelX11::pruneClosed() {
    std::erase_if(kept_, [](const Kept& kept) { return !kept.window || !kept.window->isVisible(); });
}

void WindowLevelX11::handleEvent(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    pruneClosed();
    if (notify->window == x_->root() && notify->atom == x_->atom("_NET_ACTIVE_WINDOW")) {
        keepAbove(activeWindow().value_or(0));
        return;
    }
    if (notify->atom == x_->atom("WM_STATE") && notify->state == XCB_PROPERTY_NEW_VALUE) {
        for (const Kept& kept : kept_) {
            if (kept.id == notify->window) {
                applyLevel(kept.id);
            }
        }
    }
}

std::optional<QRect> WindowLevelX11::frameOnRoot(uint32_t id) {
    xcb_connection_t* c = x_->raw();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, x_->root(), 0, 0), nullptr);
    x_->dispatchQueuedEvents();
    std::optional<QRect> rect;
    if (geometry && origin) {
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    free(geometry);
    free(origin);
    return rect;
}

std::optional<uint32_t> WindowLevelX11::activeWindow() {
    const auto active = x_->cardinalProperty(x_->root(), x_->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active && !active->empty() && active->front() != 0 ? std::optional<uint32_t>(active->front()) : std::nullopt;
}

void WindowLevelX11::keepAbove(uint32_t activeWindow) {
    if (activeWindow == 0) {
        return;
    }
    const auto activeFrame = frameOnRoot(activeWindow);
    const Date now = Clock::current().now();
    for (Kept& kept : kept_) {
        if (kept.id == activeWindow) {
            continue;
        }
        // Windows on another screen stay usable; only what would show on the block window's screen is covered.
        const auto keptFrame = frameOnRoot(kept.id);
        if (!activeFrame || !keptFrame || !activeFrame->intersects(*keptFrame)) {
            continue;
        }
        while (!kept.raises.empty() && now - kept.raises.front() > kBurst) {
            kept.raises.pop_front();
        }
        if (static_cast<int>(kept.raises.size()) >= kMaxRaisesPerBurst) {
            // Another program fights for the top: raise less often rather than give the screen up.
            if (!kept.throttled) {
                kept.throttled = true;
                log(LogCategory::APP, QStringLiteral("Block window: another window keeps taking the top of the screen; "
                                                     "raising the block window over it less often"));
            }
            raiseLater(kept);
            continue;
        }
        kept.raises.push_back(now);
        raise(kept.id);
    }
}

void WindowLevelX11::raiseLater(Kept& kept) {
    if (kept.raisePending) {
        return;
    }
    kept.raisePending = true;
    const uint32_t id = kept.id;
    RunLoop::main().postAfter(kThrottledRaiseDelay, liveness_.guard([this, id] {
        pruneClosed();
        auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.id == id; });
        if (found == kept_.end() || !x_->isAlive()) {
            return;
        }
        found->raisePending = false;
        if (activeWindow() != id) {
            found->raises.push_back(Clock::current().now());
            raise(id);
        }
    }));
}

}  // namespace plumloft
