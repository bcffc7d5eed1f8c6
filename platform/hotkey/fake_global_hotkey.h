#pragma once

#include <set>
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
        if (taken_.count({combination.keyCode, combination.modifiers})) {
            return HotKeyStatus::alreadyTaken;
        }
        registered_ = combination;
        return HotKeyStatus::ok;
    }
    void unregisterHotKey() override { registered_.reset(); }
    std::optional<HotKeyCombination> registeredHotKey() const override { return registered_; }

    void setAvailable(bool available) { available_ = available; }
    void markTaken(HotKeyCombination combination) { taken_.insert({combination.keyCode, combination.modifiers}); }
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
    std::set<std::pair<uint32_t, uint32_t>> taken_;
    std::vector<HotKeyCombination> attempts_;
};

}  // namespace plumloft
