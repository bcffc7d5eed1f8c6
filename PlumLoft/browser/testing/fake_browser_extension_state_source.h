#pragma once

#include <map>
#include <mutex>

#include "PlumLoft/browser/browser_extension_state.h"

namespace plumloft {

// A state source whose states the test sets; reads are counted. Safe from the model's queue.
class FakeBrowserExtensionStateSource final : public BrowserExtensionStateSource {
public:
    void set(const QString& browser, BrowserExtensionState state) {
        std::lock_guard lock(mutex_);
        states_[browser] = state;
    }
    int reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    std::map<QString, BrowserExtensionState> read(const std::vector<QString>& browsers) override {
        std::lock_guard lock(mutex_);
        ++reads_;
        std::map<QString, BrowserExtensionState> found;
        for (const QString& browser : browsers) {
            if (const auto it = states_.find(browser); it != states_.end()) {
                found.insert(*it);
            }
        }
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::map<QString, BrowserExtensionState> states_;
    int reads_ = 0;
};

}  // namespace plumloft
