#include "relaunch-helper/app_delegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/process/fake_processes.h"
#include "relaunch-helper/helper_log.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft::lazarine {
namespace {

using ::testing::ElementsAre;

class RecordingLog final : public HelperLog {
public:
    void write(Level level, const QString& message) override { lines.push_back({level, message.toStdString()}); }
    int count(const std::string& message) const {
        int n = 0;
        for (const auto& line : lines) {
            n += line.second == message ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            out.push_back(line.second);
        }
        return out;
    }
    std::vector<std::pair<Level, std::string>> lines;
};

const QString kMainExecutable = QStringLiteral("/opt/plumloft/bin/plumloft");
const QString kHelperExecutable = QStringLiteral("/opt/plumloft/libexec/plumloft/lazarine");
constexpr ProcessId kMainPid = 3100;

// One helper with everything it talks to: a temporary home for the suites, virtual time, a scripted process
// table and the helper's log.
struct World {
    World()
        : suite(Defaults::suite(QString::fromLatin1(relaunch_suite::kSuiteName))),
          helperState(Defaults::suite(QString::fromLatin1(relaunch_suite::kHelperLabel))) {}

    void start(bool withSuite = true, Defaults* state = nullptr) {
        delegate = std::make_unique<AppDelegate>(AppDelegate::Configuration{kHelperExecutable, kMainExecutable}, processes, log,
                                                 withSuite ? &suite : nullptr, state ? state : &helperState, &notifications);
        delegate->applicationDidFinishLaunching();
    }
    // A new helper process replaces this one, as a restart of the agent does: it knows only what is on disk.
    void restartHelper() {
        delegate.reset();
        restartedState = std::make_unique<Defaults>(helperState.suiteName(), helperState.filePath());
        start(true, restartedState.get());
    }
    // What the application writes at launch, for a process of its program that runs now.
    void launchMainApp(ProcessId pid = kMainPid, bool addProcess = true) {
        const Date started = loop.now() - 2.0;
        if (addProcess) {
            processes.add(pid, kMainExecutable, started);
        }
        suite.remove(key(relaunch_suite::kSessionEndQuitAt));
        suite.remove(key(relaunch_suite::kRelaunchGaveUpAt));
        suite.setInteger(key(relaunch_suite::kMainAppPID), pid);
        suite.setDouble(key(relaunch_suite::kMainAppStartedAt), started.timeIntervalSince1970());
        suite.setBool(key(relaunch_suite::kCleanShutdown), false);
        suite.setBool(key(relaunch_suite::kRelaunchEnabled), true);
    }
    // The process of the instance the helper opened last.
    ProcessId lastRelaunchedPid() const { return 5000 + static_cast<ProcessId>(relaunches()) - 1; }
    // That instance comes up and writes its launch keys.
    ProcessId relaunchedAppStarts() {
        const ProcessId pid = lastRelaunchedPid();
        launchMainApp(pid, false);
        return pid;
    }
    // The application runs when the helper starts and is force-quit: the helper reopens it.
    void startAndForceQuitTheApp() {
        launchMainApp();
        start();
        loop.advance(1.0);
        processes.end(kMainPid);
        loop.advance(0.5);
    }
    // The instance the helper opened last comes up and dies `after` seconds later.
    void relaunchedAppDiesAfter(TimeInterval after) {
        loop.advance(after);
        processes.end(relaunchedAppStarts());
        loop.advance(0.5);
    }
    void set(const char* name, const QVariant& value) { suite.setObject(key(name), value); }
    size_t relaunches() const { return processes.opens().size(); }
    static QString key(const char* name) { return QString::fromLatin1(name); }

