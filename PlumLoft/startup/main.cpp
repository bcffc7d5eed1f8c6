#include <QApplication>
#include <QGuiApplication>

#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/cloud_startup.h"
#include "PlumLoft/startup/relaunch_helper_registration.h"
#include "PlumLoft/startup/relaunch_services.h"
#include "PlumLoft/startup/termination_signals.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/process/single_instance.h"
#include "platform/service-management/login_session.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/qt/host_gallery.h"
#include "viewkit/views.h"

using namespace plumloft;

int main(int argc, char** argv) {
    // Without a display the engines still run, on Qt's offscreen platform.
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PlumLoft"));
    QApplication::setApplicationVersion(QStringLiteral(PLUMLOFT_VERSION));
    app.setProperty("buildVersion", QStringLiteral(PLUMLOFT_BUILD));
    QApplication::setQuitOnLastWindowClosed(false);

    QtRunLoop mainLoop;
    RunLoop::setMain(&mainLoop);
    // Caught from the start, so a SIGTERM during start-up still ends in an orderly shutdown once the loop runs.
    TerminationSignals signals([](int signal) {
        log(LogCategory::APP, QStringLiteral("Received signal %1, quitting").arg(signal));
        QApplication::quit();
    });

    sharedDefaults();
    log(LogCategory::APP, QStringLiteral("Platform backend: ") + QGuiApplication::platformName());
    viewkit::qt::registerApplicationResources();
    registerDesignIcons(viewkit::ImageCatalog::shared());
    if (QApplication::arguments().contains(QStringLiteral("--gallery"))) {
        // The view framework's gallery in a real window, and nothing else of the application.
        const int status = viewkit::qt::runGalleryWindow();
        RunLoop::setMain(nullptr);
        return status;
    }
    // One PlumLoft per user: a later launch hands its reopen request to the running one and ends, so two engines
    // never record the same screen time or compete for the browser port.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::secondary) {
        const bool delivered = instance.sendReopenRequest(SingleInstance::openerFromEnvironment());
        log(LogCategory::APP, delivered
                                  ? QStringLiteral("Already running; handed the reopen request to the running instance")
                                  : QStringLiteral("Already running; the running instance did not take the reopen request"));
        TextLogger::shared().flush(2.0);
        RunLoop::setMain(nullptr);
        return 0;
    }
    // The settings and the engine come before the analytics identities, as the application object makes them.
    AppServices services(PlatformServices::createLinux());
    const auto analytics = installAnalyticsClients();
    Logger::setUpProfileAnalytics();
    Logger::setUpSelfHostedAnalytics();
    log(LogCategory::APP, QStringLiteral("App initialization completed"));
    services.start();
    // Attestation, then the cloud services; everything that talks to the cloud comes after.
    const auto cloud = configureCloudServices(services.workspace());

    // Registers and starts the relaunch helper, and tells it this instance is running.
    RelaunchServices relaunch;
    relaunch.registration().startAtLaunch();
    instance.setReopenHandler(
        [&relaunch](std::optional<ProcessId> opener) { relaunch.registration().handleReopenRequest(opener); });

    const int status = QApplication::exec();

    log(LogCategory::APP, QStringLiteral("App terminating"));
    services.terminate();
    relaunch.registration().recordTermination(loginSessionIsEnding());
    TextLogger::shared().flush(2.0);
    RunLoop::setMain(nullptr);
    return status;
}
