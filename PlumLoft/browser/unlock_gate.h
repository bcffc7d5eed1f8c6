#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "PlumLoft/browser/pause_config.h"
#include "platform/foundation/date.h"

namespace plumloft {

// Keeps a local page from skipping the pause: an unlock of an address counts only when the address is paused
// (not blocked) now and a "getConfig" for it was answered, on the same connection, with that pause at least its
// pause seconds ago. Any local process may connect to the WebSocket, so the server checks instead of trusting
// the page.
//
// It remembers, per connection and address, when a pause was first answered (a page asking again after a
// refresh keeps its wait; a page opened anew, on a new connection, waits again). Times are monotonic readings,
// so setting the wall clock back or forth neither shortens nor lengthens a wait. A later answer that is blocked
// or accessible forgets the address, and so does an accepted unlock; a closed connection forgets all of its own.
// At most `capacity` entries are kept, the oldest dropped first. Safe from any thread.
class UnlockGate {
public:
    enum class Verdict {
        accepted,
        // Nothing pauses the address now.
        notPaused,
        // The address is blocked outright; there is nothing to unlock.
        blocked,
        // No pause was answered for it.
        neverAnswered,
        // The pause has not been waited out.
        tooEarly,
    };

    explicit UnlockGate(size_t capacity = 512) : capacity_(capacity) {}

    // After answering "getConfig" for `address` on `connection` with `answer` (none: accessible).
    void noteAnswer(uint64_t connection, const QString& address, const std::optional<PauseConfig>& answer, MonotonicTime now);
    // Before an unlock asked for on `connection`, with the decision for the address now.
    Verdict check(uint64_t connection, const QString& address, const std::optional<PauseConfig>& current, MonotonicTime now);
    void forgetConnection(uint64_t connection);

    static QString describe(Verdict verdict);

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::map<std::pair<uint64_t, QString>, MonotonicTime> pausedSince_;
};

}  // namespace plumloft
