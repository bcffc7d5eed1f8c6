#include "platform/workspace/workspace_gnome.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/dbus/testing/private_session_bus_test_base.h"
#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {
namespace {

using testing::PrivateSessionBus;

class WorkspaceGnomeTest : public testing::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(apps_.isValid());
        QFile entry(QDir(apps_.path()).filePath(QStringLiteral("org.test.Editor.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    }

    QProcess* startShell(const QStringList& arguments = {}) {
        QProcess* shell =
            bus_.startService(QStringLiteral("gnome_shell_stub"), QLatin1String(GnomeShellBridge::kService), arguments);
        EXPECT_NE(shell, nullptr);
        return shell;
    }
    static void command(QProcess* shell, const QByteArray& line) {
        PrivateSessionBus::send(shell, line);
        EXPECT_EQ(PrivateSessionBus::readLine(shell), QByteArray("ok")) << line.constData();
    }
    static QByteArray calls(QProcess* shell) {
        PrivateSessionBus::send(shell, "calls");
        return PrivateSessionBus::readLine(shell).value_or(QByteArray());
    }
    // Turns the loop until `done` holds or the stand-in process had ample time to answer (a tick wakes the loop
    // when nothing arrives).
    template <typename Predicate>
    static bool waitUntil(Predicate done) {
        QTimer tick;
        tick.start(50);
        for (int turn = 0; turn < 100 && !done(); ++turn) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return done();
    }
    WorkspaceGnomeOptions options() const {
        WorkspaceGnomeOptions options;
        options.applicationDirs = {apps_.path()};
        options.dataDirs = {apps_.path()};
        options.localeKeys = QStringList{};
        RunningApplication own;
        own.bundleIdentifier = QStringLiteral("org.test.PlumLoft");
        own.processIdentifier = ::getpid();
        options.ownApplication = own;
        return options;
    }

    QTemporaryDir apps_;
};

// Editor has two windows (1 below, 3 on top); xclock, which the Shell matched to no app, is focused.
constexpr const char* kWindows =
    "windows 1|org.test.Editor.desktop|Editor|notes|100|0|0;2|window:2|xclock|xclock|200|1|0;"
    "3|org.test.Editor.desktop|Editor|todo|100|0|0";

TEST_F(WorkspaceGnomeTest, FollowsTheFocusedWindowAndActsOnTheApplicationsWindows) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    command(shell, kWindows);
    GnomeShellBridge bridge(bus_.connection());
    ASSERT_EQ(bridge.state(), GnomeShellBridge::State::connected);
    WorkspaceGnome workspace(bridge, options());

    ASSERT_TRUE(workspace.isAvailable());
    ASSERT_TRUE(workspace.frontmostApplication());
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, "xclock");
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 200);
    std::vector<QString> running;
    for (const auto& application : workspace.runningApplications()) {
        running.push_back(application.bundleIdentifier);
    }
    EXPECT_EQ(running, (std::vector<QString>{"org.test.Editor", "xclock"}));
    ASSERT_TRUE(workspace.runningApplication(100));
    EXPECT_EQ(workspace.runningApplication(100)->localizedName, "Editor");

    std::vector<QString> activated;
    auto subscription = workspace.didActivateApplication.connect(
        [&](const RunningApplication& application) { activated.push_back(application.bundleIdentifier); });
    command(shell,
            "windows 1|org.test.Editor.desktop|Editor|notes|100|0|0;2|window:2|xclock|xclock|200|0|0;"
            "3|org.test.Editor.desktop|Editor|todo|100|1|0");
    command(shell, "focus 1");
    ASSERT_TRUE(waitUntil([&] { return !activated.empty(); }));
    EXPECT_EQ(activated, (std::vector<QString>{"org.test.Editor"}));

    // Hiding minimises every window of the application; activating raises its top window only.
    EXPECT_TRUE(workspace.hide(*workspace.frontmostApplication()));
    RunningApplication xclock;
    xclock.bundleIdentifier = QStringLiteral("xclock");
    EXPECT_TRUE(workspace.activate(xclock));
    bool kept = false;
    bridge.keepAbove(QStringLiteral("plumloft-pause"), QStringLiteral("PlumLoft"), [&](bool found) { kept = found; });
    ASSERT_TRUE(waitUntil([&] { return kept; }));
    bridge.releaseAbove();
    QByteArray taken;
    EXPECT_TRUE(waitUntil([&] {
        taken = calls(shell);
        return taken.endsWith("Release=1");
    })) << taken.constData();
    EXPECT_EQ(taken.mid(taken.indexOf("Activate")), "Activate=2 Minimize=1,3 KeepAbove=class:plumloft-pause Release=1");

