#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/lock_method.h"

namespace plumloft {

class RizovOdurivGlobalSettings;

// The methods the lock sheet and its drawers show as chosen: the active ones, or while the lock is off the ones
// it will come back with.
std::vector<LockMethod> listedLockMethods(const RizovOdurivGlobalSettings& settings);
bool isLockMethodListed(const RizovOdurivGlobalSettings& settings, LockMethod method);

// What a confirmation card asks before a change takes effect. A primary question is confirmed with Return; a
// destructive one needs a click. Escape always cancels.
struct LockConfirmContent {
    enum class Role { primary, destructive };
    QString title;
    std::optional<QString> message;
    QString cancelTitle;
    QString confirmTitle;
    Role role = Role::primary;
    bool operator==(const LockConfirmContent&) const = default;
};

// A drawer's footer: the Remove and Done pair while its method is listed, else one primary pill.
enum class LockDrawerFooter { armed, use, set };

}  // namespace plumloft
