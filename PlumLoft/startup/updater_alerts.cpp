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

}  // namespace plumloft