    // PlumLoft's own windows are its own application, whatever the Shell calls them.
    command(shell, QByteArray("windows 5|window:5|plumloft|PlumLoft|") + QByteArray::number(::getpid()) + "|1|0");
    bridge.refresh();
    ASSERT_TRUE(workspace.frontmostApplication());
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, "org.test.PlumLoft");
}

TEST_F(WorkspaceGnomeTest, BadAnswersAndFloodsFromTheShellAreIgnored) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    command(shell, kWindows);
    GnomeShellBridge bridge(bus_.connection());
    WorkspaceGnome workspace(bridge, options());
    int activations = 0;
    auto subscription = workspace.didActivateApplication.connect([&](const RunningApplication&) { ++activations; });

    // A burst of focus signals is read once, not once per signal.
    command(shell, "windows 1|org.test.Editor.desktop|Editor|notes|100|1|0;2|window:2|xclock|xclock|200|0|0");
    command(shell, "focus 2000");
    ASSERT_TRUE(waitUntil([&] { return activations > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(activations, 1);
    const QByteArray counted = calls(shell);
    const int lists = counted.mid(counted.indexOf('=') + 1, counted.indexOf(' ') - counted.indexOf('=') - 1).toInt();
    EXPECT_LE(lists, 10) << counted.constData();

    // A window list of another type leaves the last good one; a window the Shell no longer knows is an error.
    command(shell, "badlist");
    command(shell, "windows -");
    command(shell, "windowschanged");
    bridge.refresh();
    ASSERT_TRUE(workspace.frontmostApplication());
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, "org.test.Editor");
    EXPECT_FALSE(workspace.hide(*workspace.frontmostApplication()));
    EXPECT_FALSE(bridge.activate(42));
}

TEST_F(WorkspaceGnomeTest, TrustsOnlyTheShellsOwnExtensionInTheVersionItSpeaks) {
    const struct {
        const char* name;
        QStringList arguments;
        const char* command;
        GnomeShellBridge::State state;
    } cases[] = {
        // Another program took the extension's name: it is not the Shell's connection.
        {"impostor", {QStringLiteral("--impostor")}, nullptr, GnomeShellBridge::State::refused},
        {"refused", {}, "refuse", GnomeShellBridge::State::refused},
        {"other version", {}, "version 2", GnomeShellBridge::State::versionMismatch},
    };
    for (const auto& c : cases) {
        PrivateSessionBus bus;
        QString error;
        ASSERT_TRUE(bus.start(&error)) << error.toStdString();
        QProcess* shell =
            bus.startService(QStringLiteral("gnome_shell_stub"), QLatin1String(GnomeShellBridge::kService), c.arguments);
        ASSERT_NE(shell, nullptr) << c.name;
        if (c.command) {
            command(shell, c.command);
        }
        command(shell, kWindows);
        GnomeShellBridge bridge(bus.connection());
        WorkspaceGnome workspace(bridge, options());
        EXPECT_EQ(bridge.state(), c.state) << c.name;
        EXPECT_FALSE(workspace.isAvailable()) << c.name;
        EXPECT_FALSE(workspace.frontmostApplication()) << c.name;
        EXPECT_TRUE(workspace.runningApplications().empty()) << c.name;
        if (c.state == GnomeShellBridge::State::versionMismatch) {
            EXPECT_EQ(bridge.extensionVersion(), "1.0.0");
        }
    }
}

TEST_F(WorkspaceGnomeTest, FallsBackWhenTheExtensionLeavesAndTakesItUpWhenItReturns) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    command(shell, kWindows);
    GnomeShellBridge bridge(bus_.connection());
    WorkspaceGnome workspace(bridge, options());
    int changes = 0;
    auto subscription = workspace.capabilitiesDidChange.connect([&] { ++changes; });
    ASSERT_TRUE(workspace.isAvailable());

    command(shell, "leave");
    ASSERT_TRUE(waitUntil([&] { return !workspace.isAvailable(); }));
    EXPECT_EQ(bridge.state(), GnomeShellBridge::State::absent);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_FALSE(workspace.capabilities().hide);
    bool kept = true;
    bridge.keepAbove(QStringLiteral("plumloft-pause"), QStringLiteral("PlumLoft"), [&](bool found) { kept = found; });
    EXPECT_FALSE(kept);

    command(shell, "return");
    ASSERT_TRUE(waitUntil([&] { return workspace.isAvailable(); }));
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(workspace.frontmostApplication());
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, "xclock");
}

