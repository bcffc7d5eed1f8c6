#pragma once

#include <functional>
#include <memory>

namespace plumloft {

// A task that does nothing once its owner is gone. Owners hold `alive` and set it to false when destroyed, so
// timers and posted tasks that outlive them are harmless.
inline std::function<void()> whileAlive(const std::shared_ptr<bool>& alive, std::function<void()> task) {
    std::weak_ptr<bool> weak = alive;
    return [weak, task = std::move(task)] {
        if (auto strong = weak.lock(); strong && *strong) {
            task();
        }
    };
}

}  // namespace plumloft
