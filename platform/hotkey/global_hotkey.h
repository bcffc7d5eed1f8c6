#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/foundation/signal.h"

namespace plumloft {

// A key combination as it is stored: a virtual key code by key position (S is 1, Escape 53) and a modifier
// mask of Command 256, Shift 512, Option 2048 and Control 4096.
struct HotKeyCombination {
    uint32_t keyCode = 0;
    uint32_t modifiers = 0;

    bool operator==(const HotKeyCombination&) const = default;
};

namespace hotkey_modifier {
inline constexpr uint32_t kCommand = 0x100;
inline constexpr uint32_t kShift = 0x200;
inline constexpr uint32_t kOption = 0x800;
inline constexpr uint32_t kControl = 0x1000;
inline constexpr uint32_t kAll = kCommand | kShift | kOption | kControl;
}  // namespace hotkey_modifier

// Why a registration failed; the number is what the log shows.
enum class HotKeyStatus : int {
    ok = 0,
    // No X11 display (Wayland, headless): system-wide keys cannot be grabbed.
    unavailable = 1,
    // The key code or a modifier bit has no meaning.
    invalidCombination = 2,
    // The key exists in the table but not on the current keyboard layout.
    keyNotOnKeyboard = 3,
    // Another program holds the combination.
    alreadyTaken = 4,
    // The display refused the grab for another reason.
    refused = 5,
};

inline int hotKeyStatusNumber(HotKeyStatus status) {
    return static_cast<int>(status);
}

// Who picks the key on this desktop.
enum class HotKeyBinding {
    // The application grabs the combination it is given (X11).
    grabbed,
    // The desktop binds the key, taking the combination as a preference, and says which key it bound (the
    // global shortcuts portal): `desktopTrigger` is what the user must press.
    chosenByDesktop,
    // Applications cannot bind keys here: the user binds one to `plumloft --show-window` in the desktop's own
    // configuration.
    boundByUser,
    // As `grabbed`, by GNOME Shell through PlumLoft's extension, where the desktop offers no shortcuts portal.
    grabbedByShellExtension,
};

// The one system-wide hotkey of the application. Registering takes the new combination first and only then
// releases the previous one, so when the new one fails the old one stays active. `pressed` is sent on the main
// thread once per key press.
class GlobalHotKey {
public:
    virtual ~GlobalHotKey() = default;

    virtual bool isAvailable() const = 0;
    virtual HotKeyStatus registerHotKey(HotKeyCombination combination) = 0;
    virtual void unregisterHotKey() = 0;
    // The combination that is active now, if any.
    virtual std::optional<HotKeyCombination> registeredHotKey() const = 0;

    virtual HotKeyBinding binding() const { return HotKeyBinding::grabbed; }
    // With `chosenByDesktop`: the key as the desktop describes the one it bound ("Shift+Alt+S"); empty while it
    // has not answered or when it bound none.
    virtual QString desktopTrigger() const { return {}; }

    Signal<> pressed;
    // `binding` or `desktopTrigger` changed: the desktop answered, or the user changed the key in its settings.
    Signal<> bindingChanged;
};

}  // namespace plumloft
