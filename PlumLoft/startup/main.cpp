#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "PlumLoft/startup/gallery_arguments.h"
#include "PlumLoft/startup/instance_command_line.h"
#include "PlumLoft/startup/plumloft_app.h"
#include "PlumLoft/startup/relaunch_services.h"
#include "PlumLoft/startup/screen_gallery.h"
#include "PlumLoft/startup/termination_signals.h"
#include "PlumLoft/startup/user_files.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/crash-reports/crash_reports.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/process/single_instance.h"
#include "platform/service-management/service_management_linux.h"
#include "platform/session/desktop_session.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/qt/palette.h"
#include "viewkit/views.h"

using namespace plumloft;

namespace {

// A window's first picture allocates and frees pictures by the dozen: the backing store, and for each shadow the
// content's layer, its blur and the two composed. By default glibc maps each large one afresh and hands what is freed
// back to the system at once, so every picture pays again for faulting its pages in. Kept within these bounds (those
// glibc's own adjustment reaches after its first large frees), the next picture reuses the pages of the last.
void keepFreedPicturesForReuse() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

// `plumloft --show-window` and the other commands talk to the running instance and end: they need neither a
// display nor the application's settings, and must not start a second instance when none runs.
int runCommandLineAction(int argc, char** argv) {
    QCoreApplication commandApplication(argc, argv);
    const std::optional<SingleInstance::Command> command = instanceCommandFrom(QCoreApplication::arguments());
    SingleInstance instance;
    QString message;
    const int status = runInstanceCommand(instance, *command, message);
    if (!message.isEmpty()) {
        std::fprintf(stderr, "plumloft: %s\n", qPrintable(message));
    }
    return status;
}

bool asksForCommandLineAction(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return instanceCommandFrom(arguments).has_value();
}

bool asksToUninstallUserFiles(int argc, char** argv) {
    return argc == 2 && std::strcmp(argv[1], UserFiles::kArgument) == 0;
}

// `plumloft --uninstall-user-files`: what PlumLoft keeps in the home folder, which removing the installation
// (apt purge among others) cannot reach. Run before the installation goes; it says each file it removed.
int uninstallUserFiles(int argc, char** argv) {
    QCoreApplication commandApplication(argc, argv);
    QtRunLoop loop;
    RunLoop::setMain(&loop);
    // A running PlumLoft would write its files again; held for the run, so none starts meanwhile either.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::secondary) {
        std::fprintf(stderr, "plumloft: PlumLoft is running. Quit it (plumloft --quit), then run %s again.\n",
                     UserFiles::kArgument);
        RunLoop::setMain(nullptr);
        return 1;
    }
    const QString executable = QCoreApplication::applicationFilePath();
    int status = 0;
    {
        const auto services = RelaunchServices::makeServiceManagement(executable);
        const UserFiles::Outcome outcome =
            UserFiles::remove({executable, QDir::homePath(), locations::configHome(), locations::dataHome()}, *services);
        for (const QString& line : outcome.removed) {
            std::printf("Removed %s\n", qPrintable(line));
        }
        for (const QString& line : outcome.kept) {
            std::fprintf(stderr, "plumloft: not removed: %s\n", qPrintable(line));
        }
        if (outcome.removed.isEmpty() && outcome.kept.isEmpty()) {
            std::printf("PlumLoft has no files of its own in this home folder.\n");
        }
        status = outcome.kept.isEmpty() ? 0 : 1;
    }
    RunLoop::setMain(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (asksForCommandLineAction(argc, argv)) {
        return runCommandLineAction(argc, argv);
    }
    if (asksToUninstallUserFiles(argc, argv)) {
        return uninstallUserFiles(argc, argv);
    }
    keepFreedPicturesForReuse();
    // Without a display the engines still run, on Qt's offscreen platform.
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    DesktopSession::choosePlatformPluginBeforeQt();
    const bool launchedAsLoginItem = PlumLoftApp::takeLoginItemMarker();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PlumLoft"));
    QApplication::setApplicationVersion(QStringLiteral(PLUMLOFT_VERSION));
    qtApplication.setProperty("buildVersion", QStringLiteral(PLUMLOFT_BUILD));
    QApplication::setQuitOnLastWindowClosed(false);
    // Dark only: what Qt draws itself (alerts, menus, pickers) must not take the desktop's light colours.
    viewkit::qt::useAppearance(viewkit::ColorScheme::Dark);
    const GalleryArguments galleryRequest = galleryArgumentsFrom(QApplication::arguments());
    if (!galleryRequest.error.isEmpty()) {
        std::fprintf(stderr, "plumloft: %s\n", qPrintable(galleryRequest.error));
        return 2;
    }

    // Only the folder is found here; the handler itself does nothing a signal handler may not.
    installFatalSignalReport(fatalSignalReportFolder(), "PlumLoft");

    QtRunLoop mainLoop;
    RunLoop::setMain(&mainLoop);
    // Caught from the start; handled once the loop runs, when the application object exists.
    PlumLoftApp* running = nullptr;
    TerminationSignals signals([&running](int signal) {
        if (running) {
            running->handleTerminationSignal(signal);
        } else {
            QApplication::exit(0);
        }
    });

    const bool galleryList = QApplication::arguments().contains(QStringLiteral("--gallery-list"));
    const bool gallery = galleryList || galleryRequest.requested;
    FILE* titles = nullptr;
    if (galleryList) {
        // Standard output holds the titles only: the log's echo goes to standard error meanwhile.
        std::fflush(stdout);
        titles = ::fdopen(::dup(STDOUT_FILENO), "w");
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    if (gallery) {
        // Before anything reads the settings: the gallery's buttons act on a home of their own.
        useScratchHomeForGallery();
    }
    sharedDefaults();
    log(LogCategory::APP, QStringLiteral("Platform backend: ") + QGuiApplication::platformName());
    viewkit::qt::registerApplicationResources();
    registerDesignIcons(viewkit::ImageCatalog::shared());
    if (gallery) {
        // The view framework's gallery and the application's screens in a real window, and nothing else.
        // `--gallery-page <title>` opens one screen; `--gallery-list` prints their titles.
        if (galleryList) {
            const int status = titles ? printScreenGalleryTitles(titles) : 1;
            RunLoop::setMain(nullptr);
            return status;
        }
        const int status = runScreenGallery(galleryRequest.page);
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

    int status = 0;
    {
        PlumLoftApp app(PlumLoftApp::Options{launchedAsLoginItem});
        running = &app;
        instance.setReopenHandler([&app](std::optional<ProcessId> opener) { app.reopen(opener); });
        instance.setCommandHandler([&app](SingleInstance::Command command, const QString& activationToken) {
            return app.runCommand(command, activationToken);
        });
        // The delegate's launch sequence runs once the platform has finished launching: on the first turn of the loop.
        mainLoop.post([&app] { app.finishLaunching(); });
        status = QApplication::exec();
        // Ended some other way than through the quit decision (the session manager ended the loop): the
        // termination work still runs, once.
        app.finishTermination();
        instance.setReopenHandler({});
        instance.setCommandHandler({});
        running = nullptr;
    }
    RunLoop::setMain(nullptr);
    return status;
}
