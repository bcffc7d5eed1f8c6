#include "PlumLoft/startup/updater_alerts.h"

#include "PlumLoft/startup/alerts.h"

namespace plumloft {

void UpdaterAlerts::showUpdateFound(const UpdateItem& item, std::function<void(bool install)> answer) {
    alerts_.runModal({QStringLiteral("PlumLoft %1 is available").arg(item.displayVersion),
                      QStringLiteral("PlumLoft restarts to install it, and blocking stops for a few seconds."),
                      {QStringLiteral("Install and Restart"), QStringLiteral("Later")}},
                     [answer = std::move(answer)](int button) {
                         if (answer) {
                             answer(button == 0);
                         }
                     });
}

void UpdaterAlerts::showNoUpdate(const QString& currentVersion) {
    alerts_.runModal({QStringLiteral("You're up to date"),
                      QStringLiteral("PlumLoft %1 is the newest version available.").arg(currentVersion),
                      {QStringLiteral("OK")}},
                     {});
}

void UpdaterAlerts::showUpdateError(const QString& message) {
    alerts_.runModal({QStringLiteral("Update check failed"), message, {QStringLiteral("OK")}}, {});
}

void UpdaterAlerts::showUpdatesUnavailable(const QString& reason) {
    alerts_.runModal({QStringLiteral("Updates are not set up"),
                      QStringLiteral("This installation of PlumLoft does not update itself: %1.").arg(reason),
                      {QStringLiteral("OK")}},
                     {});
}

void UpdaterAlerts::showCheckInProgress() {
    alerts_.runModal({QStringLiteral("Already checking for updates"),
                      QStringLiteral("PlumLoft is checking for updates now. Try again in a moment."),
                      {QStringLiteral("OK")}},
                     {});
}

}  // namespace plumloft
