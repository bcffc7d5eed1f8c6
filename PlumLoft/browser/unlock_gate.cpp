#include "PlumLoft/browser/unlock_gate.h"

#include <algorithm>

namespace plumloft {

void UnlockGate::noteAnswer(uint64_t connection, const QString& address, const std::optional<PauseConfig>& answer,
                            MonotonicTime now) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(connection, address);
    if (!answer || answer->blocked) {
        pausedSince_.erase(key);
        return;
    }
    if (pausedSince_.contains(key)) {
        // A page asking again (after a refresh broadcast) keeps the time of the first answer.
        return;
    }
    if (pausedSince_.size() >= capacity_) {
        const auto oldest = std::min_element(pausedSince_.begin(), pausedSince_.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        pausedSince_.erase(oldest);
    }
    pausedSince_.emplace(key, now);
}

void UnlockGate::forgetConnection(uint64_t connection) {
    std::lock_guard lock(mutex_);
    std::erase_if(pausedSince_, [&](const auto& entry) { return entry.first.first == connection; });
}

UnlockGate::Verdict UnlockGate::check(uint64_t connection, const QString& address, const std::optional<PauseConfig>& current,
                                      MonotonicTime now) {
    std::lock_guard lock(mutex_);
    if (!current) {
        return Verdict::notPaused;
    }
    if (current->blocked) {
        return Verdict::blocked;
    }
    const auto found = pausedSince_.find(std::make_pair(connection, address));
    if (found == pausedSince_.end()) {
        return Verdict::neverAnswered;
    }
    if (now - found->second < static_cast<double>(std::max<qint64>(current->pauseTimeSeconds, 0))) {
        return Verdict::tooEarly;
    }
    pausedSince_.erase(found);
    return Verdict::accepted;
}

QString UnlockGate::describe(Verdict verdict) {
    switch (verdict) {
    case Verdict::accepted:
        return QStringLiteral("accepted");
    case Verdict::notPaused:
        return QStringLiteral("nothing pauses the address");
    case Verdict::blocked:
        return QStringLiteral("the address is blocked");
    case Verdict::neverAnswered:
        return QStringLiteral("no pause was shown for the address");
    case Verdict::tooEarly:
        return QStringLiteral("the pause was not waited out");
    }
    return {};
}

}  // namespace plumloft
