#pragma once

#include <QString>
#include <optional>

namespace plumloft::KeepRunningRule {

// Whether the app keeps running with Quit disabled by default depends on the install's cohort: installs that
// already held settings when the cohort was first decided are "existing", fresh ones "new".
enum class Cohort { newInstall, existing };

QString rawValue(Cohort cohort);  // "new", "existing"
std::optional<Cohort> cohortFromRawValue(const QString& text);

// A stored cohort wins; otherwise prior data decides. Storing the result keeps the cohort fixed.
Cohort resolveCohort(const std::optional<QString>& storedRawValue, bool hasPriorData);
// The user's own setting wins; otherwise the cohort's default, while cohort defaults are enabled.
bool keepRunning(std::optional<bool> storedValue, bool cohortDefaultsEnabled, Cohort cohort, bool newUsersDefault,
                 bool existingUsersDefault);

}  // namespace plumloft::KeepRunningRule
