// PlumLoft's KWin script and the workspace built on it, against a real headless KWin with Xwayland: the window in
// front for native and Xwayland clients, activating and minimising the right one, idle time, a caller that is not
// KWin, the script unloaded again, KWin leaving mid-session, and screen time booked by the real application.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/input-state/input_state_wayland.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/kwin_script_bridge.h"
#include "platform/workspace/workspace_kwin.h"
#include "tools/desktop_test_support.h"
#include "tools/kwin_test_support.h"
#include "tools/wayland_test_support.h"

namespace plumloft {
namespace {

using testing::KWinDesktop;
using testing::waitFor;
using testing::WaylandDesktop;

const QString kClientId = QStringLiteral("org.plumloft.WaylandTestClient");

class KWinEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::setMain(&loop_);
        // A rig that cannot start is a failure: the packages are the project's own dependencies.
        QString error;
        ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
        applications_ = home_.dataHome() + QStringLiteral("/applications");
        QDir().mkpath(applications_);
        ASSERT_TRUE(testing::writeFile(
            applications_ + QLatin1Char('/') + kClientId + QStringLiteral(".desktop"),
            "[Desktop Entry]\nType=Application\nName=Test Client\nExec=" + WaylandDesktop::testClient().toUtf8() + "\n"));
    }
    void TearDown() override {
        if (HasFailure()) {
            std::fprintf(stderr, "--- KWin log ---\n%s\n", desktop_.log().right(4000).constData());
        }
        desktop_.stop();
        RunLoop::setMain(nullptr);
    }

    QProcess* startNativeClient() {
        QProcess* client = desktop_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), kClientId});
        waitFor([&] { return client->canReadLine() || client->state() == QProcess::NotRunning; }, KWinDesktop::kDeadlineMs);
        return client;
    }

    QtRunLoop loop_;
    testing::TemporaryHome home_;
    KWinDesktop desktop_;
    QString applications_;
};

// What the script reported, for a failure's message.
std::string windowsOf(const KWinScriptBridge& bridge) {
    QString text;
    for (const auto& [id, window] : bridge.windows()) {
        text += QStringLiteral("[%1 class=%2 desktop=%3 pid=%4%5] ")
                    .arg(id, window.resourceClass, window.desktopFileName)
                    .arg(window.pid)
                    .arg(window.minimized ? QStringLiteral(" minimized") : QString());
    }
    text += QStringLiteral("active=") + bridge.activeWindowId().value_or(QStringLiteral("none"));
    return text.toStdString();
}

QString frontOf(const Workspace& workspace) {
    const auto application = workspace.frontmostApplication();
    return application ? application->bundleIdentifier : QString();
}

std::optional<RunningApplication> running(const Workspace& workspace, const QString& identifier) {
    for (const RunningApplication& application : workspace.runningApplications()) {
        if (application.bundleIdentifier.compare(identifier, Qt::CaseInsensitive) == 0) {
            return application;
        }
    }
    return std::nullopt;
}

bool isScriptLoaded(QDBusConnection& bus, const QString& name) {
    QDBusMessage query =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
    query << name;
    return bus.call(query).arguments().value(0).toBool();
}

