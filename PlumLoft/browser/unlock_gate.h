#pragma once

#include <QString>
#include <map>
#include <mutex>
#include <optional>

#include "PlumLoft/browser/pause_config.h"
#include "platform/foundation/date.h"

namespace plumloft {

// Keeps a local page from skipping the pause: an unlock of an address counts only when the address is paused
// (not blocked) now and a "getConfig" for it was answered with that pause at least its pause seconds ago.
// Any local process may connect to the WebSocket, so the server checks instead of trusting the page.
//
// It remembers, per address, when a pause was first answered; a later answer that is blocked or accessible
// forgets the address, and so does an accepted unlock, so the next pause waits again. At most `capacity`
// addresses are remembered, the oldest dropped first. Safe from any thread.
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

    // After answering "getConfig" for `address` with `answer` (none: accessible).
    void noteAnswer(const QString& address, const std::optional<PauseConfig>& answer, Date now);
    // Before an unlock, with the decision for the address now.
    Verdict check(const QString& address, const std::optional<PauseConfig>& current, Date now);

    static QString describe(Verdict verdict);

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::map<QString, Date> pausedSince_;
};

}  // namespace plumloft
