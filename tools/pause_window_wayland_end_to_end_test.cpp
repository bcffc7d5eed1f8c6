// The real `plumloft` as a native client of a headless sway, which keeps no minimised state: an app of a group that
// comes to the front is covered at once by the pause window on the overlay layer, which holds the keyboard, for a
// native client and for an Xwayland one; and `plumloft --show-window` from another process reaches the running
// instance. Bad input from the compositor (an output unplugged, toplevels naming no application or no installed
// one, the compositor quitting) leaves no pause window that cannot be ended. Screenshots of the covered output are
// kept with the test's others.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "tools/wayland_test_support.h"

namespace plumloft {
namespace {

using testing::waitFor;
using testing::WaylandDesktop;

const QString kClientId = QStringLiteral("org.plumloft.WaylandTestClient");
// An app_id that no installed desktop entry names, as a group from another device may hold.
const QString kUnlistedId = QStringLiteral("org.plumloft.Unlisted");
// The test client's colour, and xclock's white face.
constexpr QRgb kClientColour = 0xff3366cc;
constexpr QRgb kClockFace = 0xffffffff;

class PauseWindowWaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
        ASSERT_TRUE(desktop_.installTestClientEntry(kClientId));
        // A group that pauses the native client, xclock and a client of no desktop entry (named by its window class
        // or app id, in lower case as on every compositor) for a minute.
        ASSERT_TRUE(saveGroup(60));
    }
    // The group of the test's apps, with a pause of `seconds`.
    static bool saveGroup(int seconds) {
        RizovOdurivInstance group = plumloft::testing::group(QStringLiteral("Clients"), {});
        group.apps = {plumloft::testing::app(kClientId, QStringLiteral("Test Client")),
                      plumloft::testing::app(QStringLiteral("xclock"), QStringLiteral("XClock")),
                      plumloft::testing::app(kUnlistedId.toLower(), QStringLiteral("Unlisted"))};
        group.pauseTimeIndex = GroupSettingOptions::kCustomPauseTimeIndex;
        group.customPauseTime = seconds;
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {group});
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        return shared.synchronize();
    }
    void TearDown() override {
        if (HasFailure()) {
            desktop_.reportFailure();
        }
        desktop_.stop();
    }

    // The time between the first log lines holding `from` and `to`, by the log's own clock.
    std::optional<double> secondsBetween(const QByteArray& from, const QByteArray& to) {
        const auto when = [&](const QByteArray& text) -> std::optional<QDateTime> {
            for (const QByteArray& line : desktop_.log().split('\n')) {
                if (line.contains(text)) {
                    return QDateTime::fromString(QString::fromLatin1(line.left(23)), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
                }
            }
            return std::nullopt;
        };
        const auto start = when(from), end = when(to);
        if (!start || !end || !start->isValid() || !end->isValid()) {
            return std::nullopt;
        }
        return start->msecsTo(*end) / 1000.0;
    }

    bool startApplication() {
        return desktop_.startApplication() && desktop_.waitForLog("Block window backend: the compositor's overlay layer") &&
               desktop_.waitForLog("Workspace backend: Wayland toplevels (sway, no minimised state)");
    }
    // Waits until the screen shows less than a tenth of `colour`; how long that took.
    std::optional<qint64> waitUntilCovered(QRgb colour, const QString& name) {
        QElapsedTimer elapsed;
        elapsed.start();
        int shot = 0;
        const bool covered = waitFor(
            [&] {
                return testing::sampledShareOf(desktop_.keptScreen(name + QStringLiteral("-%1").arg(shot++ % 2)), colour) < 0.1;
            },
            WaylandDesktop::kDeadlineMs, 20);
        return covered ? std::optional<qint64>(elapsed.elapsed()) : std::nullopt;
    }

    // Starts the test client under `appId` and waits until it is on the screen.
    QProcess* startClient(const QString& appId) {
        QProcess* client = desktop_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), appId});
        QByteArray said;
        waitFor(
            [&] {
                said += client->readAll();
                return said.contains("mapped") || client->state() == QProcess::NotRunning;
            },
            WaylandDesktop::kDeadlineMs, 20);
        return client;
    }
    // Brings `appId` to the front (sway gives a new window the focus by itself) and waits until the pause window
    // covers it.
    // `blockedId` is the application's id where it is not the app_id (no desktop entry: the app_id in lower case).
    ::testing::AssertionResult blockedAndCovered(const QString& appId, const QString& name, QString blockedId = {}) {
        desktop_.focus(appId);
        if (blockedId.isEmpty()) {
            blockedId = appId;
        }
        if (!desktop_.waitForLog("Block window block:" + blockedId.toUtf8() + " shown on the overlay layer")) {
            return ::testing::AssertionFailure() << "no pause window for " << appId.toStdString();
        }
        if (!waitUntilCovered(kClientColour, name)) {
            return ::testing::AssertionFailure() << appId.toStdString() << " is still in sight";
        }
        return ::testing::AssertionSuccess();
    }
    // Ends the pause window as its user does without a pointer, on the keyboard it holds: Tab to "Unlock" and
    // Return; once the group's pause has been waited out, the app is in sight again.
    ::testing::AssertionResult endPauseWindow(const QString& name) {
        const qsizetype before = desktop_.log().count("appUnlocked");
        // wtype's keyboard exists only while it types: the first key waits until the clients have it.
        QProcess* typist =
            desktop_.startClient(QStringLiteral("wtype"),
                                 {QStringLiteral("-s"), QStringLiteral("1000"), QStringLiteral("-k"), QStringLiteral("Tab"),
                                  QStringLiteral("-s"), QStringLiteral("200"), QStringLiteral("-k"), QStringLiteral("Return")});
        if (!typist->waitForFinished(WaylandDesktop::kDeadlineMs)) {
            return ::testing::AssertionFailure() << "wtype did not end";
        }
        if (!waitFor([&] { return desktop_.log().count("appUnlocked") > before; }, WaylandDesktop::kDeadlineMs)) {
            return ::testing::AssertionFailure() << "the keys did not reach the pause window";
        }
        int shot = 0;
        if (!waitFor(
                [&] {
                    return testing::sampledShareOf(desktop_.keptScreen(name + QStringLiteral("-%1").arg(shot++ % 2)),
                                                   kClientColour) > 0.1;
                },
                WaylandDesktop::kDeadlineMs, 100)) {
            return ::testing::AssertionFailure() << "the pause window stays over the app";
        }
        return ::testing::AssertionSuccess();
    }
    // Whether keys typed now reach `client`, which is behind the pause window.
    bool keysReach(QProcess* client) {
        client->readAll();
        QProcess* typist =
            desktop_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("300"), QStringLiteral("xyz")});
        typist->waitForFinished(WaylandDesktop::kDeadlineMs);
        testing::runEventsFor(500);
        return client->readAll().contains("key ");
    }

    // After bad input from the compositor: the pause window over `client` still holds the keyboard and still ends,
    // PlumLoft carries on, and the app is in sight again, not left hidden.
    void expectPauseWindowHoldsAndEnds(QProcess* client, const QString& appId, const QString& name) {
        EXPECT_FALSE(keysReach(client)) << "the pause window lost the keyboard to the app";
        EXPECT_TRUE(endPauseWindow(name));
        EXPECT_EQ(desktop_.application().state(), QProcess::Running);
        EXPECT_EQ(client->state(), QProcess::Running);
        EXPECT_TRUE(desktop_.isShown(appId)) << "the app was left hidden";
    }

    WaylandDesktop desktop_;
};

