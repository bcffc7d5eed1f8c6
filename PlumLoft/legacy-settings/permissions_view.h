#pragma once

#include <QString>
#include <optional>

#include "viewkit/component.h"

namespace plumloft {

class AppConfig;
class PermissionsStatus;

// What a browser's row shows. On this system a browser is "granted" while PlumLoft's extension in it is connected.
enum class BrowserPermissionState { hidden, granted, needsRunning, denied };
BrowserPermissionState browserPermissionState(bool isInstalled, bool permissionGranted, bool needsRunning);

// One browser of the permissions page: a check mark once its extension answered, a minus with "Open to check" while
// it was not running at its last check, else a warning. Nothing while it is not installed.
class BrowserPermissionRow final : public viewkit::Component {
public:
    BrowserPermissionRow(QString browserName, bool isInstalled, bool permissionGranted, bool needsRunning);
    viewkit::View body() override;

private:
    QString browserName_;
    BrowserPermissionState state_;
    viewkit::EnvironmentObject<AppConfig> theme_{this};
};

// The older design's browser page: the probed browsers in two columns, how to add PlumLoft's extension while one
// of them has not answered, the Dia note and the Firefox family's steps behind their disclosure rows. It starts no
// check of its own; it follows PermissionsStatus (from the environment) as the checks finish.
class PermissionsView final : public viewkit::Component {
public:
    PermissionsView(QString firefoxInfoMessage, QString diaInfoMessage);
    viewkit::View body() override;

    // Some installed browser is neither granted nor waiting to be opened.
    static bool hasDeniedBrowser(const PermissionsStatus& status);
    // The texts the page is made with.
    static QString defaultFirefoxInfoMessage();
    static QString defaultDiaInfoMessage();
    static QString installInstructions();

private:
    viewkit::View infoCard(const QString& message);

    QString firefoxInfoMessage_;
    QString diaInfoMessage_;
    viewkit::EnvironmentObject<PermissionsStatus> status_{this};
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::State<bool> isFirefoxInfoExpanded_{this, false};
    viewkit::State<bool> isDiaInfoExpanded_{this, false};
};

}  // namespace plumloft
