#include "PlumLoft/startup/keep_running.h"

#include "PlumLoft/startup/remote_config_source.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"

namespace plumloft::keep_running {
namespace {

QString keepRunningKey(const char* name) {
    return QString::fromLatin1(name);
}

}  // namespace

std::optional<bool> storedDisableQuit(const Defaults& shared) {
    const QVariant stored = shared.object(keepRunningKey(kDisableQuitKey));
    if (stored.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return stored.toBool();
}

bool keepRunningCohortIsExisting(Defaults& shared) {
    const QString stored = shared.stringForKey(keepRunningKey(kCohortKey)).value_or(QString());
    QString cohort;
    if (stored == QLatin1String("new") || stored == QLatin1String("existing")) {
        cohort = stored;
    } else {
        const bool hasData = shared.boolForKey(QStringLiteral("onboardingSettings")) ||
                             shared.object(QStringLiteral("rizovOdurivInstances")).isValid();
        cohort = hasData ? QStringLiteral("existing") : QStringLiteral("new");
    }
    if (stored != cohort) {
        shared.setString(keepRunningKey(kCohortKey), cohort);
    }
    return cohort == QLatin1String("existing");
}

bool cohortDefaultDisableQuit(Defaults& shared, const RemoteConfigSource& remote) {
    return remote.remoteConfigBool(keepRunningKey(keepRunningCohortIsExisting(shared) ? kExistingUsersFlag : kNewUsersFlag));
}

bool effectiveDisableQuit(Defaults& shared, const RemoteConfigSource& remote) {
    if (const auto chosen = storedDisableQuit(shared)) {
        return *chosen;
    }
    return cohortDefaultDisableQuit(shared, remote);
}

void reportKeepRunningCohort(Defaults& shared, const RemoteConfigSource& remote) {
    if (shared.boolForKey(keepRunningKey(kReportedKey))) {
        return;
    }
    shared.setBool(keepRunningKey(kReportedKey), true);
    const bool existing = keepRunningCohortIsExisting(shared);
    Logger::logEvent(QStringLiteral("keepRunningDefault"),
                     {{QStringLiteral("cohort"), existing ? QStringLiteral("existing") : QStringLiteral("new")},
                      {QStringLiteral("quitDisabled"), effectiveDisableQuit(shared, remote)},
                      {QStringLiteral("chosen"), storedDisableQuit(shared).has_value()},
                      {QStringLiteral("directDownload"), true}});
}

}  // namespace plumloft::keep_running