TEST_F(PauseWindowWaylandTest, ANativeAppInFrontIsCoveredAtOnceAndItsKeysGoToThePauseWindow) {
    ASSERT_TRUE(startApplication());
    // Keys typed into an app of no group reach it: what follows shows the pause window holding them.
    QProcess* other =
        desktop_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), QStringLiteral("org.plumloft.Other")});
    QByteArray otherSaid;
    const auto otherSays = [&](const QByteArray& line) {
        return waitFor(
            [&] {
                otherSaid += other->readAll();
                return otherSaid.contains(line);
            },
            WaylandDesktop::kDeadlineMs, 20);
    };
    ASSERT_TRUE(otherSays("mapped"));
    ASSERT_TRUE(desktop_.focus(QStringLiteral("org.plumloft.Other")));
    ASSERT_TRUE(desktop_.waitForFocused(QStringLiteral("org.plumloft.Other")));
    QProcess* firstTypist =
        desktop_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("1500"), QStringLiteral("a")});
    ASSERT_TRUE(firstTypist->waitForFinished(WaylandDesktop::kDeadlineMs));
    ASSERT_TRUE(otherSays("key ")) << "keys typed with wtype reach no app at all: " << otherSaid.constData();

    QProcess* client = desktop_.startClient(WaylandDesktop::testClient(), {QStringLiteral("--app-id"), kClientId});
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            said += client->readAll();
            return said.contains("mapped");
        },
        WaylandDesktop::kDeadlineMs, 20));
    ASSERT_TRUE(desktop_.focus(kClientId));
    // The app cannot be minimised here: the pause window is shown at once, with no half second in between.
    const QByteArray shown = "Block window block:org.plumloft.WaylandTestClient shown on the overlay layer";
    ASSERT_TRUE(desktop_.waitForLog(shown, WaylandDesktop::kDeadlineMs));
    const std::optional<double> showing = secondsBetween("{ APP} Blocking app", shown);
    ASSERT_TRUE(showing);
    EXPECT_LT(*showing, 0.5) << "the pause window waited for a hide that cannot happen here";
    std::fprintf(stderr, "pause window on the screen %.0f ms after the block began\n", *showing * 1000);
    const std::optional<qint64> covered = waitUntilCovered(kClientColour, QStringLiteral("native-covering"));
    ASSERT_TRUE(covered) << "the client is still in sight";
    std::fprintf(stderr, "native client covered %lld ms after the block began\n", static_cast<long long>(*covered));
    const QImage shot = desktop_.keptScreen(QStringLiteral("native-covered"));
    EXPECT_LT(testing::sampledShareOf(shot, kClientColour), 0.01) << "the whole output is covered";

    // The overlay holds the keyboard: keys typed now (on a keyboard that exists while they are typed: the
    // headless compositor has none of its own) do not reach the app.
    said += client->readAll();
    QProcess* typist =
        desktop_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("1500"), QStringLiteral("xyz")});
    ASSERT_TRUE(typist->waitForFinished(WaylandDesktop::kDeadlineMs));
    testing::runEventsFor(500);
    const QByteArray afterTyping = client->readAll();
    otherSaid = other->readAll();
    EXPECT_FALSE(otherSaid.contains("key ")) << "keys reached an app behind the pause window: " << otherSaid.constData();
    EXPECT_FALSE(afterTyping.contains("key ")) << "keys reached the paused app: " << afterTyping.constData();
}

