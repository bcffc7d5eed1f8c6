// PlumLoft and its Wayland backends on a real headless sway with Xwayland: the front application of native and
// Xwayland clients, activating and hiding them, idle time, screen time booked to the application in front, and a
// compositor that misbehaves or quits.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <algorithm>

#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/input-state/input_state_wayland.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/workspace_wayland.h"
#include "tools/desktop_test_support.h"
#include "tools/wayland_test_support.h"

namespace plumloft {
namespace {

using testing::waitFor;
using testing::WaylandDesktop;

const QString kClientId = QStringLiteral("org.plumloft.WaylandTestClient");

class WaylandEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A rig that cannot start is a failure: the packages are the project's own dependencies.
        QString error;
        ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
        // The test client's desktop entry, as an installed application's.
        ASSERT_TRUE(desktop_.installTestClientEntry(kClientId));
    }
    void TearDown() override {
        if (HasFailure()) {
            desktop_.reportFailure();
        }
        desktop_.stop();
    }

    QProcess* startTestClient(const QStringList& arguments = {}) {
        QProcess* client = desktop_.startClient(WaylandDesktop::testClient(), arguments);
        waitFor([&] { return client->canReadLine() || client->state() == QProcess::NotRunning; }, WaylandDesktop::kDeadlineMs);
        return client;
    }
    // Starts PlumLoft and waits until its first windows are shown, so that they take the focus before the test's
    // clients rather than from them.
    bool startApplication() {
        return desktop_.startApplication() &&
               waitFor(
                   [&] { return desktop_.isShown(QStringLiteral("plumloft")) || desktop_.isShown(QStringLiteral("PlumLoft")); },
                   WaylandDesktop::kDeadlineMs, 20);
    }

    WaylandDesktop desktop_;
};

// The backends against the real compositor, in this process: what sway reports is what PlumLoft reads.
TEST_F(WaylandEndToEndTest, TheWorkspaceFollowsSwaysFocusAndActsOnTheRightWindow) {
    auto connection = WaylandConnection::open(desktop_.socketPath().toLocal8Bit());
    ASSERT_TRUE(connection);
    WorkspaceWaylandOptions options;
    options.applicationDirs = {desktop_.home().dataHome() + QStringLiteral("/applications")};
    WorkspaceWayland workspace(*connection, options);
    ASSERT_TRUE(workspace.isAvailable());
    const auto front = [&] {
        const auto application = workspace.frontmostApplication();
        return application ? application->bundleIdentifier : QString();
    };

    startTestClient({QStringLiteral("--app-id"), kClientId, QStringLiteral("--title"), QStringLiteral("Native")});
    ASSERT_TRUE(desktop_.waitForFocused(kClientId));
    ASSERT_TRUE(waitFor([&] { return front() == kClientId; }, WaylandDesktop::kDeadlineMs)) << front().toStdString();
    EXPECT_EQ(workspace.frontmostApplication()->localizedName, QStringLiteral("Test Client")) << "mapped to its entry";

    // An Xwayland client is seen through the compositor, under its window class.
    // xclock takes no keyboard input, so sway does not focus it by itself: the user clicks it.
    desktop_.startClient(QStringLiteral("xclock"), {}, true);
    ASSERT_TRUE(waitFor([&] { return desktop_.isShown(QStringLiteral("XClock")); }, WaylandDesktop::kDeadlineMs, 20));
    ASSERT_TRUE(desktop_.focus(QStringLiteral("XClock")));
    ASSERT_TRUE(desktop_.waitForFocused(QStringLiteral("XClock")));
    // Of no desktop entry: named by its class in lower case, as KWin reports it too.
    ASSERT_TRUE(waitFor([&] { return front() == QStringLiteral("xclock"); }, WaylandDesktop::kDeadlineMs))
        << front().toStdString();
    desktop_.keep(QStringLiteral("native-and-xwayland"));

    // Activate brings the right window forward.
    RunningApplication native;
    for (const RunningApplication& application : workspace.runningApplications()) {
        if (application.bundleIdentifier == kClientId) {
            native = application;
        }
    }
    ASSERT_EQ(native.bundleIdentifier, kClientId);
    ASSERT_TRUE(workspace.activate(native));
    EXPECT_TRUE(desktop_.waitForFocused(kClientId));
    EXPECT_TRUE(waitFor([&] { return front() == kClientId; }, WaylandDesktop::kDeadlineMs));

    // sway keeps no minimised state: hiding is refused from the start rather than reported done, and the
    // window stays where it was.
    WorkspaceWaylandOptions learning = options;
    learning.minimizeIgnored = false;
    WorkspaceWayland unprepared(*connection, learning);
    ASSERT_TRUE(unprepared.capabilities().hide);
    EXPECT_TRUE(unprepared.hide(native));
    EXPECT_TRUE(waitFor([&] { return !unprepared.capabilities().hide; }, WaylandDesktop::kDeadlineMs))
        << "the ignored minimise was not noticed";
    EXPECT_FALSE(unprepared.hide(native));
    EXPECT_TRUE(desktop_.isShown(kClientId));
}