    testing::TemporaryHome home;
    ManualRunLoop loop;
    Defaults& suite;
    Defaults& helperState;
    FakeProcesses processes;
    RecordingLog log;
    FakeUserNotificationCenter notifications;
    std::unique_ptr<Defaults> restartedState;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(LazarineTest, StartupCheckDecidesFromTheSuiteAndTheProcesses) {
    struct Case {
        const char* name;
        std::function<void(World&)> arrange;
        bool relaunches;
    };
    auto gone = [](World& w) {
        w.launchMainApp();
        w.processes.endSilently(kMainPid);
    };
    auto sessionEndedAgo = [gone](double seconds) {
        return [gone, seconds](World& w) {
            gone(w);
            // Checked one second from now.
            w.set(relaunch_suite::kSessionEndQuitAt, w.loop.now().timeIntervalSince1970() + 1.0 - seconds);
        };
    };
    const Case cases[] = {
        {"disappeared without a clean shutdown", gone, true},
        {"still running", [](World& w) { w.launchMainApp(); }, false},
        {"another copy of the program runs",
         [gone](World& w) {
             gone(w);
             w.processes.add(77, QStringLiteral("/home/me/build/bin/plumloft"));
         },
         false},
        {"clean shutdown",
         [gone](World& w) {
             gone(w);
             w.set(relaunch_suite::kCleanShutdown, true);
         },
         false},
        {"relaunch off",
         [gone](World& w) {
             gone(w);
             w.set(relaunch_suite::kRelaunchEnabled, false);
         },
         false},
        {"relaunch never set",
         [gone](World& w) {
             gone(w);
             w.suite.remove(World::key(relaunch_suite::kRelaunchEnabled));
         },
         false},
        {"session ended 30 s ago", sessionEndedAgo(30), false},
        {"session ended 119 s ago", sessionEndedAgo(119), false},
        {"session ended 121 s ago", sessionEndedAgo(121), true},
        {"session end stamped in the future", sessionEndedAgo(-600), false},
    };
    for (const Case& c : cases) {
        World w;
        c.arrange(w);
        w.start();
        w.loop.advance(0.99);
        EXPECT_EQ(w.relaunches(), 0u) << c.name << ": not before a second has passed";
        w.loop.advance(0.01);
        EXPECT_EQ(w.relaunches(), c.relaunches ? 1u : 0u) << c.name;
        EXPECT_EQ(w.log.count("relaunching main app (startup)"), c.relaunches ? 1 : 0) << c.name;
    }
}

TEST(LazarineTest, RelaunchOpensTheProgramInTheBackgroundAndStampsTheSuiteFirst) {
    World w;
    w.launchMainApp();
    w.processes.endSilently(kMainPid);
    double stampSeenAtOpen = 0;
    w.processes.onOpen = [&] {
        // What the opened application will read: the file.
        Defaults file(w.suite.suiteName(), w.suite.filePath());
        stampSeenAtOpen = file.doubleForKey(World::key(relaunch_suite::kBackgroundLaunchAt));
    };
    w.start();
    EXPECT_EQ(w.log.messages().front(), "helper launched from " + kHelperExecutable.toStdString());
    const Date due = w.loop.now() + 1.0;
    w.loop.advance(1.0);
    ASSERT_EQ(w.relaunches(), 1u);
    EXPECT_EQ(w.processes.opens()[0].executablePath, kMainExecutable);
    EXPECT_FALSE(w.processes.opens()[0].activate);
    EXPECT_DOUBLE_EQ(stampSeenAtOpen, due.timeIntervalSince1970());
}

TEST(LazarineTest, TerminationOfTheWatchedAppRelaunchesHalfASecondLaterUnlessItQuitCleanly) {
    for (const bool clean : {false, true}) {
        World w;
        w.launchMainApp();
        w.start();
        w.loop.advance(1.0);
        ASSERT_TRUE(w.processes.isWatched(kMainPid)) << "the start-up check found it and watches it";

        if (clean) {
            w.set(relaunch_suite::kCleanShutdown, true);
        }
        w.processes.end(kMainPid);
        w.loop.runUntilIdle();
        EXPECT_EQ(w.log.count("observed main app termination"), 1);
        w.loop.advance(0.49);
        EXPECT_EQ(w.relaunches(), 0u);
        w.loop.advance(0.01);
        if (!clean) {
            ASSERT_EQ(w.relaunches(), 1u);
            EXPECT_EQ(w.log.count("relaunching main app (terminate event)"), 1);
            EXPECT_TRUE(w.processes.isWatched(w.relaunchedAppStarts())) << "the new instance is watched from the start";
        } else {
            w.loop.advance(60.0);
            EXPECT_EQ(w.relaunches(), 0u) << "neither the event nor later ticks relaunch after a clean quit";
        }
    }
}

TEST(LazarineTest, BackstopRelaunchesOnTheSecondConsecutiveMiss) {
    World w;
    w.processes.setWatchable(false);
    w.launchMainApp();
    w.start();
    w.loop.advance(5.0);
    EXPECT_EQ(w.delegate->backstopMissesForTesting(), 0);

    // Gone without a word; the first tick only counts.
    w.processes.endSilently(kMainPid);
    w.loop.advance(5.0);
    EXPECT_EQ(w.log.count("main app not found (backstop, miss 1); checking again"), 1);
    EXPECT_EQ(w.relaunches(), 0u);

    // Back before the second tick: the count starts again.
    w.launchMainApp();
    w.loop.advance(5.0);
    EXPECT_EQ(w.delegate->backstopMissesForTesting(), 0);
    w.processes.endSilently(kMainPid);
    w.loop.advance(5.0);
    EXPECT_EQ(w.log.count("main app not found (backstop, miss 1); checking again"), 2);
    EXPECT_EQ(w.log.count("main app not found (backstop, miss 2); checking again"), 0);
    w.loop.advance(5.0);
    ASSERT_EQ(w.relaunches(), 1u);
    EXPECT_EQ(w.log.count("relaunching main app (backstop)"), 1);
    EXPECT_EQ(w.delegate->backstopMissesForTesting(), 0);
}

TEST(LazarineTest, SessionEndHoldsOffForTwoMinutesThenRelaunchesAsUsual) {
    World w;
    w.launchMainApp();
    w.start();
    w.loop.advance(1.0);
    // The application quits as the session ends; the helper lives on.
    w.set(relaunch_suite::kSessionEndQuitAt, w.loop.now().timeIntervalSince1970());
    w.processes.end(kMainPid);
    w.loop.advance(119.0);
    EXPECT_EQ(w.relaunches(), 0u);
    EXPECT_EQ(w.log.count("observed main app termination"), 1);

    // After the window: two more ticks (at 125 and 130 s after start).
    w.loop.advance(125.0 - 120.0);
    EXPECT_EQ(w.log.count("main app not found (backstop, miss 1); checking again"), 1);
    EXPECT_EQ(w.relaunches(), 0u);
    w.loop.advance(5.0);
    ASSERT_EQ(w.relaunches(), 1u);
    EXPECT_EQ(w.log.count("relaunching main app (backstop)"), 1);

    // The relaunched instance goes the same way after the window: its termination event relaunches at once.
    w.relaunchedAppStarts();
    w.set(relaunch_suite::kSessionEndQuitAt, w.loop.now().timeIntervalSince1970() - 200.0);
    w.processes.end(w.relaunchedAppStarts());
    w.loop.advance(0.5);
    EXPECT_EQ(w.relaunches(), 2u);
    EXPECT_EQ(w.log.count("relaunching main app (terminate event)"), 1);
}

// When no process of the program is listed, the id the application stored still counts if it is the
// application's: alive, running the application's program, started when the application said it started.
TEST(LazarineTest, StoredProcessIdCountsOnlyWhileItIsStillTheApplication) {
    struct Case {
        const char* name;
        std::function<void(World&)> arrange;
        bool running;
    };
    // Another user's view of the process, say: not listed by name, so only the stored id can find it.
    auto unlisted = [](World& w, std::optional<QString> executable, TimeInterval startedAfterRecord, ProcessProbe probe) {
        const double recorded = w.suite.doubleForKey(World::key(relaunch_suite::kMainAppStartedAt));
        w.processes.endSilently(kMainPid);
        w.processes.add(kMainPid, std::move(executable), Date::fromSecondsSince1970(recorded + startedAfterRecord), probe, false);
    };
    const Case cases[] = {
        {"its process, same start", [&](World& w) { unlisted(w, kMainExecutable, 0.2, ProcessProbe::alive); }, true},
        {"its process, not ours to signal",
         [&](World& w) { unlisted(w, kMainExecutable, -0.2, ProcessProbe::aliveWithoutPermission); }, true},
        {"id reused by a later process of the same program",
         [&](World& w) { unlisted(w, kMainExecutable, 30.0, ProcessProbe::alive); }, false},
        {"id reused by another program", [&](World& w) { unlisted(w, QStringLiteral("/usr/bin/vim"), 0.0, ProcessProbe::alive); },
         false},
        {"program cannot be read", [&](World& w) { unlisted(w, std::nullopt, 0.0, ProcessProbe::aliveWithoutPermission); },
         false},
        {"no start time recorded",
         [&](World& w) {
             unlisted(w, kMainExecutable, 0.0, ProcessProbe::alive);
             w.suite.remove(World::key(relaunch_suite::kMainAppStartedAt));
         },
         false},
        {"process gone", [](World& w) { w.processes.endSilently(kMainPid); }, false},
        {"id zero",
         [&](World& w) {
             unlisted(w, kMainExecutable, 0.0, ProcessProbe::alive);
             w.set(relaunch_suite::kMainAppPID, 0);
         },
         false},
        {"id negative",
         [&](World& w) {
             unlisted(w, kMainExecutable, 0.0, ProcessProbe::alive);
             w.set(relaunch_suite::kMainAppPID, -5);
         },
         false},
        {"id too large for a process",
         [&](World& w) {
             unlisted(w, kMainExecutable, 0.0, ProcessProbe::alive);
             w.set(relaunch_suite::kMainAppPID, QVariant::fromValue<qint64>((1LL << 32) + kMainPid));
         },
         false},
    };
    for (const Case& c : cases) {
        World w;
        w.launchMainApp();
        c.arrange(w);
        w.start();
        EXPECT_EQ(w.delegate->isMainAppRunning(), c.running) << c.name;
        w.loop.advance(1.0);
        EXPECT_EQ(w.relaunches(), c.running ? 0u : 1u) << c.name;
    }
}

TEST(LazarineTest, UnlistedButRunningIsReportedOncePerStretch) {
    World w;
    w.launchMainApp();
    const double recorded = w.suite.doubleForKey(World::key(relaunch_suite::kMainAppStartedAt));
    w.processes.endSilently(kMainPid);
    w.processes.add(kMainPid, kMainExecutable, Date::fromSecondsSince1970(recorded), ProcessProbe::alive, false);
    w.start();
    w.loop.advance(11.0);
    const std::string unlisted = "NSWorkspace lists no main app, but its process 3100 is running";
    EXPECT_EQ(w.log.count(unlisted), 1) << "three checks, one message";

    // Listed again, then unlisted again: a new stretch.
    w.processes.add(kMainPid, kMainExecutable, Date::fromSecondsSince1970(recorded));
    w.loop.advance(5.0);
    w.processes.add(kMainPid, kMainExecutable, Date::fromSecondsSince1970(recorded), ProcessProbe::alive, false);
    w.loop.advance(5.0);
    EXPECT_EQ(w.log.count(unlisted), 2);
    EXPECT_EQ(w.relaunches(), 0u);
}

TEST(LazarineTest, FailedOpenIsLoggedRemovesItsOwnStampAndIsRetriedEverySecondTick) {
    World w;
    w.processes.setWatchable(false);
    w.launchMainApp();
    w.processes.endSilently(kMainPid);
    w.processes.failNextOpen(QStringLiteral("execv: No such file or directory"));
    w.processes.failNextOpen(QStringLiteral("execv: No such file or directory"));
    // The second attempt's stamp is replaced meanwhile by another writer (an update that relaunches).
    int opens = 0;
    w.processes.onOpen = [&] {
        if (++opens == 2) {
            w.set(relaunch_suite::kBackgroundLaunchAt, 123.0);
        }
    };
    w.start();
    w.loop.advance(1.0);
    ASSERT_EQ(w.relaunches(), 1u);
    EXPECT_EQ(w.log.lines.back(),
              std::make_pair(HelperLog::Level::error, std::string("Relaunch failed: execv: No such file or directory")));
    EXPECT_FALSE(w.suite.contains(World::key(relaunch_suite::kBackgroundLaunchAt)));

    w.loop.advance(8.0);
    EXPECT_EQ(w.relaunches(), 1u) << "one miss at 5 s";
    w.loop.advance(1.0);
    ASSERT_EQ(w.relaunches(), 2u) << "the second at 10 s";
    EXPECT_DOUBLE_EQ(w.suite.doubleForKey(World::key(relaunch_suite::kBackgroundLaunchAt)), 123.0);
    w.loop.advance(10.0);
    EXPECT_EQ(w.relaunches(), 3u);
    EXPECT_EQ(w.log.count("Relaunch failed: execv: No such file or directory"), 2);
}

TEST(LazarineTest, WithoutTheSuiteNothingIsEverRelaunched) {
    World w;
    w.launchMainApp();
    w.processes.endSilently(kMainPid);
    w.start(false);
    w.loop.advance(60.0);
    EXPECT_EQ(w.relaunches(), 0u);
    EXPECT_EQ(w.delegate->backstopMissesForTesting(), 0);
}

// An application that dies right after every start would otherwise be reopened every few seconds for ever,
// whether it dies after writing its launch keys or before (a crash while it loads its settings).
TEST(LazarineTest, ThreeRelaunchesWithinAMinuteStopRelaunchingUntilACleanStart) {
    for (const bool diesBeforeItsLaunchKeys : {false, true}) {
        SCOPED_TRACE(diesBeforeItsLaunchKeys ? "dies before it writes its launch keys" : "writes its launch keys, then dies");
        World w;
        w.launchMainApp();
        w.start();
        w.loop.advance(1.0);
        // The instance the helper opened last comes up and, 10 s later, dies.
        auto nextCrash = [&] {
            w.loop.advance(10.0);
            w.processes.end(diesBeforeItsLaunchKeys ? w.lastRelaunchedPid() : w.relaunchedAppStarts());
            w.loop.advance(0.5);
        };
        w.loop.advance(10.0);
        w.processes.end(kMainPid);
        w.loop.advance(0.5);
        ASSERT_EQ(w.relaunches(), 1u);
        for (int crash = 1; crash < 3; ++crash) {
            nextCrash();
            ASSERT_EQ(w.relaunches(), static_cast<size_t>(crash + 1));
        }
        nextCrash();
        EXPECT_EQ(w.relaunches(), 3u) << "the fourth within a minute is held back";
        EXPECT_TRUE(w.delegate->isRelaunchPausedForTesting());
        ASSERT_EQ(w.log.lines.back().first, HelperLog::Level::error);
        EXPECT_EQ(w.log.lines.back().second,
                  "not relaunching main app (terminate event): it was relaunched 3 times within 60 s and keeps disappearing; "
                  "waiting until it starts cleanly");

        // Still held back much later and after the helper itself was restarted; said once by each helper.
        w.loop.advance(300.0);
        EXPECT_EQ(w.relaunches(), 3u);
        EXPECT_EQ(w.log.lines.back().second.rfind("not relaunching main app (terminate event)", 0), 0u);
        w.restartHelper();
        w.loop.advance(60.0);
        EXPECT_EQ(w.relaunches(), 3u);
        EXPECT_EQ(w.log.count("not relaunching main app (startup): it was relaunched 3 times within 60 s and keeps disappearing; "
                              "waiting until it starts cleanly"),
                  1);

        // The user starts it: a process the helper did not start.
        w.launchMainApp(9100);
        w.loop.advance(5.0);
        EXPECT_FALSE(w.delegate->isRelaunchPausedForTesting());
        EXPECT_EQ(w.log.count("main app started cleanly (process 9100); relaunching again"), 1);
        w.processes.end(9100);
        w.loop.advance(0.5);
        EXPECT_EQ(w.relaunches(), 4u);
    }
}

// Once the helper stops reopening the application nothing is blocked: the user is told at once, the stamp it
// leaves tells the application at its next start, and that start, which removes the stamp, ends the pause even
// when the new process was given the id of an instance the helper had opened.
TEST(LazarineTest, StoppingIsToldToTheUserAndTheNextStartOfTheApplicationEndsIt) {
    World w;
    w.startAndForceQuitTheApp();
    for (int crash = 0; crash < 3; ++crash) {
        w.relaunchedAppDiesAfter(10.0);
    }
    ASSERT_TRUE(w.delegate->isRelaunchPausedForTesting());
    ASSERT_EQ(w.notifications.shown.size(), 1u);
    EXPECT_EQ(w.notifications.shown[0].identifier, QStringLiteral("relaunchGaveUp"));
    EXPECT_EQ(w.notifications.shown[0].body.toStdString(),
              "PlumLoft closed unexpectedly 3 times within a minute and is not reopened again, so nothing is blocked. "
              "Start PlumLoft to turn blocking back on.");
    EXPECT_DOUBLE_EQ(w.suite.doubleForKey(World::key(relaunch_suite::kRelaunchGaveUpAt)), w.loop.now().timeIntervalSince1970());

    // Told once: not again by later checks, nor by the helper started anew.
    w.loop.advance(120.0);
    w.restartHelper();
    w.loop.advance(60.0);
    EXPECT_EQ(w.notifications.shown.size(), 1u);
    EXPECT_TRUE(w.delegate->isRelaunchPausedForTesting());

    // The user starts it, and the system hands the new process the id of an instance the helper had opened.
    const ProcessId reused = w.lastRelaunchedPid() - 1;
    w.launchMainApp(reused);
    w.loop.advance(5.0);
    EXPECT_FALSE(w.delegate->isRelaunchPausedForTesting());
    w.processes.end(reused);
    w.loop.advance(0.5);
    EXPECT_EQ(w.relaunches(), 4u) << "a force quit is reopened again";
}

TEST(LazarineTest, RelaunchesFurtherApartThanTheWindowAreNotHeldBack) {
    World w;
    w.startAndForceQuitTheApp();
    for (int crash = 1; crash < 6; ++crash) {
        w.relaunchedAppDiesAfter(25.0);
        ASSERT_EQ(w.relaunches(), static_cast<size_t>(crash + 1)) << crash;
    }
    EXPECT_FALSE(w.delegate->isRelaunchPausedForTesting());
}

}  // namespace
}  // namespace plumloft::lazarine
