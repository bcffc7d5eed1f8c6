#include "PlumLoft/settings-lock/lock_drawer_support.h"

#include <algorithm>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"

namespace plumloft {

std::vector<LockMethod> listedLockMethods(const RizovOdurivGlobalSettings& settings) {
    std::vector<LockMethod> active = settings.activeLockMethods();
    return active.empty() ? settings.keptLockMethods() : active;
}

bool isLockMethodListed(const RizovOdurivGlobalSettings& settings, LockMethod method) {
    const std::vector<LockMethod> listed = listedLockMethods(settings);
    return std::find(listed.begin(), listed.end(), method) != listed.end();
}

}  // namespace plumloft