TEST_F(WaylandEndToEndTest, IdleTimeGrowsWhileNoInputComes) {
    auto connection = WaylandConnection::open(desktop_.socketPath().toLocal8Bit());
    ASSERT_TRUE(connection);
    WaylandInputState state(*connection, nullptr);
    // The headless compositor has no input devices: the user is away from the first second on.
    ASSERT_TRUE(waitFor([&] { return state.secondsSinceLastInput().value_or(0) >= 1.0; }, WaylandDesktop::kDeadlineMs));
    EXPECT_EQ(state.inputCounts(), std::nullopt) << "unknown, not zero";
}

class WaylandScreenTimeTest : public WaylandEndToEndTest, public ::testing::WithParamInterface<const char*> {};

// Whether PlumLoft's own windows are native Wayland windows or X11 windows through Xwayland, it reads the front
// application from the compositor.
TEST_P(WaylandScreenTimeTest, TenSecondsInFrontOfAnAppAreBookedToIt) {
    testing::seedReturningUser(sharedDefaults());
    desktop_.setQtPlatform(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(desktop_.waitForLog("Workspace backend: Wayland toplevels (sway, no minimised state)"));
    startTestClient({QStringLiteral("--app-id"), kClientId});
    ASSERT_TRUE(desktop_.focus(kClientId));
    ASSERT_TRUE(desktop_.waitForFocused(kClientId));
    // Screen time samples every five seconds; twelve in front hold two samples' worth. The client must keep the
    // focus all along.
    const QDeadlineTimer inFront(12000);
    bool keptFocus = true;
    waitFor(
        [&] {
            keptFocus = keptFocus && desktop_.focusedApplication() == kClientId;
            return inFront.hasExpired();
        },
        20000, 200);
    ASSERT_TRUE(keptFocus) << desktop_.focusedApplication().value_or(QStringLiteral("none")).toStdString();
    desktop_.keep(QStringLiteral("client-in-front-") + QString::fromLatin1(GetParam()));
    EXPECT_TRUE(desktop_.endApplication());
    const auto booked = testing::bookedScreenTimeSeconds();
    QString listed;
    for (const auto& [key, seconds] : booked) {
        listed += key + QStringLiteral("=%1 ").arg(seconds);
    }
    const auto found = booked.find(QStringLiteral("app:") + kClientId);
    ASSERT_NE(found, booked.end()) << listed.toStdString();
    EXPECT_GE(found->second, 10) << listed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(QtPlatforms, WaylandScreenTimeTest, ::testing::Values("wayland", "xcb"));

// Seconds since local midnight, as the day log counts them.
double secondsToday() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

// How many seconds of `runs` of `key` fall between `from` and `to`.
qint64 bookedBetween(const std::vector<testing::BookedRun>& runs, const QString& key, double from, double to) {
    qint64 seconds = 0;
    for (const testing::BookedRun& run : runs) {
        if (run.key == key) {
            seconds += std::max<qint64>(0, std::min<qint64>(run.end, qint64(to)) - std::max<qint64>(run.start, qint64(from)));
        }
    }
    return seconds;
}

// The real idle limit of screen time, waited out once: the headless compositor has no input devices, so the user
// is away from the first second, and time in front stops counting once the limit passes with no input; a key typed on
// a virtual keyboard (wtype) brings the user back and the count goes on. Most of the test is waiting, which is why
// it runs as a test of its own beside the others.
TEST_F(WaylandEndToEndTest, GoingIdleStopsTheCountAndInputResumesIt) {
    testing::seedReturningUser(sharedDefaults());
    const double started = secondsToday();
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(desktop_.waitForLog("Input state: Wayland, idle time from the compositor"));
    // No input reached the compositor before this: PlumLoft's idle time began after `started`, before `ready`.
    const double ready = secondsToday();
    QProcess* client = startTestClient({QStringLiteral("--app-id"), kClientId});
    ASSERT_TRUE(desktop_.focus(kClientId));
    ASSERT_TRUE(desktop_.waitForFocused(kClientId));
    const double inFront = secondsToday();
    const double limit = ScreenTimeRecorder::kIdleLimit;
    // The client keeps the focus all along, so whatever is not booked to it was not counted.
    bool keptFocus = true;
    const auto stayInFrontUntil = [&](double until) {
        waitFor(
            [&] {
                keptFocus = keptFocus && desktop_.focusedApplication() == kClientId;
                return secondsToday() >= until;
            },
            int((until - secondsToday()) * 1000) + 20000, 500);
    };
    stayInFrontUntil(ready + limit + 35);
    ASSERT_TRUE(keptFocus) << desktop_.focusedApplication().value_or(QStringLiteral("none")).toStdString();
    client->readAll();
    const double typed = secondsToday();
    // wtype's keyboard exists only while it types: the key waits until the client has it.
    QProcess* typist =
        desktop_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("1000"), QStringLiteral("k")});
    ASSERT_TRUE(typist->waitForFinished(WaylandDesktop::kDeadlineMs));
    ASSERT_TRUE(waitFor([&] { return client->readAll().contains("key "); }, WaylandDesktop::kDeadlineMs, 20))
        << "the typed key reached no app";
    stayInFrontUntil(typed + 15);
    ASSERT_TRUE(keptFocus) << desktop_.focusedApplication().value_or(QStringLiteral("none")).toStdString();
    desktop_.keep(QStringLiteral("idle-then-back"));
    EXPECT_TRUE(desktop_.endApplication());

    const auto runs = testing::bookedScreenTimeRuns();
    QString listed;
    for (const auto& run : runs) {
        listed += run.key + QStringLiteral(" %1-%2 ").arg(run.start - qint64(started)).arg(run.end - qint64(started));
    }
    const QString key = QStringLiteral("app:") + kClientId;
    // While the user was there: counted, but for the samples' five seconds at either end.
    const double present = started + limit - 5 - inFront;
    EXPECT_GE(bookedBetween(runs, key, inFront, started + limit - 5), present - 10) << listed.toStdString();
    // Once idle beyond the limit (a sample's five seconds, and five for a loaded machine, after it passed) and until
    // the key came: not counted at all, though the client was in front.
    EXPECT_EQ(bookedBetween(runs, key, ready + limit + 10, typed - 5), 0) << listed.toStdString();
    // Back: counted again.
    EXPECT_GE(bookedBetween(runs, key, typed, typed + 15), 8) << listed.toStdString();
}

