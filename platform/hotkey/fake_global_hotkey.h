#pragma once

#include <map>
#include <vector>

#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

// Records registrations; combinations marked taken fail as they would when another program holds them.
class FakeGlobalHotKey final : public GlobalHotKey {
public:
    bool isAvailable() const override { return available_; }
    HotKeyStatus registerHotKey(HotKeyCombination combination) override {
        attempts_.push_back(combination);
        if (!available_) {
            return HotKeyStatus::unavailable;
        }
        if (const auto refused = refused_.find({combination.keyCode, combination.modifiers}); refused != refused_.end()) {
            return refused->second;
        }
        registered_ = combination;
        return HotKeyStatus::ok;
    }
    void unregisterHotKey() override { registered_.reset(); }
    std::optional<HotKeyCombination> registeredHotKey() const override { return registered_; }

    void setAvailable(bool available) { available_ = available; }
    // Registering `combination` fails with `status` from now on.
    void markTaken(HotKeyCombination combination, HotKeyStatus status = HotKeyStatus::alreadyTaken) {
        refused_[{combination.keyCode, combination.modifiers}] = status;
    }
    HotKeyBinding binding() const override { return binding_; }
    QString desktopTrigger() const override { return trigger_; }
    // The desktop answers, or the user binds another key in its settings.
    void setBinding(HotKeyBinding binding, const QString& trigger = QString()) {
        binding_ = binding;
        trigger_ = trigger;
        bindingChanged.send();
    }
    // The user presses `combination`: the signal fires only when it is the registered one.
    void press(HotKeyCombination combination) {
        if (registered_ && *registered_ == combination) {
            pressed.send();
        }
    }
    const std::vector<HotKeyCombination>& attempts() const { return attempts_; }

private:
    bool available_ = true;
    std::optional<HotKeyCombination> registered_;
    std::map<std::pair<uint32_t, uint32_t>, HotKeyStatus> refused_;
    HotKeyBinding binding_ = HotKeyBinding::grabbed;
    QString trigger_;
    std::vector<HotKeyCombination> attempts_;
};

}  // namespace plumloft
