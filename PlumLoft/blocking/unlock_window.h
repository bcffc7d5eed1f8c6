#pragma once

#include <QString>
#include <map>

namespace plumloft {

// One unlock: the item is allowed strictly between `from` and `until` (seconds since 1970).
struct UnlockWindow {
    double from = 0;
    double until = 0;

    bool isOpen(double now) const { return from < now && now < until; }
    bool operator==(const UnlockWindow&) const = default;
};

// Unlock key → window. Keys are an application's bundle identifier, or a website match's opens key ("<group
// id>|<rule id>", "<group id>|off-whitelist"). Entries never expire; an old one simply stops matching. Kept in
// memory only: every unlock ends with the process.
using UnlockTable = std::map<QString, UnlockWindow>;

}  // namespace plumloft
