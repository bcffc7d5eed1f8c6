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
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/testing/rules.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/hotkey/global_hotkey_portal.h"
#include "platform/input-state/input_state_wayland.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/kwin_script_bridge.h"
#include "platform/workspace/window_level_kwin.h"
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
// The test client's colour.
constexpr QRgb kClientColour = 0xff3366cc;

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

    // PlumLoft's end of the script from the source tree, written into this desktop's runtime folder.
    KWinScriptBridge::Options bridgeOptions() const {
        KWinScriptBridge::Options options;
        options.scriptPath =
            qEnvironmentVariable("PLUMLOFT_SOURCE_DIR") + QStringLiteral("/Resources/kwin-script/plumloft-bridge.js");
        options.runtimeDirectory = desktop_.runtimeDirectory();
        return options;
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
    KWinScriptBridge bridge(bus, bridgeOptions());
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

    // A second process of the same program, in front as KWin activates its new window: one application of two
    // processes. Hiding it minimises both windows, and activating it brings back the one in front before,
    // whichever process is asked for.
    startNativeClient();
    QString newer;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& [id, window] : bridge.windows()) {
                if (window.resourceClass.compare(kClientId, Qt::CaseInsensitive) == 0 &&
                    window.pid != native->processIdentifier && bridge.activeWindowId() == id) {
                    newer = id;
                }
            }
            return !newer.isEmpty();
        },
        KWinDesktop::kDeadlineMs))
        << windowsOf(bridge);
    ASSERT_TRUE(workspace.hide(*native));
    EXPECT_TRUE(waitFor(
        [&] {
            int shown = 0;
            for (const auto& [id, window] : bridge.windows()) {
                shown += window.resourceClass.compare(kClientId, Qt::CaseInsensitive) == 0 && !window.minimized;
            }
            return shown == 0;
        },
        KWinDesktop::kDeadlineMs))
        << "a window of the application stayed in sight: " << windowsOf(bridge);
    ASSERT_TRUE(workspace.activate(*native));
    EXPECT_TRUE(waitFor([&] { return bridge.activeWindowId() == newer; }, KWinDesktop::kDeadlineMs)) << windowsOf(bridge);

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

// KWin with its global shortcuts and the desktop portal with KDE's backend, as a Plasma session runs them.
class KWinShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::setMain(&loop_);
        QString error;
        desktop_.setGlobalShortcuts(true);
        ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
        ASSERT_TRUE(desktop_.startPortal(&error)) << error.toStdString();
    }
    void TearDown() override {
        if (HasFailure()) {
            std::fprintf(stderr, "--- KWin log ---\n%s\n--- portal log ---\n%s\n", desktop_.log().right(4000).constData(),
                         desktop_.portalLog().right(4000).constData());
        }
        desktop_.stop();
        RunLoop::setMain(nullptr);
    }

    QtRunLoop loop_;
    testing::TemporaryHome home_;
    KWinDesktop desktop_;
};

// The show-window key through the real GlobalShortcuts portal: the portal and KDE's backend open the program's
// session and answer its binding. Plasma 5.27's backend binds no key to it (and opens System Settings), so no key
// may be shown as set: the user binds the command, as on a desktop without the portal.
TEST_F(KWinShortcutsTest, ThePortalAnswersTheShowWindowBindingAndNoKeyIsShownThatItDidNotBind) {
    GlobalHotKeyPortal portal([&] { return desktop_.connect(QStringLiteral("plumloft-hotkey")); });
    int changes = 0;
    const Subscription changed = portal.bindingChanged.connect([&] { ++changes; });
    for (int round = 0; round < 2; ++round) {
        // The second round: letting the shortcut go closes the session, and asking again opens another.
        if (round == 1) {
            portal.unregisterHotKey();
            EXPECT_FALSE(portal.registeredHotKey());
        }
        const int before = changes;
        ASSERT_EQ(portal.registerHotKey({1, hotkey_modifier::kOption | hotkey_modifier::kShift}), HotKeyStatus::ok);
        ASSERT_TRUE(waitFor([&] { return changes > before; }, KWinDesktop::kDeadlineMs))
            << "the portal never answered (round " << round << ")\n"
            << desktop_.portalLog().right(2000).constData();
        ASSERT_TRUE(portal.isAvailable()) << round;
        EXPECT_EQ(portal.desktopTrigger(), QString()) << round;
        EXPECT_EQ(portal.binding(), HotKeyBinding::boundByUser) << round;
        EXPECT_FALSE(portal.registeredHotKey()) << round;
    }
    EXPECT_EQ(desktop_.portalLog().count("BindShortcuts called"), 2) << "each binding reached KDE's backend";
    QDBusConnection::disconnectFromBus(QStringLiteral("plumloft-hotkey"));
}

