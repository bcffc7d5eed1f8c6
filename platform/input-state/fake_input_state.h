#pragma once

#include <vector>

#include "platform/input-state/input_state.h"

namespace plumloft {

// Scriptable input state for tests. Starts as a present user: known and zero idle time, known counters,
// screen unlocked, display awake, no holders. `type`, `click` and friends raise the counters and reset the idle
// time, as real input would.
class FakeInputState final : public InputState {
public:
    std::optional<double> secondsSinceLastInput() override { return idle_; }
    std::optional<InputCounts> inputCounts() override { return counts_; }
    std::optional<bool> isScreenLocked() override { return locked_; }
    std::optional<bool> isDisplayAsleep() override { return asleep_; }
    std::vector<qint64> displaySleepAssertionHolders() override {
        ++holderQueries;
        return holders_;
    }

    void setIdleSeconds(std::optional<double> seconds) { idle_ = seconds; }
    void setCounts(std::optional<InputCounts> counts) { counts_ = counts; }
    void setScreenLocked(std::optional<bool> locked) { locked_ = locked; }
    void setDisplayAsleep(std::optional<bool> asleep) { asleep_ = asleep; }
    void setAssertionHolders(std::vector<qint64> holders) { holders_ = std::move(holders); }

    void add(const InputCounts& increase) {
        if (!counts_) {
            counts_ = InputCounts{};
        }
        *counts_ += increase;
        idle_ = 0;
    }
    void type(qint64 keys) { add({keys, 0, 0, 0, 0}); }
    void click(qint64 clicks = 1) { add({0, 0, clicks, 0, 0}); }
    void move(qint64 moves = 1) { add({0, 0, 0, 0, moves}); }

    int holderQueries = 0;

private:
    std::optional<double> idle_ = 0.0;
    std::optional<InputCounts> counts_ = InputCounts{};
    std::optional<bool> locked_ = false;
    std::optional<bool> asleep_ = false;
    std::vector<qint64> holders_;
};

}  // namespace plumloft
