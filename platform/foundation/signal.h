#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plumloft {

// Keeps one connection alive; destroying or resetting it disconnects.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (auto disconnect = std::exchange(disconnect_, nullptr)) {
            disconnect();
        }
    }
    explicit operator bool() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// A main-thread signal. Slots connected or disconnected while it is being sent take effect for the next
// send; a slot disconnected during a send is not called afterwards.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(const Args&...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription connect(Slot slot) {
        const uint64_t id = ++state_->nextId;
        state_->slots.push_back({id, std::make_shared<Entry>(Entry{std::move(slot), true})});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                auto& slots = state->slots;
                for (auto it = slots.begin(); it != slots.end(); ++it) {
                    if (it->first == id) {
                        it->second->alive = false;
                        slots.erase(it);
                        break;
                    }
                }
            }
        });
    }

    void send(const Args&... args) const {
        auto snapshot = state_->slots;
        for (auto& [id, entry] : snapshot) {
            if (entry->alive) {
                entry->slot(args...);
            }
        }
    }

    bool hasConnections() const { return !state_->slots.empty(); }

private:
    struct Entry {
        Slot slot;
        bool alive;
    };
    struct State {
        uint64_t nextId = 0;
        std::vector<std::pair<uint64_t, std::shared_ptr<Entry>>> slots;
    };
    std::shared_ptr<State> state_;
};

}  // namespace plumloft
