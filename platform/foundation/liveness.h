#pragma once

#include <memory>
#include <utility>

namespace plumloft {

// Tells work that may outlive its owner (timers, posted tasks, replies from another thread) whether the owner
// still exists. The owner keeps a LivenessToken member and calls `invalidate()` first thing in its destructor
// (the token's own destructor does it too, but only after the other members are gone); callbacks capture a
// `watch()` or are wrapped with `guard()`. Reading a watch is safe from any thread; whether the owner stays
// alive while the callback runs is the owner's thread's business, so run guarded work on the owner's thread.
class LivenessToken {
public:
    class Watch {
    public:
        Watch() = default;
        bool alive() const { return !state_.expired(); }
        explicit operator bool() const { return alive(); }

    private:
        friend class LivenessToken;
        explicit Watch(std::weak_ptr<const void> state) : state_(std::move(state)) {}
        std::weak_ptr<const void> state_;
    };

    LivenessToken() = default;
    LivenessToken(const LivenessToken&) = delete;
    LivenessToken& operator=(const LivenessToken&) = delete;

    Watch watch() const { return Watch(state_); }
    bool alive() const { return state_ != nullptr; }
    // From now on every watch reads "gone" and every guarded callback does nothing.
    void invalidate() { state_.reset(); }

    // `callback` wrapped so that it runs only while the owner is alive; it takes the callback's arguments.
    template <typename Callback>
    auto guard(Callback callback) const {
        return [watch = watch(), callback = std::move(callback)](auto&&... args) mutable {
            if (watch.alive()) {
                callback(std::forward<decltype(args)>(args)...);
            }
        };
    }

private:
    std::shared_ptr<const void> state_ = std::make_shared<const char>(0);
};

}  // namespace plumloft
