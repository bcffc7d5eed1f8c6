#pragma once

#include <QtGlobal>

#include "platform/foundation/date.h"

namespace plumloft {

// Counts the hops of one sign-in excursion of the social browser: the start and at most two more, each
// within seven seconds of the previous counted hop. It never resets itself; a new excursion starts afresh.
class SocialAuthExcursion {
public:
    static constexpr qint64 maxHops = 3;
    static constexpr TimeInterval hopWindow = 7.0;

    explicit SocialAuthExcursion(Date startedAt) : lastHopAt_(startedAt) {}

    qint64 hopsUsed() const { return hopsUsed_; }
    Date lastHopAt() const { return lastHopAt_; }

    // At most hopWindow after the last counted hop; a time before it counts as recent.
    bool isRecent(Date now) const;
    bool hasHopsLeft() const { return hopsUsed_ < maxHops; }
    // Counts the hop and returns true, or refuses it and changes nothing.
    bool registerHop(Date now);

    friend bool operator==(const SocialAuthExcursion& a, const SocialAuthExcursion& b) = default;

private:
    qint64 hopsUsed_ = 1;
    Date lastHopAt_;
};

}  // namespace plumloft