TEST_F(PauseWindowWaylandTest, AnXwaylandAppInFrontIsCoveredToo) {
    ASSERT_TRUE(startApplication());
    desktop_.startClient(QStringLiteral("xclock"), {}, true);
    ASSERT_TRUE(waitFor([&] { return desktop_.isShown(QStringLiteral("XClock")); }, WaylandDesktop::kDeadlineMs, 20));
    ASSERT_TRUE(desktop_.focus(QStringLiteral("XClock")));
    ASSERT_TRUE(desktop_.waitForLog("{ APP} Blocking app"));
    const std::optional<qint64> covered = waitUntilCovered(kClockFace, QStringLiteral("xclock-covering"));
    ASSERT_TRUE(covered) << "xclock is still in sight";
    std::fprintf(stderr, "xclock covered %lld ms after the block began\n", static_cast<long long>(*covered));
    desktop_.keptScreen(QStringLiteral("xclock-covered"));
}

TEST_F(PauseWindowWaylandTest, TheShowWindowCommandFromAnotherProcessShowsTheMainWindow) {
    ASSERT_TRUE(startApplication());
    // As the application was started (as the compositor's user when this runs as root), with the option.
    QProcess command;
    command.setProcessEnvironment(desktop_.application().processEnvironment());
    command.start(desktop_.application().program(), desktop_.application().arguments() << QStringLiteral("--show-window"));
    ASSERT_TRUE(command.waitForFinished(WaylandDesktop::kDeadlineMs));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().constData();
    EXPECT_TRUE(desktop_.waitForLog("Opening settings window"));
    EXPECT_TRUE(
        waitFor([&] { return desktop_.isShown(QStringLiteral("plumloft")) || desktop_.isShown(QStringLiteral("PlumLoft")); },
                WaylandDesktop::kDeadlineMs, 20));
    desktop_.keptScreen(QStringLiteral("show-window"));
}

// The second of two outputs, where the app is, is unplugged while the pause window covers it: the app moves to the
// output that is left, still under the pause window, which still ends.
class PauseWindowUnplugTest : public PauseWindowWaylandTest {
protected:
    void SetUp() override {
        desktop_.setUnpluggableOutputs();
        PauseWindowWaylandTest::SetUp();
    }
};

