#include "shared-core/seal_hold.h"

namespace plumloft::SealHold {

bool holds(bool sealed, bool armed, bool overrideRequested, bool overrideConfirmed, bool released,
           const std::optional<Date>& releaseDate, const std::function<bool(Date)>& releaseDateHasPassed) {
    if (!sealed || !armed) {
        return false;
    }
    if ((overrideRequested && !overrideConfirmed) || released) {
        return false;
    }
    if (!releaseDate) {
        return true;
    }
    return !releaseDateHasPassed(*releaseDate);
}

}  // namespace plumloft::SealHold
