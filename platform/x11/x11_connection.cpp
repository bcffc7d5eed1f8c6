#include "platform/x11/x11_connection.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/text_logger.h"

namespace plumloft {

DisplayBackend detectDisplayBackend() {
    // A Wayland session usually also offers $DISPLAY for X clients, but the active window of such a display
    // only covers those clients; the front application is then unknown rather than wrong.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return DisplayBackend::wayland;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        return DisplayBackend::x11;
    }
    return DisplayBackend::none;
}

const char* displayBackendName(DisplayBackend backend) {
    switch (backend) {
    case DisplayBackend::x11:
        return "X11";
    case DisplayBackend::wayland:
        return "Wayland";
    case DisplayBackend::none:
        return "no display";
    }
    return "";
}

std::unique_ptr<X11Connection> openBackendConnection(const std::optional<QByteArray>& displayName, const QString& backend,
                                                     const QString& consequence) {
    const auto unavailable = [&](const QString& why) {
        logOnce(LogCategory::APP, backend + QStringLiteral(" backend"),
                backend + QStringLiteral(" backend: unavailable (") + why + QStringLiteral("); ") + consequence);
    };
    if (!displayName) {
        if (const DisplayBackend session = detectDisplayBackend(); session != DisplayBackend::x11) {
            unavailable(QLatin1String(displayBackendName(session)));
            return nullptr;
        }
    }
    std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
    if (!connection) {
        unavailable(QStringLiteral("the X11 display cannot be opened"));
    }
    return connection;
}

std::unique_ptr<X11Connection> X11Connection::open(const std::optional<QByteArray>& displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName ? displayName->constData() : nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) {
            xcb_disconnect(connection);
        }
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) {
        xcb_screen_next(&screens);
    }
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const QString name = displayName ? QString::fromLocal8Bit(*displayName) : qEnvironmentVariable("DISPLAY");
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screens.data, name));
}

X11Connection::X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen, QString displayName)
    : connection_(connection), screen_(screen), displayName_(std::move(displayName)) {
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { onReadable(); });
}

X11Connection::~X11Connection() {
    liveness_.invalidate();
    notifier_.reset();
    xcb_disconnect(connection_);
}

bool X11Connection::isAlive() const {
    return !broken_ && !xcb_connection_has_error(connection_);
}

xcb_atom_t X11Connection::atom(const char* name) {
    const QByteArray key(name);
    if (auto found = atoms_.find(key); found != atoms_.end()) {
        return found->second;
    }
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(key.size()), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    if (value != XCB_ATOM_NONE) {
        atoms_.emplace(key, value);
    }
    scheduleQueuedDispatch();
    return value;
}

void X11Connection::flush() {
    xcb_flush(connection_);
    if (xcb_connection_has_error(connection_)) {
        handleBroken();
    }
}

std::optional<std::vector<uint32_t>> X11Connection::cardinalProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    scheduleQueuedDispatch();
    if (!reply) {
        return std::nullopt;
    }
    std::optional<std::vector<uint32_t>> values;
    if (reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.emplace(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

std::optional<QByteArray> X11Connection::byteProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, 16384);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    scheduleQueuedDispatch();
    if (!reply) {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes;
    if (reply->type == type && reply->format == 8) {
        bytes.emplace(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    free(reply);
    return bytes;
}

std::optional<QString> X11Connection::utf8Property(xcb_window_t window, const char* property) {
    auto bytes = byteProperty(window, atom(property), atom("UTF8_STRING"));
    if (!bytes) {
        return std::nullopt;
    }
    // Some clients end the text with NUL.
    while (bytes->endsWith('\0')) {
        bytes->chop(1);
    }
    return QString::fromUtf8(*bytes);
}

void X11Connection::sendRootMessage(xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i) {
        event.data.data32[i] = data[i];
    }
    xcb_send_event(connection_, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    flush();
}

void X11Connection::onReadable() {
    deliver(xcb_poll_for_event);
    if (xcb_connection_has_error(connection_)) {
        handleBroken();
        return;
    }
    dispatchQueuedEvents();
}

void X11Connection::dispatchQueuedEvents() {
    dispatchScheduled_ = false;
    if (broken_) {
        return;
    }
    deliver(xcb_poll_for_queued_event);
}

void X11Connection::deliver(xcb_generic_event_t* (*next)(xcb_connection_t*)) {
    // One event at a time: a handler that waits for a reply pulls newer events into the queue, and handing them
    // over from inside it would let the handling of the older event finish last, over what the newer one set.
    // The loop that is running takes them once the handler returns.
    if (delivering_) {
        return;
    }
    delivering_ = true;
    while (xcb_generic_event_t* event = next(connection_)) {
        if (handler_) {
            handler_(event);
        }
        free(event);
    }
    delivering_ = false;
}

void X11Connection::sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    if (xcb_connection_has_error(connection_)) {
        handleBroken();
        return;
    }
    dispatchQueuedEvents();
}

void X11Connection::scheduleQueuedDispatch() {
    if (dispatchScheduled_ || broken_) {
        return;
    }
    dispatchScheduled_ = true;
    QTimer::singleShot(0, notifier_.get(), liveness_.guard([this] { dispatchQueuedEvents(); }));
}

void X11Connection::handleBroken() {
    if (broken_) {
        return;
    }
    broken_ = true;
    notifier_->setEnabled(false);
    if (disconnectHandler_) {
        disconnectHandler_();
    }
}

}  // namespace plumloft