// The real application in a KWin session, as its user's desktop would start it.
struct KWinApplication {
    QProcess process;
    QByteArray output;
    const testing::TemporaryHome* home = nullptr;
    qint64 pid = 0;

    bool start(KWinDesktop& desktop, const testing::TemporaryHome& profile) {
        home = &profile;
        const QProcessEnvironment environment = desktop.applicationEnvironment(profile.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(environment);
        process.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
        if (!process.waitForStarted(KWinDesktop::kDeadlineMs)) {
            return false;
        }
        pid = process.processId();
        return logged("Workspace backend: KWin script") && logged("KWin script: connected");
    }
    QByteArray log() {
        output += process.readAll();
        return home ? output + testing::readFile(home->logFilePath()) : output;
    }
    bool logged(const QByteArray& text, int milliseconds = 4 * KWinDesktop::kDeadlineMs) {
        return waitFor([&] { return log().contains(text) || process.state() == QProcess::NotRunning; }, milliseconds, 20) &&
               log().contains(text);
    }
    // Ends it as a session does; whether it ended cleanly.
    bool end() {
        if (pid <= 0 || process.state() == QProcess::NotRunning) {
            return false;
        }
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        const bool ended = process.waitForFinished(KWinDesktop::kDeadlineMs);
        output += process.readAll();
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

// The real application on KWin: it chooses the script, loads it, and books the time a client spends in front.
// PlumLoft's windows share its process and title: a window titled "PlumLoft" that closes as the pause window
// appears (the first-run window, say) is never the one kept above, and the pause window stays above and full screen.
TEST_F(KWinEndToEndTest, ThePauseWindowIsKeptAboveWhileAnotherWindowOfTheSameTitleCloses) {
    QDBusConnection bus = desktop_.connect(QStringLiteral("plumloft-under-test"));
    ASSERT_TRUE(bus.isConnected());
    KWinScriptBridge bridge(bus, bridgeOptions());
    ASSERT_TRUE(bridge.start());
    ASSERT_TRUE(waitFor([&] { return bridge.isConnected(); }, KWinDesktop::kDeadlineMs)) << "the script never said Hello";

    // One process stands for PlumLoft: its main window, then its pause window of the same title as that closes.
    const QString pauseClass = QStringLiteral("plumloft-pause");
    QProcess* plumloft = desktop_.startClient(WaylandDesktop::testClient(),
                                              {QStringLiteral("--app-id"), QStringLiteral("plumloft"), QStringLiteral("--title"),
                                               QStringLiteral("PlumLoft"), QStringLiteral("--reopen-as"), pauseClass});
    QByteArray said;
    const auto says = [&](const QByteArray& line, qsizetype from = 0) {
        return waitFor(
            [&] {
                said += plumloft->readAll();
                return said.indexOf(line, from) >= 0;
            },
            KWinDesktop::kDeadlineMs, 20);
    };
    ASSERT_TRUE(says("mapped")) << said.constData();
    const auto reported = [&](const QString& resourceClass) {
        for (const auto& [id, window] : bridge.windows()) {
            if (window.resourceClass == resourceClass && window.pid == plumloft->processId()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return reported(QStringLiteral("plumloft")); }, KWinDesktop::kDeadlineMs)) << windowsOf(bridge);
    QProcess* other =
        desktop_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), QStringLiteral("org.plumloft.Other")});
    ASSERT_TRUE(waitFor([&] { return other->readAll().contains("mapped"); }, KWinDesktop::kDeadlineMs));

    WindowLevelKWin level(bridge, plumloft->processId());
    level.keepOnTop(pauseClass, QStringLiteral("PlumLoft"));
    const qsizetype reopened = said.size();
    plumloft->write("reopen\n");
    ASSERT_TRUE(says("mapped", reopened)) << said.constData();
    ASSERT_TRUE(says("fullscreen", reopened)) << "the pause window is not full screen: " << said.constData() << windowsOf(bridge);
    ASSERT_TRUE(says("focus in", reopened)) << said.constData();