TEST_F(WorkspaceGnomeTest, WindowsHiddenForAPauseAreShownAgainWhenTheExtensionReturns) {
    // Editor's windows 1 and 3 are hidden for a pause, then the extension leaves; `away` is what the Shell has when
    // it returns.
    const struct {
        const char* name;
        // Sent before the extension leaves, or null.
        const char* before;
        const char* away;
        bool toldWhileAway;
        const char* activated;
    } cases[] = {
        {"still minimised", nullptr,
         "windows 1|org.test.Editor.desktop|Editor|notes|100|0|1;2|window:2|xclock|xclock|200|1|0;"
         "3|org.test.Editor.desktop|Editor|todo|100|0|1",
         true, "1,3"},
        {"one shown by the user meanwhile", nullptr,
         "windows 1|org.test.Editor.desktop|Editor|notes|100|1|0;2|window:2|xclock|xclock|200|0|0;"
         "3|org.test.Editor.desktop|Editor|todo|100|0|1",
         true, "3"},
        {"closed meanwhile", nullptr, "windows 2|window:2|xclock|xclock|200|1|0", true, ""},
        // A Shell that started again numbers its windows anew: the app's minimised windows in the same process are
        // the ones it hid; another app's minimised window is not.
        {"renumbered by a restarted Shell", nullptr,
         "windows 11|org.test.Editor.desktop|Editor|notes|100|0|1;12|window:12|xclock|xclock|200|0|1;"
         "13|org.test.Editor.desktop|Editor|todo|100|0|1;14|org.test.Editor.desktop|Editor|other|101|0|1",
         true, "11,13"},
        // Shown again before the extension left: the user has them, nothing is left hidden.
        {"shown before the extension left",
         "windows 1|org.test.Editor.desktop|Editor|notes|100|1|0;2|window:2|xclock|xclock|200|0|0;"
         "3|org.test.Editor.desktop|Editor|todo|100|0|0",
         "windows 1|org.test.Editor.desktop|Editor|notes|100|0|1;2|window:2|xclock|xclock|200|1|0;"
         "3|org.test.Editor.desktop|Editor|todo|100|0|1",
         false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateSessionBus bus;
        QString error;
        ASSERT_TRUE(bus.start(&error)) << error.toStdString();
        QProcess* shell = bus.startService(QStringLiteral("gnome_shell_stub"), QLatin1String(GnomeShellBridge::kService), {});
        ASSERT_NE(shell, nullptr);
        command(shell,
                "windows 1|org.test.Editor.desktop|Editor|notes|100|0|0;2|window:2|xclock|xclock|200|0|0;"
                "3|org.test.Editor.desktop|Editor|todo|100|1|0");
        GnomeShellBridge bridge(bus.connection());
        WorkspaceGnome workspace(bridge, options());
        ASSERT_TRUE(workspace.frontmostApplication());
        ASSERT_TRUE(workspace.hide(*workspace.frontmostApplication()));
        // The Shell reports them minimised, as it does once it has minimised them.
        command(shell, "focus 1");
        ASSERT_TRUE(waitUntil([&] { return !bridge.windows().empty() && bridge.windows().front().minimized; }));
        EXPECT_TRUE(workspace.applicationsLeftHidden().empty()) << "nothing is left hidden while the extension answers";
        if (c.before) {
            command(shell, c.before);
            command(shell, "focus 1");
            ASSERT_TRUE(waitUntil([&] { return bridge.windows().size() == 3 && !bridge.windows().front().minimized; }));
        }

        int changes = 0;
        auto subscription = workspace.capabilitiesDidChange.connect([&] { ++changes; });
        command(shell, "leave");
        ASSERT_TRUE(waitUntil([&] { return !workspace.isAvailable(); }));
        std::vector<QString> leftHidden;
        for (const auto& application : workspace.applicationsLeftHidden()) {
            leftHidden.push_back(application.localizedName);
        }
        EXPECT_EQ(leftHidden, c.toldWhileAway ? std::vector<QString>{"Editor"} : std::vector<QString>{});
        EXPECT_EQ(changes, 1);

        command(shell, c.away);
        command(shell, "return");
        ASSERT_TRUE(waitUntil([&] { return workspace.isAvailable(); }));
        const QByteArray taken = calls(shell);
        const QByteArray activated = taken.mid(taken.indexOf("Activate=") + 9);
        EXPECT_EQ(activated.left(activated.indexOf(' ')), c.activated) << taken.constData();
        EXPECT_TRUE(workspace.applicationsLeftHidden().empty());
        EXPECT_GE(changes, 2);
    }
}

TEST_F(WorkspaceGnomeTest, ShowsPlumLoftsItemInTheTopBarWhereTheExtensionOffersIt) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    GnomeShellBridge bridge(bus_.connection());
    ASSERT_TRUE(bridge.isConnected());
    EXPECT_EQ(bridge.minorVersion(), 2u);
    ASSERT_TRUE(bridge.offersPanelItem());
    const auto panel = [&] {
        PrivateSessionBus::send(shell, "panel");
        return PrivateSessionBus::readLine(shell).value_or(QByteArray());
    };

    ASSERT_TRUE(bridge.setPanelItem(QByteArray(300, 'p'), QStringLiteral("45s")));
    ASSERT_TRUE(bridge.showPanelMenu({{"open", "Open PlumLoft"}, {"", ""}, {"quit", "Quit"}}));
    EXPECT_TRUE(waitUntil([&] { return panel() == "title=45s png=300 menu=open:Open PlumLoft,:,quit:Quit"; }))
        << panel().constData();

    std::vector<GnomeShellBridge::PanelClick> clicks;
    std::vector<QString> chosen;
    auto clicked = bridge.panelItemClicked.connect([&](const GnomeShellBridge::PanelClick& click) { clicks.push_back(click); });
    auto chose = bridge.panelMenuItemChosen.connect([&](const QString& id) { chosen.push_back(id); });
    // A button the interface does not name and an item of no size are not clicks.
    command(shell, "click middle 10 0 40 32");
    command(shell, "click primary 10 0 0 32");
    command(shell, "click secondary 1800 0 44 32");
    command(shell, "choose quit");
    ASSERT_TRUE(waitUntil([&] { return !chosen.empty(); }));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0].secondary);
    EXPECT_EQ(clicks[0].itemRect, QRect(1800, 0, 44, 32));
    EXPECT_EQ(chosen, std::vector<QString>{"quit"});

    bridge.removePanelItem();
    EXPECT_TRUE(waitUntil([&] { return panel() == "none"; }));
}

