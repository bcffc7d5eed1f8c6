#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

// Whether a seal still holds. It needs to be sealed and armed; an override that is not confirmed, or a
// release, breaks it; without a release date it holds, and with one it holds until the date has passed. The
// date check runs only when it decides the answer.
namespace SealHold {

bool holds(bool sealed, bool armed, bool overrideRequested, bool overrideConfirmed, bool released,
           const std::optional<Date>& releaseDate, const std::function<bool(Date)>& releaseDateHasPassed);

}  // namespace SealHold
}  // namespace plumloft
