#include "platform/hotkey/global_hotkey_x11.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/foundation/text_logger.h"
#include "platform/hotkey/key_code_table.h"
#include "platform/x11/x11_connection.h"

namespace plumloft {
namespace {

constexpr uint32_t kAltL = 0xFFE9;
constexpr uint32_t kAltR = 0xFFEA;
constexpr uint32_t kSuperL = 0xFFEB;
constexpr uint32_t kSuperR = 0xFFEC;
constexpr uint32_t kNumLock = 0xFF7F;
constexpr uint8_t kBadAccess = 10;

void logBackendOnce(const QString& message) {
    logOnce(LogCategory::APP, QStringLiteral("Hotkey backend"), message);
}

}  // namespace

struct GlobalHotKeyX11::Keyboard {
    xcb_key_symbols_t* symbols = nullptr;
    // Which of Mod1 to Mod5 the Alt, Super and Num Lock keys drive on this display; the usual ones until read.
    uint16_t alt = XCB_MOD_MASK_1;
    uint16_t super = XCB_MOD_MASK_4;
    uint16_t numLock = XCB_MOD_MASK_2;

    ~Keyboard() {
        if (symbols) {
            xcb_key_symbols_free(symbols);
        }
    }
    // The states of Caps Lock and Num Lock the grab must cover.
    std::array<uint16_t, 4> lockVariants() const {
        return {0, XCB_MOD_MASK_LOCK, numLock, static_cast<uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
    }
};

struct GlobalHotKeyX11::Grab {
    HotKeyCombination combination;
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    // The lock states it was grabbed with: the Num Lock bit may move with the keyboard map.
    std::array<uint16_t, 4> lockVariants{};
    bool down = false;
    xcb_timestamp_t lastRelease = 0;
};

GlobalHotKeyX11::GlobalHotKeyX11(std::optional<QByteArray> displayName) {
    x_ = openBackendConnection(displayName, QStringLiteral("Hotkey"), QStringLiteral("the show-window hotkey is off"));
    if (!x_) {
        return;
    }
    keyboard_ = std::make_unique<Keyboard>();
    readKeyboard();
    x_->setEventHandler([this](const xcb_generic_event_t* event) { handleEvent(event); });
    logBackendOnce(QStringLiteral("Hotkey backend: X11 key grab (display ") + x_->displayName() + QLatin1Char(')'));
}

GlobalHotKeyX11::~GlobalHotKeyX11() {
    unregisterHotKey();
}

bool GlobalHotKeyX11::isAvailable() const {
    return x_ && x_->isAlive();
}

void GlobalHotKeyX11::readKeyboard() {
    xcb_connection_t* c = x_->raw();
    if (keyboard_->symbols) {
        xcb_key_symbols_free(keyboard_->symbols);
    }
    keyboard_->symbols = xcb_key_symbols_alloc(c);
    xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    x_->dispatchQueuedEvents();
    if (!reply || !keyboard_->symbols) {
        free(reply);
        return;
    }
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // Shift, Lock and Control are fixed; Mod1 to Mod5 are assigned by the keyboard map.
    for (int modifier = 3; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0) {
                continue;
            }
            const xcb_keysym_t symbol = xcb_key_symbols_get_keysym(keyboard_->symbols, keycode, 0);
            const auto mask = static_cast<uint16_t>(1 << modifier);
            if (symbol == kAltL || symbol == kAltR) {
                keyboard_->alt = mask;
            } else if (symbol == kSuperL || symbol == kSuperR) {
                keyboard_->super = mask;
            } else if (symbol == kNumLock) {
                keyboard_->numLock = mask;
            }
        }
    }
    free(reply);
}

HotKeyStatus GlobalHotKeyX11::registerHotKey(HotKeyCombination combination) {
    return grab(combination, false);
}

void GlobalHotKeyX11::ungrab(const Grab& grab) {
    for (const uint16_t variant : grab.lockVariants) {
        xcb_ungrab_key(x_->raw(), grab.keycode, x_->root(), grab.modifiers | variant);
    }
    x_->sync();  // released before we return: another client may grab it next
}