TEST_F(WaylandEndToEndTest, AWindowWithoutAppIdAndACompositorThatQuitsDoNotCrashIt) {
    testing::seedReturningUser(sharedDefaults());
    ASSERT_TRUE(startApplication());
    QProcess* nameless = startTestClient({QStringLiteral("--no-app-id"), QStringLiteral("--title"), QStringLiteral("Nameless")});
    ASSERT_TRUE(desktop_.swaymsg({QStringLiteral("[title=\"^Nameless$\"] focus")}));
    // The focused window names no application.
    ASSERT_TRUE(waitFor([&] { return desktop_.focusedApplication() == QString(); }, WaylandDesktop::kDeadlineMs, 20));
    ASSERT_EQ(nameless->state(), QProcess::Running);
    // A screen-time sample (every five seconds) looks at the nameless front window, and PlumLoft carries on.
    EXPECT_FALSE(waitFor([&] { return desktop_.application().state() == QProcess::NotRunning; }, 6000, 100));
    ASSERT_EQ(desktop_.application().state(), QProcess::Running);

    // sway may go before it answers.
    desktop_.swaymsg({QStringLiteral("exit")});
    // Qt's own Wayland platform ends the program when its compositor goes; it must end, not crash.
    ASSERT_TRUE(desktop_.application().waitForFinished(WaylandDesktop::kDeadlineMs));
    EXPECT_EQ(desktop_.application().exitStatus(), QProcess::NormalExit) << desktop_.log().right(3000).toStdString();
}

}  // namespace
}  // namespace plumloft