    // Another window taking the focus, or the pause window's place changed by a key or a script, is undone.
    const qsizetype covered = said.size();
    ASSERT_TRUE(desktop_.activate(QStringLiteral("org.plumloft.Other")));
    ASSERT_TRUE(
        desktop_.runScript("var list = workspace.clientList();"
                           "for (var i = 0; i < list.length; i++) {"
                           "    if (list[i].resourceClass == 'plumloft-pause') {"
                           "        list[i].fullScreen = false; list[i].keepAbove = false;"
                           "    }"
                           "}"));
    ASSERT_TRUE(says("not fullscreen", covered)) << said.constData();
    const qsizetype changed = said.indexOf("not fullscreen", covered) + 14;
    EXPECT_TRUE(says("fullscreen", changed)) << "the pause window was left out of full screen: " << said.constData();
    said += plumloft->readAll();
    EXPECT_TRUE(said.lastIndexOf("focus in") > said.lastIndexOf("focus out")) << "the focus stayed away: " << said.constData();
    bridge.stop();
}

TEST_F(KWinEndToEndTest, TheApplicationLoadsItsScriptAndBooksTenSecondsInFront) {
    testing::seedReturningUser(sharedDefaults());
    KWinApplication app;
    ASSERT_TRUE(app.start(desktop_, home_)) << app.output.right(4000).toStdString();

    startNativeClient();
    ASSERT_TRUE(desktop_.activate(kClientId));
    // Screen time samples every five seconds; twelve in front hold two samples' worth.
    testing::runEventsFor(12000);
    EXPECT_TRUE(app.end()) << app.output.right(4000).toStdString();
    EXPECT_TRUE(testing::readFile(home_.logFilePath()).contains("KWin script: connected"));
    const auto booked = testing::bookedScreenTimeSeconds();
    QString listed;
    for (const auto& [key, seconds] : booked) {
        listed += key + QStringLiteral("=%1 ").arg(seconds);
    }
    const auto found = booked.find(QStringLiteral("app:") + kClientId);
    ASSERT_NE(found, booked.end()) << listed.toStdString();
    EXPECT_GE(found->second, 10) << listed.toStdString();
    // Quitting unloaded the script.
    QDBusConnection bus = desktop_.connect(QStringLiteral("after-quit"));
    EXPECT_TRUE(waitFor([&] { return !isScriptLoaded(bus, QStringLiteral("plumloft-bridge-%1").arg(app.pid)); }));
    QDBusConnection::disconnectFromBus(QStringLiteral("after-quit"));
}

// The real application on Plasma with its shortcuts portal: it asks for its key there, says that the desktop bound
// none, and the command the user binds instead opens its window.
TEST_F(KWinShortcutsTest, TheApplicationAsksThePortalForItsKeyAndItsCommandOpensTheWindow) {
    testing::seedReturningUser(sharedDefaults());
    KWinApplication app;
    ASSERT_TRUE(app.start(desktop_, home_)) << app.output.right(4000).toStdString();
    EXPECT_TRUE(app.logged("Show-window hotkey: the desktop's shortcuts portal opened a session"))
        << app.log().right(3000).toStdString();
    EXPECT_TRUE(app.logged("Show-window hotkey: the desktop bound no key")) << app.log().right(3000).toStdString();
    EXPECT_TRUE(desktop_.portalLog().contains("ALT+SHIFT+s")) << "the default key was not asked for";

    QProcess command;
    command.setProcessEnvironment(app.process.processEnvironment());
    command.start(app.process.program(), {QStringLiteral("--show-window")});
    ASSERT_TRUE(command.waitForFinished(KWinDesktop::kDeadlineMs));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().constData();
    EXPECT_TRUE(app.logged("Opening settings window")) << app.log().right(3000).toStdString();
    EXPECT_TRUE(app.end()) << app.output.right(4000).toStdString();
}

// KWin nested in a headless sway, whose screenshots show what KWin draws, and the real application on it with a
// group that pauses the test client.
class KWinPauseWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(sway_.start(&error)) << error.toStdString();
        ASSERT_TRUE(kwin_.startIn(sway_, &error)) << error.toStdString();
        ASSERT_TRUE(sway_.installTestClientEntry(kClientId));
        RizovOdurivInstance group = plumloft::testing::group(QStringLiteral("Clients"), {});
        // KWin names an Xwayland window's application by its class in lower case.
        group.apps = {plumloft::testing::app(kClientId, QStringLiteral("Test Client")),
                      plumloft::testing::app(QStringLiteral("xclock"), QStringLiteral("XClock"))};
        group.pauseTimeIndex = GroupSettingOptions::kCustomPauseTimeIndex;
        group.customPauseTime = 60;
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {group});
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(shared.synchronize());
    }
    void TearDown() override {
        if (HasFailure()) {
            kwin_.reportFailure(sway_, app_.log());
        }
        app_.end();
        kwin_.stop();
        sway_.stop();
    }
    WaylandDesktop sway_;
    KWinDesktop kwin_;
    KWinApplication app_;
};

