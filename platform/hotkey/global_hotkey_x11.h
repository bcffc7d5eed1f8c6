#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

class X11Connection;

// The hotkey as a passive key grab on the root window of an X11 display, on a connection of its own. Command
// is the Super key, Option is Alt. The grab is taken with every combination of Caps Lock and Num Lock, since
// X11 counts them as modifiers and the key must work whatever their state. Without an X11 display (Wayland,
// headless) every registration answers `unavailable`.
class GlobalHotKeyX11 final : public GlobalHotKey {
public:
    // `displayName` absent uses $DISPLAY, unless the session is Wayland or has no display.
    explicit GlobalHotKeyX11(std::optional<QByteArray> displayName = std::nullopt);
    ~GlobalHotKeyX11() override;
    GlobalHotKeyX11(const GlobalHotKeyX11&) = delete;
    GlobalHotKeyX11& operator=(const GlobalHotKeyX11&) = delete;

    bool isAvailable() const override;
    HotKeyStatus registerHotKey(HotKeyCombination combination) override;
    void unregisterHotKey() override;
    std::optional<HotKeyCombination> registeredHotKey() const override;

    // Handles every key event the display sent before now, so that a test knows what a finished key press did.
    void syncForTesting();

private:
    struct Grab;
    // Grabs the combination's key on the current keyboard map; `again` grabs it also when it is the active one,
    // after the map changed.
    HotKeyStatus grab(HotKeyCombination combination, bool again);
    void ungrab(const Grab& grab);
    struct Keyboard;
    void handleEvent(const void* event);
    void readKeyboard();

    std::unique_ptr<X11Connection> x_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Grab> grab_;
};

}  // namespace plumloft
