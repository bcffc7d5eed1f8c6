// Lazarine, the relaunch helper: started by the user's service manager, it reopens PlumLoft after a force quit
// or crash. It takes no arguments, shows nothing and runs until the service manager stops it.
#include <QCoreApplication>
#include <QDir>

#include "platform/crash-reports/crash_reports.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/notifications/user_notification_center_dbus.h"
#include "platform/process/processes_linux.h"
#include "platform/service-management/service_management.h"
#include "relaunch-helper/app_delegate.h"
#include "relaunch-helper/helper_log.h"
#include "relaunch-helper/main_app_location.h"
#include "relaunch-helper/relaunch_suite.h"

using namespace plumloft;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    installFatalSignalReport(fatalSignalReportFolder(), "Lazarine");
    QtRunLoop mainLoop;
    RunLoop::setMain(&mainLoop);

    // Without a place for the suites there is no relaunch suite to read.
    const bool suitesAvailable = QDir().mkpath(locations::defaultsDirectory());
    Defaults* relaunchDefaults = suitesAvailable ? &Defaults::suite(QString::fromLatin1(relaunch_suite::kSuiteName)) : nullptr;
    Defaults* helperState = suitesAvailable ? &Defaults::suite(QString::fromLatin1(relaunch_suite::kHelperLabel)) : nullptr;

    const QString helperExecutable = QCoreApplication::applicationFilePath();
    LinuxProcesses processes;
    lazarine::StandardErrorLog log;
    // The user hears from the helper only when it stops reopening PlumLoft; the notification names PlumLoft.
    DbusUserNotificationCenter notifications;
    notifications.start();
    lazarine::AppDelegate delegate(
        {helperExecutable,
         lazarine::mainAppLocation(helperExecutable, qEnvironmentVariable(ServiceManagement::kMainExecutableVariable))},
        processes, log, relaunchDefaults, helperState, &notifications);
    mainLoop.post([&delegate] { delegate.applicationDidFinishLaunching(); });

    const int status = QCoreApplication::exec();
    RunLoop::setMain(nullptr);
    return status;
}