TEST_F(KWinEndToEndTest, TheScriptShowsKWinsWindowsAndActsOnTheRightOne) {
    QDBusConnection bus = desktop_.connect(QStringLiteral("plumloft-under-test"));
    ASSERT_TRUE(bus.isConnected());
    KWinScriptBridge::Options bridgeOptions;
    bridgeOptions.scriptPath =
        qEnvironmentVariable("PLUMLOFT_SOURCE_DIR") + QStringLiteral("/Resources/kwin-script/plumloft-bridge.js");
    bridgeOptions.runtimeDirectory = desktop_.runtimeDirectory();
    KWinScriptBridge bridge(bus, bridgeOptions);
    WorkspaceKWinOptions options;
    options.applicationDirs = {applications_};
    WorkspaceKWin workspace(bridge, options);
    int capabilityChanges = 0;
    const Subscription changes = workspace.capabilitiesDidChange.connect([&] { ++capabilityChanges; });
    ASSERT_TRUE(bridge.start());
    ASSERT_TRUE(waitFor([&] { return workspace.isAvailable(); }, KWinDesktop::kDeadlineMs)) << "the script never said Hello";

    // A native client and an Xwayland one, each in front in turn as KWin activates a new window.
    startNativeClient();
    ASSERT_TRUE(waitFor([&] { return frontOf(workspace) == kClientId; }, KWinDesktop::kDeadlineMs)) << windowsOf(bridge);
    EXPECT_EQ(workspace.frontmostApplication()->localizedName, QStringLiteral("Test Client")) << "mapped to its entry";
    EXPECT_GT(workspace.frontmostApplication()->processIdentifier, 0) << "KWin knows the process";
    desktop_.startClient(QStringLiteral("xclock"), {QStringLiteral("-xrm"), QStringLiteral("xclock.input: true")}, true);
    ASSERT_TRUE(waitFor([&] { return frontOf(workspace).compare(QStringLiteral("xclock"), Qt::CaseInsensitive) == 0; },
                        KWinDesktop::kDeadlineMs))
        << windowsOf(bridge);

    // Activate and hide act on the right window.
    const auto native = running(workspace, kClientId);
    const auto clock = running(workspace, QStringLiteral("xclock"));
    ASSERT_TRUE(native && clock);
    ASSERT_TRUE(workspace.activate(*native));
    EXPECT_TRUE(waitFor([&] { return frontOf(workspace) == kClientId; }, KWinDesktop::kDeadlineMs));
    ASSERT_TRUE(workspace.hide(*clock));
    const auto minimized = [&](const QString& resourceClass) {
        for (const auto& [id, window] : bridge.windows()) {
            if (window.resourceClass.compare(resourceClass, Qt::CaseInsensitive) == 0) {
                return window.minimized;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return minimized(QStringLiteral("xclock")); }, KWinDesktop::kDeadlineMs));
    EXPECT_FALSE(minimized(kClientId));
    // A user's click (another script) brings xclock back and PlumLoft sees it.
    ASSERT_TRUE(desktop_.activate(QStringLiteral("xclock")));
    EXPECT_TRUE(waitFor([&] { return frontOf(workspace).compare(QStringLiteral("xclock"), Qt::CaseInsensitive) == 0; },
                        KWinDesktop::kDeadlineMs));

    // Another peer on the same bus cannot pose as KWin.
    QDBusConnection stranger = desktop_.connect(QStringLiteral("stranger"));
    QDBusMessage forged =
        QDBusMessage::createMethodCall(bus.baseService(), QString::fromLatin1(KWinScriptBridge::kObjectPath),
                                       QString::fromLatin1(KWinScriptBridge::kInterface), QStringLiteral("WindowActivated"));
    forged << QString();
    QDBusPendingCall pending = stranger.asyncCall(forged);
    ASSERT_TRUE(waitFor([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.error().name(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_FALSE(frontOf(workspace).isEmpty());

    // Quitting unloads the script; starting again loads it anew.
    const QString scriptName = QStringLiteral("plumloft-bridge-%1").arg(::getpid());
    EXPECT_TRUE(isScriptLoaded(stranger, scriptName));
    bridge.stop();
    EXPECT_TRUE(waitFor([&] { return !isScriptLoaded(stranger, scriptName); }, KWinDesktop::kDeadlineMs));
    ASSERT_TRUE(bridge.start());
    ASSERT_TRUE(waitFor([&] { return workspace.isAvailable() && !frontOf(workspace).isEmpty(); }, KWinDesktop::kDeadlineMs));
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));

    // Idle time from KWin's own protocol: the headless session has no input at all.
    auto connection =
        WaylandConnection::open((desktop_.runtimeDirectory() + QLatin1Char('/') + desktop_.socketName()).toLocal8Bit());
    ASSERT_TRUE(connection);
    {
        WaylandInputState idle(*connection, nullptr);
        EXPECT_TRUE(waitFor([&] { return idle.secondsSinceLastInput().value_or(0) >= 1.0; }, KWinDesktop::kDeadlineMs));
    }

    // KWin leaves mid-session: the workspace says so instead of reporting a stale front window.
    const int before = capabilityChanges;
    connection.reset();
    desktop_.stop();
    EXPECT_TRUE(waitFor([&] { return !workspace.isAvailable(); }, KWinDesktop::kDeadlineMs));
    EXPECT_GT(capabilityChanges, before);
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_FALSE(workspace.hide(*native));
    QDBusConnection::disconnectFromBus(QStringLiteral("plumloft-under-test"));
}

// The real application on KWin: it chooses the script, loads it, and books the time a client spends in front.
TEST_F(KWinEndToEndTest, TheApplicationLoadsItsScriptAndBooksTenSecondsInFront) {
    testing::seedReturningUser(sharedDefaults());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), desktop_.runtimeDirectory() + QLatin1Char('/') + desktop_.socketName());
    const QProcessEnvironment x11 = desktop_.clientEnvironment(true);
    for (const char* name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"}) {
        environment.insert(QLatin1String(name), x11.value(QLatin1String(name)));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("PLUMLOFT_WEBSOCKET_PORT"), QStringLiteral("0"));
    const QString runtime = home_.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // No user service manager: nothing relaunches the application after the test ends it.
    const QString bin = home_.path() + QStringLiteral("/bin");
    ASSERT_TRUE(testing::writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n"));
    QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    QProcess app;
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setProcessEnvironment(environment);
    app.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app.waitForStarted(KWinDesktop::kDeadlineMs));
    QByteArray output;
    const auto logged = [&](const QByteArray& text) {
        return waitFor(
                   [&] {
                       output += app.readAll();
                       return (output + testing::readFile(home_.logFilePath())).contains(text) ||
                              app.state() == QProcess::NotRunning;
                   },
                   4 * KWinDesktop::kDeadlineMs, 20) &&
               (output + testing::readFile(home_.logFilePath())).contains(text);
    };
    ASSERT_TRUE(logged("Workspace backend: KWin script")) << output.right(4000).toStdString();
    ASSERT_TRUE(logged("KWin script: connected")) << output.right(4000).toStdString();

    startNativeClient();
    ASSERT_TRUE(desktop_.activate(kClientId));
    // Screen time samples every five seconds; twelve in front hold two samples' worth.
    testing::runEventsFor(12000);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(KWinDesktop::kDeadlineMs));
    output += app.readAll();
    EXPECT_EQ(app.exitCode(), 0) << output.right(4000).toStdString();
    EXPECT_TRUE(testing::readFile(home_.logFilePath()).contains("KWin script: connected"));
    const auto booked = testing::bookedSecondsToday();
    QString listed;
    for (const auto& [key, seconds] : booked) {
        listed += key + QStringLiteral("=%1 ").arg(seconds);
    }
    const auto found = booked.find(QStringLiteral("app:") + kClientId);
    ASSERT_NE(found, booked.end()) << listed.toStdString();
    EXPECT_GE(found->second, 10) << listed.toStdString();
    // Quitting unloaded the script.
    QDBusConnection bus = desktop_.connect(QStringLiteral("after-quit"));
    EXPECT_TRUE(waitFor([&] { return !isScriptLoaded(bus, QStringLiteral("plumloft-bridge-%1").arg(app.processId())); }));
    QDBusConnection::disconnectFromBus(QStringLiteral("after-quit"));
}

}  // namespace
}  // namespace plumloft

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString error;
    {
        QCoreApplication switching(argc, argv);
        if (!plumloft::testing::KWinDesktop::runAsDesktopUser(argc, argv, &error)) {
            std::fprintf(stderr, "cannot run as the desktop user: %s\n", qPrintable(error));
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