HotKeyStatus GlobalHotKeyX11::grab(HotKeyCombination combination, bool again) {
    if (!again && grab_ && grab_->combination == combination && isAvailable()) {
        return HotKeyStatus::ok;
    }
    if (!isAvailable()) {
        return HotKeyStatus::unavailable;
    }
    const auto symbol = keysymForKeyCode(combination.keyCode);
    if (!symbol || (combination.modifiers & ~hotkey_modifier::kAll) != 0) {
        return HotKeyStatus::invalidCombination;
    }
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(keyboard_->symbols, *symbol);
    const xcb_keycode_t keycode = keycodes ? keycodes[0] : 0;
    free(keycodes);
    if (keycode == 0) {
        return HotKeyStatus::keyNotOnKeyboard;
    }
    uint16_t modifiers = 0;
    if (combination.modifiers & hotkey_modifier::kCommand)
        modifiers |= keyboard_->super;
    if (combination.modifiers & hotkey_modifier::kShift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (combination.modifiers & hotkey_modifier::kOption)
        modifiers |= keyboard_->alt;
    if (combination.modifiers & hotkey_modifier::kControl)
        modifiers |= XCB_MOD_MASK_CONTROL;

    xcb_connection_t* c = x_->raw();
    std::vector<xcb_void_cookie_t> cookies;
    for (const uint16_t variant : keyboard_->lockVariants()) {
        cookies.push_back(
            xcb_grab_key_checked(c, 0, x_->root(), modifiers | variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    HotKeyStatus status = HotKeyStatus::ok;
    for (const auto& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            if (status == HotKeyStatus::ok) {
                status = error->error_code == kBadAccess ? HotKeyStatus::alreadyTaken : HotKeyStatus::refused;
            }
            free(error);
        }
    }
    x_->dispatchQueuedEvents();
    const bool sameKeyAsOld =
        grab_ && grab_->keycode == keycode && grab_->modifiers == modifiers && grab_->lockVariants == keyboard_->lockVariants();
    if (status != HotKeyStatus::ok) {
        // Release the variants that did succeed: a half-taken combination would work only with some lock states.
        // Unless they are the old grab's own, which stays in force.
        if (!sameKeyAsOld) {
            for (const uint16_t variant : keyboard_->lockVariants()) {
                xcb_ungrab_key(c, keycode, x_->root(), modifiers | variant);
            }
        }
        x_->flush();
        return status;
    }
    // The new grab holds: only now is the old one released.
    if (grab_ && !sameKeyAsOld) {
        ungrab(*grab_);
    }
    grab_ = std::make_unique<Grab>();
    grab_->combination = combination;
    grab_->keycode = keycode;
    grab_->modifiers = modifiers;
    grab_->lockVariants = keyboard_->lockVariants();
    return HotKeyStatus::ok;
}

void GlobalHotKeyX11::unregisterHotKey() {
    if (!grab_) {
        return;
    }
    if (isAvailable()) {
        ungrab(*grab_);
    }
    grab_.reset();
}

std::optional<HotKeyCombination> GlobalHotKeyX11::registeredHotKey() const {
    return grab_ ? std::optional<HotKeyCombination>(grab_->combination) : std::nullopt;
}

void GlobalHotKeyX11::syncForTesting() {
    if (isAvailable()) {
        x_->sync();
    }
}

void GlobalHotKeyX11::handleEvent(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        // A new keyboard layout (setxkbmap, the desktop's layout switch) can move the key symbol to another key
        // and the modifiers to other bits: the grab follows the symbol. The old grab stays in force until the new
        // one holds, so key presses that arrive meanwhile still count.
        auto* notify = const_cast<xcb_mapping_notify_event_t*>(reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
        xcb_refresh_keyboard_mapping(keyboard_->symbols, notify);
        readKeyboard();
        if (grab_) {
            const xcb_keycode_t oldKey = grab_->keycode;
            const uint16_t oldModifiers = grab_->modifiers;
            const HotKeyStatus status = grab(grab_->combination, true);
            if (status != HotKeyStatus::ok) {
                log(LogCategory::APP, QStringLiteral("Failed to register show-window hotkey after a keyboard change: ") +
                                          QString::number(hotKeyStatusNumber(status)));
            } else if (grab_->keycode != oldKey || grab_->modifiers != oldModifiers) {
                // Only when it moved: tools that type keys change the map often without moving anything.
                log(LogCategory::APP,
                    QStringLiteral("Show-window hotkey moved to key %1 after a keyboard change").arg(grab_->keycode));
            }
        }
        return;
    }
    if (!grab_ || (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)) {
        return;
    }
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const uint16_t ignored = XCB_MOD_MASK_LOCK | keyboard_->numLock;
    if (key->detail != grab_->keycode) {
        return;
    }
    if (type == XCB_KEY_RELEASE) {
        grab_->down = false;
        grab_->lastRelease = key->time;
        return;
    }
    // A held key repeats as release and press pairs with one time stamp; only the first press counts.
    const bool repeat = key->time == grab_->lastRelease || grab_->down;
    grab_->down = true;
    if (!repeat && (key->state & ~ignored & 0xff) == grab_->modifiers) {
        pressed.send();
    }
}

}  // namespace plumloft
