#pragma once

#include <functional>
#include <utility>

#include "PlumLoft/group-editor/settings_access.h"

namespace plumloft::testing {

// The settings lock as the group screens see it. Unlocked, it runs every action at once, as the real gate does
// when no lock is on; locked, it keeps the last action until the test grants or cancels it. Every request is
// counted either way.
class FakeSettingsGate {
public:
    RequestAccess requestAccess() {
        return [this](std::function<void()> action) {
            ++requestCount;
            if (locked) {
                pending_ = std::move(action);
            } else {
                action();
            }
        };
    }

    bool hasPending() const { return static_cast<bool>(pending_); }
    void grant() {
        auto action = std::move(pending_);
        pending_ = nullptr;
        if (action) {
            action();
        }
    }
    void cancel() { pending_ = nullptr; }

    bool locked = false;
    int requestCount = 0;

private:
    std::function<void()> pending_;
};

}  // namespace plumloft::testing
