#include "platform/session/global_hotkey_gnome.h"

#include <QStringList>

#include "platform/foundation/text_logger.h"
#include "platform/hotkey/key_code_table.h"
#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {

GlobalHotKeyGnome::GlobalHotKeyGnome(std::unique_ptr<GlobalHotKey> portal, GnomeShellBridge& bridge)
    : portal_(std::move(portal)), bridge_(bridge) {
    subscriptions_.push_back(portal_->pressed.connect([this] { pressed.send(); }));
    subscriptions_.push_back(bridge_.showWindowKeyPressed.connect([this] {
        if (grabbed_) {
            pressed.send();
        }
    }));
    // The portal turning out absent, or the extension coming or going, changes who holds the key.
    subscriptions_.push_back(portal_->bindingChanged.connect([this] { follow(); }));
    subscriptions_.push_back(bridge_.stateDidChange.connect([this] { follow(); }));
}

GlobalHotKeyGnome::~GlobalHotKeyGnome() {
    if (grabbed_) {
        bridge_.releaseShowWindowKey();
    }
}

std::optional<QString> GlobalHotKeyGnome::accelerator(HotKeyCombination combination) {
    const std::optional<std::string> key = keysymNameForKeyCode(combination.keyCode);
    if (!key || (combination.modifiers & ~hotkey_modifier::kAll) != 0) {
        return std::nullopt;
    }
    QString text;
    if (combination.modifiers & hotkey_modifier::kControl) {
        text += QStringLiteral("<Control>");
    }
    if (combination.modifiers & hotkey_modifier::kOption) {
        text += QStringLiteral("<Alt>");
    }
    if (combination.modifiers & hotkey_modifier::kShift) {
        text += QStringLiteral("<Shift>");
    }
    if (combination.modifiers & hotkey_modifier::kCommand) {
        text += QStringLiteral("<Super>");
    }
    return text + QString::fromStdString(*key);
}

bool GlobalHotKeyGnome::throughExtension() const {
    return !portal_->isAvailable() && bridge_.offersShowWindowKey();
}

bool GlobalHotKeyGnome::isAvailable() const {
    return portal_->isAvailable() || bridge_.offersShowWindowKey();
}

HotKeyStatus GlobalHotKeyGnome::grab(HotKeyCombination combination) {
    const std::optional<QString> keys = accelerator(combination);
    if (!keys) {
        return HotKeyStatus::invalidCombination;
    }
    // The Shell swaps the grab only when it took the new key: a refusal leaves the old one held.
    if (!bridge_.grabShowWindowKey(*keys)) {
        if (grabbed_ && !bridge_.grabShowWindowKey(*accelerator(*grabbed_))) {
            grabbed_.reset();
        }
        return HotKeyStatus::alreadyTaken;
    }
    grabbed_ = combination;
    log(LogCategory::APP, QStringLiteral("Show-window hotkey: %1 through PlumLoft's GNOME Shell extension").arg(*keys));
    return HotKeyStatus::ok;
}

HotKeyStatus GlobalHotKeyGnome::registerHotKey(HotKeyCombination combination) {
    if (throughExtension()) {
        const HotKeyStatus status = grab(combination);
        if (status == HotKeyStatus::ok) {
            wanted_ = combination;
        }
        return status;
    }
    wanted_ = combination;
    return portal_->registerHotKey(combination);
}

void GlobalHotKeyGnome::unregisterHotKey() {
    wanted_.reset();
    if (grabbed_) {
        grabbed_.reset();
        bridge_.releaseShowWindowKey();
    }
    portal_->unregisterHotKey();
}

void GlobalHotKeyGnome::follow() {
    if (!throughExtension()) {
        // An extension that left the bus let its grab go with it.
        grabbed_.reset();
    } else if (wanted_ && (!grabbed_ || *grabbed_ != *wanted_)) {
        grab(*wanted_);
    }
    bindingChanged.send();
}

std::optional<HotKeyCombination> GlobalHotKeyGnome::registeredHotKey() const {
    return grabbed_ ? grabbed_ : portal_->registeredHotKey();
}

HotKeyBinding GlobalHotKeyGnome::binding() const {
    return grabbed_ ? HotKeyBinding::grabbedByShellExtension : portal_->binding();
}

QString GlobalHotKeyGnome::desktopTrigger() const {
    return grabbed_ ? QString() : portal_->desktopTrigger();
}

}  // namespace plumloft
