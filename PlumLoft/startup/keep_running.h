#pragma once

#include <optional>

namespace plumloft {

class Defaults;
class RemoteConfigSource;

// The keep-running (quit protection) default for users who never chose: decided by their cohort, "new" or
// "existing", which is worked out once and stored, and by the cohort's remote flag. Free functions over the
// shared suite; main thread.
namespace keep_running {

inline constexpr char kDisableQuitKey[] = "disableQuit";
inline constexpr char kCohortKey[] = "keepRunning.cohort";
inline constexpr char kReportedKey[] = "keepRunning.reported";
inline constexpr char kNewUsersFlag[] = "mac_keep_running_new_users";
inline constexpr char kExistingUsersFlag[] = "mac_keep_running_existing_users";

// The user's own choice: the Boolean under "disableQuit"; absent when none is stored.
std::optional<bool> storedDisableQuit(const Defaults& shared);
// Decides the cohort on first use (an existing user has groups or an older onboarding) and keeps it.
bool keepRunningCohortIsExisting(Defaults& shared);
// The cohort's remote flag: the default for a user who never chose.
bool cohortDefaultDisableQuit(Defaults& shared, const RemoteConfigSource& remote);
// The user's choice, else the cohort's remote flag.
bool effectiveDisableQuit(Defaults& shared, const RemoteConfigSource& remote);
// Once per installation: the "keepRunningDefault" event.
void reportKeepRunningCohort(Defaults& shared, const RemoteConfigSource& remote);

}  // namespace keep_running
}  // namespace plumloft