TEST_F(PauseWindowUnplugTest, AnOutputUnpluggedUnderThePauseWindowLeavesTheAppCoveredAndThePauseEndable) {
    ASSERT_TRUE(saveGroup(3));
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(desktop_.swaymsg({QStringLiteral("create_output")}));
    // The app opens on the second output.
    ASSERT_TRUE(waitFor([&] { return desktop_.swaymsg({QStringLiteral("focus output WL-2")}).has_value(); },
                        WaylandDesktop::kDeadlineMs));
    QProcess* client = startClient(kClientId);
    const auto workspaces = desktop_.swaymsg({QStringLiteral("-t"), QStringLiteral("get_workspaces")});
    ASSERT_TRUE(workspaces && workspaces->contains("WL-2"));
    ASSERT_TRUE(blockedAndCovered(kClientId, QStringLiteral("second-output-covering")));
    desktop_.keptScreen(QStringLiteral("second-output-covered"));

    ASSERT_TRUE(desktop_.unplug(QStringLiteral("WL-2")));
    ASSERT_TRUE(desktop_.waitForLog("Pause overlay: an output went away"));
    EXPECT_TRUE(waitUntilCovered(kClientColour, QStringLiteral("unplugged-covering"))) << "the app came out from under it";
    desktop_.keptScreen(QStringLiteral("unplugged-covered"));
    expectPauseWindowHoldsAndEnds(client, kClientId, QStringLiteral("unplugged-ended"));
}

// A toplevel that names no application, and one whose app_id no desktop entry names, come and go while a pause
// window shows: PlumLoft blocks the unlisted one by its app_id, carries on past the nameless one, and the pause window
// still ends.
TEST_F(PauseWindowWaylandTest, ToplevelsWithoutAnAppIdOrADesktopEntryNeitherCrashItNorStrandThePauseWindow) {
    ASSERT_TRUE(saveGroup(3));
    ASSERT_TRUE(startApplication());
    QProcess* unlisted = startClient(kUnlistedId);
    ASSERT_TRUE(blockedAndCovered(kUnlistedId, QStringLiteral("unlisted-covering"), kUnlistedId.toLower()));
    QProcess* nameless = desktop_.startClient(
        WaylandDesktop::testClient(), {QStringLiteral("--no-app-id"), QStringLiteral("--title"), QStringLiteral("Nameless")});
    ASSERT_TRUE(waitFor([&] { return nameless->readAll().contains("mapped"); }, WaylandDesktop::kDeadlineMs, 20));
    desktop_.swaymsg({QStringLiteral("[title=\"^Nameless$\"] focus")});
    // A screen-time sample (every five seconds) and the workspace look at the nameless window; PlumLoft carries on.
    EXPECT_FALSE(waitFor([&] { return desktop_.application().state() == QProcess::NotRunning; }, 6000, 100));
    nameless->kill();
    ASSERT_EQ(desktop_.application().state(), QProcess::Running);
    expectPauseWindowHoldsAndEnds(unlisted, kUnlistedId, QStringLiteral("unlisted-ended"));
}

// sway quits while the pause window shows. Qt's Wayland platform (6.4) then ends the program at once, with status 1
// and without running its shutdown: no crash (runuser would pass a signal on as a status above 128), and nothing of
// the pause window outlives it.
TEST_F(PauseWindowWaylandTest, TheCompositorQuittingUnderThePauseWindowEndsPlumLoftWithoutACrash) {
    ASSERT_TRUE(startApplication());
    startClient(kClientId);
    ASSERT_TRUE(blockedAndCovered(kClientId, QStringLiteral("before-quit-covering")));
    desktop_.swaymsg({QStringLiteral("exit")});
    ASSERT_TRUE(desktop_.application().waitForFinished(WaylandDesktop::kDeadlineMs));
    EXPECT_EQ(desktop_.application().exitStatus(), QProcess::NormalExit) << desktop_.log().right(3000).toStdString();
    EXPECT_LT(desktop_.application().exitCode(), 128) << desktop_.log().right(3000).toStdString();
    std::fprintf(stderr, "PlumLoft ended with status %d when sway quit\n", desktop_.application().exitCode());
}

}  // namespace
}  // namespace plumloft
