#include "shared-core/social_auth_excursion.h"

namespace plumloft {

bool SocialAuthExcursion::isRecent(Date now) const {
    return now.timeIntervalSince(lastHopAt_) <= hopWindow;
}

bool SocialAuthExcursion::registerHop(Date now) {
    if (!isRecent(now) || hopsUsed_ >= maxHops) {
        return false;
    }
    ++hopsUsed_;
    lastHopAt_ = now;
    return true;
}

}  // namespace plumloft