TEST_F(WorkspaceGnomeTest, AnExtensionOfTheFirstMinorVersionOffersNoTopBarItem) {
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    command(shell, "minor 0");
    GnomeShellBridge bridge(bus_.connection());
    // Still connected: what 1.0 offers works as before.
    ASSERT_TRUE(bridge.isConnected());
    EXPECT_EQ(bridge.minorVersion(), 0u);
    EXPECT_FALSE(bridge.offersPanelItem());
    EXPECT_FALSE(bridge.setPanelItem(QByteArray(300, 'p'), QStringLiteral("45s")));
    EXPECT_FALSE(bridge.showPanelMenu({{"open", "Open PlumLoft"}}));
}

TEST_F(WorkspaceGnomeTest, AsksForThePauseWindowByItsOwnClassWhereTheExtensionMatchesClasses) {
    // PlumLoft's windows share a title; only an extension of 1.2 or later can tell them apart by class.
    const struct {
        const char* minor;
        const char* asked;
    } cases[] = {{"minor 2", "class:plumloft-pause"}, {"minor 1", "PlumLoft"}, {"minor 0", "PlumLoft"}};
    QProcess* shell = startShell();
    ASSERT_NE(shell, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minor);
        command(shell, c.minor);
        GnomeShellBridge bridge(bus_.connection());
        ASSERT_TRUE(bridge.isConnected());
        bool kept = false;
        bridge.keepAbove(QStringLiteral("plumloft-pause"), QStringLiteral("PlumLoft"), [&](bool found) { kept = found; });
        ASSERT_TRUE(waitUntil([&] { return kept; }));
        // The last window asked for is this one's.
        const QByteArray taken = calls(shell);
        EXPECT_TRUE(taken.endsWith(QByteArray(c.asked) + " Release=0")) << taken.constData();
    }
}

}  // namespace
}  // namespace plumloft