TEST_F(KWinPauseWindowTest, AnAppOfAGroupInFrontIsCoveredByThePauseWindowWhichTakesTheKeys) {
    ASSERT_TRUE(app_.start(kwin_, sway_.home())) << app_.output.right(4000).toStdString();
    ASSERT_TRUE(app_.logged("Block window backend: the compositor's overlay layer"));
    // Keys typed into sway's window (KWin's screen) reach KWin's active app of no group: what follows shows the pause
    // window holding them.
    QProcess* other =
        kwin_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), QStringLiteral("org.plumloft.Other")});
    QByteArray otherSaid;
    const auto otherSays = [&](const QByteArray& line) {
        return waitFor(
            [&] {
                otherSaid += other->readAll();
                return otherSaid.contains(line);
            },
            KWinDesktop::kDeadlineMs, 20);
    };
    ASSERT_TRUE(otherSays("mapped"));
    ASSERT_TRUE(kwin_.activate(QStringLiteral("org.plumloft.Other")));
    ASSERT_TRUE(otherSays("focus in"));
    QProcess* firstTypist =
        sway_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("1500"), QStringLiteral("a")});
    ASSERT_TRUE(firstTypist->waitForFinished(KWinDesktop::kDeadlineMs));
    ASSERT_TRUE(otherSays("key ")) << "keys typed into sway reach no app in KWin at all: " << otherSaid.constData();
    ASSERT_TRUE(kwin_.isRunning());

    QProcess* client = kwin_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), kClientId});
    QByteArray said;
    const auto clientSays = [&](const QByteArray& line) {
        return waitFor(
            [&] {
                said += client->readAll();
                return said.contains(line);
            },
            KWinDesktop::kDeadlineMs, 20);
    };
    ASSERT_TRUE(clientSays("mapped")) << said.constData() << " state " << client->state() << " exit " << client->exitCode();
    ASSERT_TRUE(kwin_.activate(kClientId));
    ASSERT_TRUE(app_.logged("Blocking app")) << "the client in front was not seen";
    ASSERT_TRUE(app_.logged("shown on the overlay layer"));
    ASSERT_TRUE(
        waitFor([&] { return testing::sampledShareOf(sway_.keptScreen(QStringLiteral("covering")), kClientColour) < 0.01; },
                KWinDesktop::kDeadlineMs, 50))
        << "the client is still in sight";
    sway_.keptScreen(QStringLiteral("covered"));

    // Keys typed now (into sway's window, which is KWin's screen) go to the pause window, not the app.
    said += client->readAll();
    QProcess* typist =
        sway_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("1500"), QStringLiteral("xyz")});
    ASSERT_TRUE(typist->waitForFinished(KWinDesktop::kDeadlineMs));
    testing::runEventsFor(500);
    ASSERT_TRUE(kwin_.isRunning()) << "KWin ended while the keys were typed";
    EXPECT_FALSE(client->readAll().contains("key ")) << "keys reached the paused app";
    otherSaid = other->readAll();
    EXPECT_FALSE(otherSaid.contains("key ")) << "keys reached an app behind the pause window: " << otherSaid.constData();
}

TEST_F(KWinPauseWindowTest, AnXwaylandAppOfAGroupInFrontIsCoveredToo) {
    ASSERT_TRUE(app_.start(kwin_, sway_.home())) << app_.output.right(4000).toStdString();
    kwin_.startClient(QStringLiteral("xclock"), {QStringLiteral("-xrm"), QStringLiteral("xclock.input: true")}, true);
    ASSERT_TRUE(app_.logged("Blocking app")) << "xclock in front was not seen";
    ASSERT_TRUE(app_.logged("shown on the overlay layer"));
    // xclock's face is white; the pause window is not.
    ASSERT_TRUE(
        waitFor([&] { return testing::sampledShareOf(sway_.keptScreen(QStringLiteral("xclock-covering")), 0xffffffff) < 0.01; },
                KWinDesktop::kDeadlineMs, 50))
        << "xclock is still in sight";
    sway_.keptScreen(QStringLiteral("xclock-covered"));
}

}  // namespace
}  // namespace plumloft

int main(int argc, char** argv) {
    return plumloft::testing::KWinDesktop::runTests(argc, argv);
}
