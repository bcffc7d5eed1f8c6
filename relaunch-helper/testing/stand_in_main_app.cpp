// Stands in for PlumLoft in the relaunch test: it runs the application's own launch and termination steps of
// the relaunch suite, then waits. SIGTERM is a normal quit, SIGUSR1 a quit at the end of the login session.
// Each launch appends "<pid> <1 if opened in the background, else 0>" to $HOME/launches.txt.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include "PlumLoft/startup/relaunch_helper_registration.h"
#include "PlumLoft/startup/relaunch_status.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/process/processes_linux.h"
#include "platform/service-management/fake_service_management.h"
#include "relaunch-helper/relaunch_suite.h"

using namespace plumloft;

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that only the signalfd receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    QCoreApplication application(argc, argv);
    QtRunLoop mainLoop;
    RunLoop::setMain(&mainLoop);

    LinuxProcesses processes;
    FakeServiceManagement services;
    RelaunchRegistrationHost host;
    RelaunchStatus status;
    RelaunchHelperRegistration registration(
        {services, processes, &Defaults::suite(QString::fromLatin1(relaunch_suite::kSuiteName)), sharedDefaults(),
         Defaults::standard(), status, QStringLiteral("/nonexistent/lazarine"), QStringLiteral("1")},
        host);
    registration.startAtLaunch();
    // It shows no window: it registers as the application does once its first window is up.
    registration.registerAfterLaunch();
    const bool background = registration.consumeBackgroundLaunchStamp();

    QFile launches(qEnvironmentVariable("HOME") + QStringLiteral("/launches.txt"));
    if (launches.open(QIODevice::Append)) {
        launches.write(QByteArray::number(::getpid()) + (background ? " 1\n" : " 0\n"));
        launches.close();
    }

    QSocketNotifier notifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        if (::read(signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
            return;
        }
        registration.recordTermination(info.ssi_signo == SIGUSR1);
        QCoreApplication::quit();
    });
    const int result = QCoreApplication::exec();
    RunLoop::setMain(nullptr);
    return result;
}
