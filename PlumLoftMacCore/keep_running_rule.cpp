#include "PlumLoftMacCore/keep_running_rule.h"

namespace plumloft::KeepRunningRule {

QString rawValue(Cohort cohort) {
    return cohort == Cohort::newInstall ? QStringLiteral("new") : QStringLiteral("existing");
}

std::optional<Cohort> cohortFromRawValue(const QString& text) {
    if (text == QLatin1String("new")) {
        return Cohort::newInstall;
    }
    if (text == QLatin1String("existing")) {
        return Cohort::existing;
    }
    return std::nullopt;
}

Cohort resolveCohort(const std::optional<QString>& storedRawValue, bool hasPriorData) {
    if (storedRawValue) {
        if (const auto stored = cohortFromRawValue(*storedRawValue)) {
            return *stored;
        }
    }
    return hasPriorData ? Cohort::existing : Cohort::newInstall;
}

bool keepRunning(std::optional<bool> storedValue, bool cohortDefaultsEnabled, Cohort cohort, bool newUsersDefault,
                 bool existingUsersDefault) {
    if (storedValue) {
        return *storedValue;
    }
    if (!cohortDefaultsEnabled) {
        return false;
    }
    return cohort == Cohort::newInstall ? newUsersDefault : existingUsersDefault;
}

}  // namespace plumloft::KeepRunningRule
