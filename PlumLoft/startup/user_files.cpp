#include "PlumLoft/startup/user_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PlumLoft/browser/native_host_registration.h"
#include "PlumLoft/startup/desktop_integration.h"
#include "platform/native-messaging/bridge_secret.h"
#include "platform/native-messaging/extension_presence.h"
#include "platform/process/companion_program.h"
#include "platform/service-management/service_management.h"
#include "platform/updates/feed_updater.h"
#include "platform/updates/package_install.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft::UserFiles {
namespace {

void removeService(AppService& service, const QString& what, Outcome& outcome) {
    if (const auto error = service.unregisterService()) {
        outcome.kept << what + QStringLiteral(": ") + error->description;
    } else {
        outcome.removed << what;
    }
}

}  // namespace

QString command() {
    return QStringLiteral("plumloft ") + QLatin1String(kArgument);
}

QString packageRemovalCommand(const PackageInstall& package) {
    // Joined by && so that the purge waits until the home folder is cleared (the command refuses while PlumLoft runs).
    return command() + QStringLiteral(" && ") + package.removalCommand();
}

Outcome remove(const Places& places, ServiceManagement& services) {
    Outcome outcome;
    // Each one only when it is there, so that the list says what this run removed.
    const QString unit = places.configHome + QStringLiteral("/systemd/user/") +
                         QString::fromLatin1(relaunch_suite::kHelperLabel) + QStringLiteral(".service");
    if (QFileInfo::exists(unit)) {
        removeService(services.agent(QString::fromLatin1(relaunch_suite::kHelperLabel)),
                      QStringLiteral("the relaunch helper's user unit ") + unit, outcome);
    }
    const QString autostart = places.configHome + QStringLiteral("/autostart/plumloft.desktop");
    if (QFileInfo::exists(autostart)) {
        removeService(services.mainApp(), QStringLiteral("the autostart entry ") + autostart, outcome);
    }

    const QString host =
        companionProgram(places.mainExecutable, QStringLiteral("plumloft-native-host"), QStringLiteral("../libexec/plumloft"));
    for (const QString& manifest : NativeHostRegistration::removeLeftoversForUser(host, places.home, places.configHome)) {
        outcome.removed << QStringLiteral("the browser host manifest ") + manifest;
    }
    const QString secret = BridgeSecret::defaultPath();
    if (QFileInfo::exists(secret)) {
        (QFile::remove(secret) ? outcome.removed : outcome.kept) << QStringLiteral("the bridge secret ") + secret;
    }
    const QString presence = ExtensionPresenceRecords::defaultDirectory();
    if (QFileInfo(presence).isDir()) {
        (QDir(presence).removeRecursively() ? outcome.removed : outcome.kept)
            << QStringLiteral("the browser extension's records ") + presence;
    }
    if (const auto prefix = FeedUpdater::installPrefixOf(places.mainExecutable)) {
        outcome.removed << removeDesktopIntegration(*prefix, places.dataHome);
    }
    return outcome;
}

}  // namespace plumloft::UserFiles
