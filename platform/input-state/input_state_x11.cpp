#include "platform/input-state/input_state_x11.h"

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/x11/x11_connection.h"

namespace plumloft {
namespace {

// Buttons 4 to 7 are the wheel's four directions; X11 reports scrolling as presses of them.
bool isScrollButton(uint32_t button) {
    return button >= 4 && button <= 7;
}

template <typename Reply>
struct FreeReply {
    void operator()(Reply* reply) const { free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

}  // namespace

X11InputMonitor::X11InputMonitor(const std::optional<QByteArray>& displayName) {
    if (!displayName && qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    connection_ = X11Connection::open(displayName);
    if (!connection_) {
        return;
    }
    xcb_connection_t* c = connection_->raw();
    // Extension data are cached by xcb; asking once here also prefetches them.
    const xcb_query_extension_reply_t* screenSaver = xcb_get_extension_data(c, &xcb_screensaver_id);
    hasScreenSaver_ = screenSaver && screenSaver->present;
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(c, &xcb_dpms_id);
    hasDpms_ = dpms && dpms->present;
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (xinput && xinput->present) {
        ReplyPtr<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr));
        if (version && version->major_version >= 2) {
            xinputOpcode_ = xinput->major_opcode;
            loadModifierKeycodes();
            selectRawEvents();
        }
    }
    connection_->setEventHandler([this](const xcb_generic_event_t* event) { handleEvent(event); });
    connection_->flush();
}

X11InputMonitor::~X11InputMonitor() = default;

bool X11InputMonitor::hasDisplay() const {
    return connection_ && connection_->isAlive();
}

void X11InputMonitor::selectRawEvents() {
    struct {
        xcb_input_event_mask_t header;
        uint32_t mask;
    } request{};
    request.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    request.header.mask_len = 1;
    request.mask =
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // Raw events are only ever delivered to the root window, and to every client that selects them there.
    xcb_input_xi_select_events(connection_->raw(), connection_->root(), 1, &request.header);
}

void X11InputMonitor::loadModifierKeycodes() {
    xcb_connection_t* c = connection_->raw();
    ReplyPtr<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    modifierKeycodes_.clear();
    if (!reply) {
        return;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int count = xcb_get_modifier_mapping_keycodes_length(reply.get());
    for (int i = 0; i < count; ++i) {
        if (codes[i] != 0) {
            modifierKeycodes_.insert(codes[i]);
        }
    }
}

void X11InputMonitor::handleEvent(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        loadModifierKeycodes();
        return;
    }
    if (type != XCB_GE_GENERIC || !xinputOpcode_) {
        return;
    }
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
    if (generic->extension != *xinputOpcode_) {
        return;
    }
    switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS: {
        const auto* key = static_cast<const xcb_input_raw_key_press_event_t*>(raw);
        if (modifierKeycodes_.count(key->detail)) {
            ++counts_.modifiers;
        } else {
            ++counts_.keys;
        }
        break;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS: {
        const auto* button = static_cast<const xcb_input_raw_button_press_event_t*>(raw);
        if (isScrollButton(button->detail)) {
            ++counts_.scrolls;
        } else {
            ++counts_.clicks;
        }
        break;
    }
    case XCB_INPUT_RAW_MOTION:
        ++counts_.moves;
        break;
    default:
        break;
    }
}

std::optional<double> X11InputMonitor::secondsSinceLastInput() {
    if (!hasDisplay() || !hasScreenSaver_) {
        return std::nullopt;
    }
    xcb_connection_t* c = connection_->raw();
    ReplyPtr<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, connection_->root()), nullptr));
    connection_->dispatchQueuedEvents();
    if (!info) {
        return std::nullopt;
    }
    return info->ms_since_user_input / 1000.0;
}

std::optional<InputCounts> X11InputMonitor::inputCounts() {
    if (!hasDisplay() || !xinputOpcode_) {
        return std::nullopt;
    }
    // Events that an earlier reply pulled off the socket are counted before answering.
    connection_->dispatchQueuedEvents();
    return counts_;
}

std::optional<bool> X11InputMonitor::isDisplayAsleep() {
    if (!hasDisplay() || !hasDpms_) {
        return std::nullopt;
    }
    xcb_connection_t* c = connection_->raw();
    ReplyPtr<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
    connection_->dispatchQueuedEvents();
    if (!info) {
        return std::nullopt;
    }
    // With DPMS switched off the monitor never sleeps by the server's hand.
    return info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
}

}  // namespace plumloft
