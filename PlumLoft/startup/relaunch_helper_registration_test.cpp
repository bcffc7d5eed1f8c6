#include "PlumLoft/startup/relaunch_helper_registration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <functional>

#include "PlumLoft/startup/relaunch_status.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/process/fake_processes.h"
#include "platform/service-management/fake_service_management.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using State = RelaunchStatus::State;

class RecordingHost final : public RelaunchRegistrationHost {
public:
    void presentApprovalAlert(std::function<void(bool)> answer) override { alerts.push_back(std::move(answer)); }
    void relaunchSettingTurnedOff() override { ++settingTurnedOff; }
    void openSettings() override { ++settingsOpened; }

    std::vector<std::function<void(bool)>> alerts;
    int settingTurnedOff = 0;
    int settingsOpened = 0;
};

constexpr ProcessId kHelperOwnPid = 4242;
const QString kBuild = QStringLiteral("42");

QString suiteKey(const char* name) {
    return QString::fromLatin1(name);
}

// The registration with fakes around it, a temporary home for the suites and the log, and this copy's helper
// program as a real file (its modification time decides whether a running helper is current).
struct Harness {
    Harness() : relaunch(Defaults::suite(suiteKey(relaunch_suite::kSuiteName))) {
        Logger::setClients(&profile, &selfHosted);
        processes.setCurrentProcessId(kHelperOwnPid);
        processes.add(kHelperOwnPid, home.path() + QStringLiteral("/app/plumloft"), ownStart);
        testing::writeFile(helperPath(), "helper");
        setHelperModified(loop.now() - 3600.0);
    }
    ~Harness() { Logger::setClients(nullptr, nullptr); }

    void make(bool withSuite = true) {
        registration = std::make_unique<RelaunchHelperRegistration>(
            RelaunchHelperRegistration::Environment{services, processes, withSuite ? &relaunch : nullptr, sharedDefaults(),
                                                    Defaults::standard(), status, helperPath(), kBuild},
            host);
    }
    QString helperPath() const { return home.path() + QStringLiteral("/app/lazarine"); }
    void setHelperModified(Date date) {
        QFile file(helperPath());
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(qint64(date.timeIntervalSince1970() * 1000)),
                         QFileDevice::FileModificationTime);
    }
    // A helper process running this copy's program (or another), started at `started`.
    void runHelper(ProcessId pid, Date started, QString path = QString()) {
        processes.add(pid, path.isEmpty() ? helperPath() : path, started);
    }
    FakeAppService& agent() { return services.fakeAgent(); }
    std::string logText() const { return home.readLog().toStdString(); }
    int logCount(const std::string& line) const {
        const std::string text = logText();
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++count;
        }
        return count;
    }
    // The launch sequence's two steps, the first window shown in between.
    void launch() {
        registration->startAtLaunch();
        registration->registerAfterLaunch();
    }
    void setSetting(bool on) { sharedDefaults().setBool(QStringLiteral("reloadAppAfterForceQuit"), on); }
    // Finishes the last kickstart with a zero exit and lets its continuation run.
    void finishLastKickstart(int exitStatus = 0, const QString& output = QString()) {
        services.finishKickstart(services.kickstarts.size() - 1, exitStatus, output);
        loop.runUntilIdle();
    }

    testing::TemporaryHome home;
    ManualRunLoop loop;
    const Date ownStart = loop.now() - 1.5;
    Defaults& relaunch;
    FakeServiceManagement services;
    FakeProcesses processes;
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    RelaunchStatus status;
    RecordingHost host;
    std::unique_ptr<RelaunchHelperRegistration> registration;
};

// The helper stopped reopening an instance that kept quitting: this start learns it, for the user, and removes
// the helper's stamp, which lets the helper reopen PlumLoft again. A start without the stamp learns nothing.
TEST(RelaunchHelperRegistrationTest, ALaunchAfterTheHelperStoppedRelaunchingTakesItsStamp) {
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "the helper had stopped" : "it had not");
        Harness h;
        if (stopped) {
            h.relaunch.setDouble(suiteKey(relaunch_suite::kRelaunchGaveUpAt), 1765868709.0);
        }
        h.make();
        h.launch();
        EXPECT_FALSE(h.relaunch.contains(suiteKey(relaunch_suite::kRelaunchGaveUpAt)));
        EXPECT_EQ(h.registration->relaunchGaveUpAt(),
                  stopped ? std::optional<Date>(Date::fromSecondsSince1970(1765868709.0)) : std::nullopt);
    }
}

TEST(RelaunchHelperRegistrationTest, LaunchAfterAForceQuitMarksTheInstanceRegistersAndStartsTheHelper) {
    Harness h;
    h.relaunch.setDouble(suiteKey(relaunch_suite::kSessionEndQuitAt), 5.0);
    h.relaunch.setInteger(suiteKey(relaunch_suite::kMainAppPID), 999);
    h.relaunch.setBool(suiteKey(relaunch_suite::kCleanShutdown), false);
    h.make();
    h.launch();

    EXPECT_FALSE(h.relaunch.contains(suiteKey(relaunch_suite::kSessionEndQuitAt)));
    EXPECT_EQ(h.relaunch.integerForKey(suiteKey(relaunch_suite::kMainAppPID)), kHelperOwnPid);
    EXPECT_DOUBLE_EQ(h.relaunch.doubleForKey(suiteKey(relaunch_suite::kMainAppStartedAt)), h.ownStart.timeIntervalSince1970());
    EXPECT_TRUE(h.relaunch.contains(suiteKey(relaunch_suite::kCleanShutdown)));
    EXPECT_FALSE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kCleanShutdown)));
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("reloadAppAfterForceQuit")))
        << "relaunch is on unless the user turned it off";
    EXPECT_EQ(h.agent().registerCalls, 1);
    EXPECT_TRUE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)));
    ASSERT_EQ(h.services.kickstarts.size(), 1u);
    EXPECT_EQ(h.services.kickstarts[0].label, QStringLiteral("com.quenbrook.plumloftapp.helper"));
    EXPECT_EQ(h.status.state.get(), State::starting);

    h.finishLastKickstart(0, QStringLiteral("ok"));
    EXPECT_EQ(h.status.state.get(), State::enabled);
    const std::string log = h.logText();
    EXPECT_THAT(log, HasSubstr("{ APP} Mark relaunch clean shutdown = false\n"));
    EXPECT_THAT(log, HasSubstr("{ APP} Enable force quit relaunch\n"));
    EXPECT_THAT(log, HasSubstr("{ APP} Registering relaunch helper com.quenbrook.plumloftapp.helper\n"));
    EXPECT_THAT(log, HasSubstr("{ APP} Relaunch kickstart: exit=0 ok\n"));
}

TEST(RelaunchHelperRegistrationTest, LaunchWithTheSettingOffUnregistersTheHelper) {
    Harness h;
    h.setSetting(false);
    h.agent().setStatus(ServiceStatus::enabled);
    h.relaunch.setBool(suiteKey(relaunch_suite::kRelaunchEnabled), true);
    h.make();
    h.launch();
    EXPECT_FALSE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)));
    EXPECT_EQ(h.agent().unregisterCalls, 1);
    EXPECT_EQ(h.status.state.get(), State::disabled);
    EXPECT_TRUE(h.services.kickstarts.empty());
    EXPECT_THAT(h.logText(), HasSubstr("{ APP} Disable force quit relaunch\n"));
}

TEST(RelaunchHelperRegistrationTest, TerminationTellsTheHelperWhetherToStayAway) {
    for (const bool endingSession : {false, true}) {
        Harness h;
        h.make();
        h.registration->markRelaunchCleanShutdown(false);
        h.loop.advance(100.0);
        h.registration->recordTermination(endingSession);
        // What the helper, another process, reads.
        Defaults file(h.relaunch.suiteName(), h.relaunch.filePath());
        EXPECT_EQ(file.boolForKey(suiteKey(relaunch_suite::kCleanShutdown)), !endingSession);
        EXPECT_EQ(file.contains(suiteKey(relaunch_suite::kSessionEndQuitAt)), endingSession);
        if (endingSession) {
            EXPECT_DOUBLE_EQ(file.doubleForKey(suiteKey(relaunch_suite::kSessionEndQuitAt)),
                             h.loop.now().timeIntervalSince1970());
            EXPECT_THAT(h.logText(), HasSubstr("{ APP} Mark relaunch session end\n"));
        } else {
            EXPECT_THAT(h.logText(), HasSubstr("{ APP} Mark relaunch clean shutdown = true\n"));
        }
        EXPECT_EQ(file.integerForKey(suiteKey(relaunch_suite::kMainAppPID)), kHelperOwnPid);
    }
}

TEST(RelaunchHelperRegistrationTest, RegistrationOutcomeDecidesStateAndStart) {
    struct Case {
        const char* name;
        ServiceStatus before;
        std::optional<QString> registerError;
        ServiceStatus after;
        State state;
        bool relaunchEnabled;
        bool started;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"already registered", ServiceStatus::enabled, std::nullopt, ServiceStatus::enabled, State::starting, true, true, {}},
        {"registers",
         ServiceStatus::notRegistered,
         std::nullopt,
         ServiceStatus::enabled,
         State::starting,
         true,
         true,
         {"Registering relaunch helper com.quenbrook.plumloftapp.helper"}},
        {"register throws but the agent ends up enabled",
         ServiceStatus::notRegistered,
         QStringLiteral("busy"),
         ServiceStatus::enabled,
         State::starting,
         true,
         true,
         {"Failed to register relaunch helper: busy"}},
        {"register fails",
         ServiceStatus::notRegistered,
         QStringLiteral("Failed to connect to bus"),
         ServiceStatus::notRegistered,
         State::failed,
         false,
         false,
         {"Failed to register relaunch helper: Failed to connect to bus", "Relaunch helper is unavailable; status=0"}},
        {"unit missing from the installation",
         ServiceStatus::notFound,
         QStringLiteral("the unit template is missing"),
         ServiceStatus::notFound,
         State::failed,
         false,
         false,
         {"Relaunch helper is unavailable; status=3"}},
        {"waits for approval",
         ServiceStatus::requiresApproval,
         std::nullopt,
         ServiceStatus::requiresApproval,
         State::requiresApproval,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.agent().setStatus(c.before);
        h.agent().registerError = c.registerError ? std::optional(ServiceError{*c.registerError}) : std::nullopt;
        h.agent().statusAfterFailedRegister = c.after;
        h.agent().statusAfterRegister = c.after;
        h.make();
        h.registration->enableForceQuitRelaunch(false);
        h.loop.runUntilIdle();

        EXPECT_EQ(h.status.state.get(), c.state) << c.name;
        EXPECT_EQ(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)), c.relaunchEnabled) << c.name;
        EXPECT_EQ(h.services.kickstarts.size(), c.started ? 1u : 0u) << c.name;
        EXPECT_EQ(h.agent().registerCalls,
                  c.before == ServiceStatus::notRegistered || c.before == ServiceStatus::notFound ? 1 : 0)
            << c.name << ": no registration attempt while enabled or waiting for approval";
        const size_t events = c.registerError ? 1u : 0u;
        EXPECT_EQ(h.profile.events().size(), events) << c.name;
        EXPECT_EQ(h.selfHosted.events().size(), events) << c.name;
        if (c.registerError) {
            EXPECT_EQ(h.profile.events()[0].name, QStringLiteral("helperAgentRegisterFailed"));
            EXPECT_THAT(h.logText(), Not(HasSubstr("{INFO} helperAgentRegisterFailed"))) << "not an event line of the log";
        }
        for (const std::string& line : c.logged) {
            EXPECT_THAT(h.logText(), HasSubstr("{ APP} " + line + "\n")) << c.name;
        }
        EXPECT_TRUE(h.host.alerts.empty()) << c.name << ": no alert without asking for one";
    }
}

TEST(RelaunchHelperRegistrationTest, ApprovalAlertFromTheSettingsToggle) {
    for (const bool openLoginItems : {false, true}) {
        Harness h;
        h.setSetting(true);
        h.agent().setStatus(ServiceStatus::requiresApproval);
        h.make();
        h.registration->enableForceQuitRelaunch(true);
        EXPECT_TRUE(h.host.alerts.empty()) << "shown after the toggle's action returns";
        h.loop.runUntilIdle();
        ASSERT_EQ(h.host.alerts.size(), 1u);
        EXPECT_EQ(h.status.state.get(), State::requiresApproval);

        h.host.alerts[0](openLoginItems);
        if (openLoginItems) {
            EXPECT_EQ(h.services.openLoginItemsSettingsCalls, 1);
            EXPECT_EQ(h.status.state.get(), State::requiresApproval);
            EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("reloadAppAfterForceQuit")));
        } else {
            EXPECT_EQ(h.status.state.get(), State::disabled);
            EXPECT_FALSE(sharedDefaults().boolForKey(QStringLiteral("reloadAppAfterForceQuit")));
            EXPECT_EQ(h.host.settingTurnedOff, 1);
            EXPECT_EQ(h.agent().unregisterCalls, 1) << "an agent waiting for approval is unregistered";
            EXPECT_FALSE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)));
            EXPECT_THAT(h.logText(), HasSubstr("{ APP} User declined relaunch helper approval — turning setting back off\n"));
        }
        EXPECT_EQ(h.logCount("Showing relaunch helper approval alert"), 1);
    }
}

TEST(RelaunchHelperRegistrationTest, StartThatCannotRunOrDoesNotHoldIsCheckedFromTheAgentsStatus) {
    {
        Harness h;
        h.agent().setStatus(ServiceStatus::enabled);
        h.services.kickstartErrors.push_back(QStringLiteral("No such file or directory"));
        h.make();
        h.registration->enableForceQuitRelaunch(false);
        EXPECT_THAT(h.logText(),
                    HasSubstr("{ APP} Could not run launchctl for the relaunch helper: No such file or directory\n"));
        EXPECT_EQ(h.status.state.get(), State::enabled) << "checked at once; the agent is enabled";
        EXPECT_FALSE(h.registration->isHelperStartPending());
    }
    {
        Harness h;
        h.agent().setStatus(ServiceStatus::enabled);
        h.make();
        h.registration->enableForceQuitRelaunch(false);
        // The agent went away while it was being started.
        h.agent().setStatus(ServiceStatus::notRegistered);
        h.finishLastKickstart(1, QStringLiteral("Unit not found."));
        EXPECT_EQ(h.status.state.get(), State::failed);
        EXPECT_FALSE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)));
        EXPECT_THAT(h.logText(), HasSubstr("{ APP} Relaunch kickstart: exit=1 Unit not found.\n"));
        EXPECT_THAT(h.logText(), HasSubstr("{ APP} Relaunch helper not registered after start; status=0\n"));
    }
}

TEST(RelaunchHelperRegistrationTest, HangingStartIsTerminatedAfterFiveSecondsAndItsLateExitIgnored) {
    Harness h;
    h.agent().setStatus(ServiceStatus::enabled);
    h.make();
    h.registration->enableForceQuitRelaunch(false);
    h.loop.advance(4.9);
    EXPECT_TRUE(h.registration->isHelperStartPending());
    h.loop.advance(0.1);
    EXPECT_TRUE(h.services.kickstarts[0].state->terminated);
    EXPECT_FALSE(h.registration->isHelperStartPending());
    EXPECT_EQ(h.status.state.get(), State::enabled);
    h.finishLastKickstart(0);
    h.loop.advance(10.0);
    EXPECT_EQ(h.logCount("Relaunch kickstart timed out"), 1);
    EXPECT_EQ(h.logCount("Relaunch kickstart: exit="), 0);
}

TEST(RelaunchHelperRegistrationTest, DisableRightAfterEnableSilencesTheFirstStart) {
    Harness h;
    h.agent().setStatus(ServiceStatus::enabled);
    h.make();
    h.registration->enableForceQuitRelaunch(false);
    h.registration->disableForceQuitRelaunch();
    EXPECT_TRUE(h.services.kickstarts[0].state->terminated);
    h.finishLastKickstart(0);
    h.loop.advance(10.0);
    EXPECT_EQ(h.status.state.get(), State::disabled);
    EXPECT_FALSE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)));
    EXPECT_EQ(h.logCount("Relaunch kickstart"), 0);
}

TEST(RelaunchHelperRegistrationTest, DisableUnregistersOnlyWhatIsRegisteredAndReportsAFailedRemoval) {
    struct Case {
        ServiceStatus status;
        std::optional<QString> error;
        int unregisterCalls;
        State state;
    };
    const Case cases[] = {
        {ServiceStatus::enabled, std::nullopt, 1, State::disabled},
        {ServiceStatus::requiresApproval, std::nullopt, 1, State::disabled},
        {ServiceStatus::notRegistered, std::nullopt, 0, State::disabled},
        {ServiceStatus::enabled, QStringLiteral("Access denied"), 1, State::removalFailed},
    };
    for (const Case& c : cases) {
        Harness h;
        h.agent().setStatus(c.status);
        h.agent().unregisterError = c.error ? std::optional(ServiceError{*c.error}) : std::nullopt;
        h.relaunch.setBool(suiteKey(relaunch_suite::kRelaunchEnabled), true);
        h.make();
        h.registration->disableForceQuitRelaunch();
        EXPECT_EQ(h.agent().unregisterCalls, c.unregisterCalls) << static_cast<int>(c.status);
        EXPECT_EQ(h.status.state.get(), c.state) << static_cast<int>(c.status);
        EXPECT_FALSE(h.relaunch.boolForKey(suiteKey(relaunch_suite::kRelaunchEnabled)))
            << "the helper reopens nothing either way";
        if (c.error) {
            EXPECT_THAT(h.logText(), HasSubstr("{ APP} Failed to unregister relaunch helper: Access denied\n"));
        }
    }
}

TEST(RelaunchHelperRegistrationTest, ActivationRegistersAgainOnlyWhenTheRegistrationWasLost) {
    struct Case {
        const char* name;
        bool setting;
        bool startInFlight;
        ServiceStatus agentStatus;
        State state;
        bool enables;
    };
    const Case cases[] = {
        {"setting off", false, false, ServiceStatus::notRegistered, State::disabled, false},
        {"start in flight", true, true, ServiceStatus::enabled, State::starting, false},
        {"registered and running", true, false, ServiceStatus::enabled, State::enabled, false},
        {"unregistered behind our back", true, false, ServiceStatus::notRegistered, State::enabled, true},
        {"last attempt failed", true, false, ServiceStatus::enabled, State::failed, true},
    };
    for (const Case& c : cases) {
        Harness h;
        h.setSetting(c.setting);
        h.agent().setStatus(ServiceStatus::enabled);
        h.make();
        if (c.startInFlight) {
            h.registration->enableForceQuitRelaunch(false);
        }
        h.agent().setStatus(c.agentStatus);
        h.status.state.set(c.state);
        const size_t kickstartsBefore = h.services.kickstarts.size();
        h.registration->ensureRelaunchHelperRegistered();
        EXPECT_EQ(h.services.kickstarts.size() - kickstartsBefore, c.enables ? 1u : 0u) << c.name;
    }
}

// Activations come often (each time the tray menu opens). Without a service manager that takes the helper, the
// registration fails at launch; activations then ask the system nothing until something of the registration
// changes on this computer, and the launch's registration waits for the first window.
TEST(RelaunchHelperRegistrationTest, ActivationsAskTheSystemAgainOnlyOnceTheRegistrationChanged) {
    Harness h;
    h.agent().registerError = ServiceError{QStringLiteral("systemctl --user daemon-reload failed: exit status 1")};
    h.make();
    h.registration->startAtLaunch();
    h.registration->ensureRelaunchHelperRegistered();
    EXPECT_EQ(h.agent().statusReads, 0) << "an activation before the launch's registration asked the system";
    EXPECT_EQ(h.agent().registerCalls, 0);

    h.registration->registerAfterLaunch();
    h.registration->registerAfterLaunch();
    EXPECT_EQ(h.agent().registerCalls, 1) << "the launch registered more than once";
    EXPECT_EQ(h.status.state.get(), State::failed);
    const int reads = h.agent().statusReads;
    for (int i = 0; i < 5; ++i) {
        h.registration->ensureRelaunchHelperRegistered();
    }
    EXPECT_EQ(h.agent().registerCalls, 1);
    EXPECT_EQ(h.agent().statusReads, reads) << "activations asked the system although nothing changed";
    EXPECT_EQ(h.logCount("Failed to register relaunch helper"), 1);

    // The user fixed their service manager and enabled the unit by hand: the next activation registers again.
    h.agent().registerError.reset();
    h.agent().editOutside();
    h.registration->ensureRelaunchHelperRegistered();
    EXPECT_EQ(h.agent().registerCalls, 2);
    ASSERT_EQ(h.services.kickstarts.size(), 1u);
    h.finishLastKickstart();
    EXPECT_EQ(h.status.state.get(), State::enabled);
    const int registeredReads = h.agent().statusReads;
    h.registration->ensureRelaunchHelperRegistered();
    EXPECT_EQ(h.agent().statusReads, registeredReads) << "a settled registration was asked about again";

    // Unregistered behind our back: registered again.
    h.agent().setStatus(ServiceStatus::notRegistered);
    h.registration->ensureRelaunchHelperRegistered();
    EXPECT_EQ(h.agent().registerCalls, 3);
}

TEST(RelaunchHelperRegistrationTest, BackgroundLaunchStampCountsForAMinuteAndOnlyOnce) {
    struct Case {
        const char* name;
        std::optional<double> age;
        bool background;
    };
    const Case cases[] = {
        {"no stamp", std::nullopt, false}, {"just now", 0.0, true},   {"30 s ago", 30.0, true},
        {"59.9 s ago", 59.9, true},        {"60 s ago", 60.0, false}, {"an hour ago", 3600.0, false},
        {"in the future", -5.0, false},
    };
    for (const Case& c : cases) {
        Harness h;
        h.make();
        if (c.age) {
            h.relaunch.setDouble(suiteKey(relaunch_suite::kBackgroundLaunchAt), h.loop.now().timeIntervalSince1970() - *c.age);
        }
        EXPECT_EQ(h.registration->consumeBackgroundLaunchStamp(), c.background) << c.name;
        EXPECT_FALSE(h.relaunch.contains(suiteKey(relaunch_suite::kBackgroundLaunchAt))) << c.name;
        EXPECT_FALSE(h.registration->consumeBackgroundLaunchStamp()) << c.name << ": a second launch opens a window";
    }
    Harness h;
    h.relaunch.setDouble(suiteKey(relaunch_suite::kBackgroundLaunchAt), h.loop.now().timeIntervalSince1970());
    h.make(false);
    EXPECT_FALSE(h.registration->consumeBackgroundLaunchStamp()) << "without the suite";
}

TEST(RelaunchHelperRegistrationTest, ReopenFromTheHelperIsIgnoredAndAnyOtherOpensTheWindow) {
    Harness h;
    h.make();
    h.runHelper(700, h.loop.now());
    h.processes.add(701, QStringLiteral("/usr/bin/xdg-open"));
    struct Case {
        std::optional<ProcessId> sender;
        bool fromHelper;
    };
    const Case cases[] = {{700, true}, {701, false}, {702, false}, {0, false}, {-700, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        h.relaunch.setDouble(suiteKey(relaunch_suite::kBackgroundLaunchAt), 1.0);
        const int opened = h.host.settingsOpened;
        EXPECT_FALSE(h.registration->handleReopenRequest(c.sender));
        EXPECT_EQ(h.host.settingsOpened - opened, c.fromHelper ? 0 : 1) << c.sender.value_or(-1);
        EXPECT_EQ(h.relaunch.contains(suiteKey(relaunch_suite::kBackgroundLaunchAt)), !c.fromHelper) << c.sender.value_or(-1);
    }
    EXPECT_EQ(h.logCount("Ignoring reopen from the relaunch helper"), 1);
}

// --- the helper of an older build ---

struct StaleHelperHarness : Harness {
    // Launches the application and lets the start succeed; the stale-helper check comes 3 s after it.
    void launchAndStart() {
        agent().setStatus(ServiceStatus::enabled);
        make();
        launch();
        finishLastKickstart();
    }
};

TEST(RelaunchHelperRegistrationTest, CurrentHelperOfACheckedBuildIsLeftAlone) {
    StaleHelperHarness h;
    Defaults::standard().setString(QStringLiteral("relaunchHelperCheckedBuild"), kBuild);
    h.runHelper(700, h.loop.now() - 10.0);
    h.launchAndStart();
    h.loop.advance(3.0);
    EXPECT_EQ(h.registration->helperFreshness(), RelaunchHelperRegistration::HelperFreshness::checked);
    EXPECT_EQ(h.agent().asyncUnregisterCalls, 0);
    EXPECT_EQ(h.logCount("stale"), 0);
}

TEST(RelaunchHelperRegistrationTest, HelperOfAnOlderBuildIsReplacedAndTheNewBuildRecorded) {
    StaleHelperHarness h;
    Defaults::standard().setString(QStringLiteral("relaunchHelperCheckedBuild"), QStringLiteral("41"));
    h.runHelper(700, h.loop.now() - 10.0);
    h.launchAndStart();
    h.loop.advance(2.9);
    EXPECT_EQ(h.agent().asyncUnregisterCalls, 0) << "three seconds after the start";
    h.loop.advance(0.1);
    ASSERT_EQ(h.agent().asyncUnregisterCalls, 1);
    EXPECT_EQ(h.registration->helperFreshness(), RelaunchHelperRegistration::HelperFreshness::replacing);
    EXPECT_THAT(h.logText(),
                HasSubstr("{ APP} Relaunch helper is stale (" + h.helperPath().toStdString() + ", pid 700, started "));
    EXPECT_THAT(h.logText(), HasSubstr("; last checked by build 41); registering it again\n"));

    // Unregistering stops the old helper; registering and starting again brings a new one.
    h.processes.endSilently(700);
    h.agent().completeUnregistration();
    h.loop.runUntilIdle();
    ASSERT_EQ(h.services.kickstarts.size(), 2u);
    h.runHelper(701, h.loop.now());
    h.finishLastKickstart();
    h.loop.advance(3.0);
    EXPECT_EQ(Defaults::standard().stringForKey(QStringLiteral("relaunchHelperCheckedBuild")), kBuild);
    EXPECT_THAT(h.logText(), HasSubstr("{ APP} Relaunch helper replaced\n"));
    EXPECT_EQ(h.registration->helperFreshness(), RelaunchHelperRegistration::HelperFreshness::checked);
}

TEST(RelaunchHelperRegistrationTest, ReplacementThatDoesNotAppearIsReportedOnceAndLeftAtThat) {
    StaleHelperHarness h;
    h.runHelper(700, h.loop.now() - 10.0);
    h.launchAndStart();
    h.loop.advance(3.0);
    EXPECT_THAT(h.logText(), HasSubstr("; last checked by build none); registering it again\n"));
    h.agent().completeUnregistration();
    h.loop.runUntilIdle();
    h.finishLastKickstart();
    // Only the old process is still about.
    h.loop.advance(3.0);
    EXPECT_THAT(
        h.logText(),
        HasSubstr("{ APP} Relaunch helper still stale after registering again: " + h.helperPath().toStdString() + ", pid 700"));
    EXPECT_FALSE(Defaults::standard().stringForKey(QStringLiteral("relaunchHelperCheckedBuild")).has_value());
    EXPECT_EQ(h.registration->helperFreshness(), RelaunchHelperRegistration::HelperFreshness::checked);
    h.loop.advance(60.0);
    EXPECT_EQ(h.agent().asyncUnregisterCalls, 1) << "no further attempt until the next launch";
}

TEST(RelaunchHelperRegistrationTest, HelperIsCurrentOnlyFromThisCopyAndStartedAfterItsProgramWasWritten) {
    struct Case {
        const char* name;
        std::function<void(StaleHelperHarness&)> arrange;
        bool stale;
    };
    const Case cases[] = {
        {"this copy, started after its program was written", [](StaleHelperHarness& h) { h.runHelper(700, h.loop.now() - 10.0); },
         false},
        {"another copy of the application",
         [](StaleHelperHarness& h) {
             testing::writeFile(h.home.path() + QStringLiteral("/other/lazarine"), "helper");
             h.runHelper(700, h.loop.now() - 10.0, h.home.path() + QStringLiteral("/other/lazarine"));
         },
         true},
        {"started before its program was replaced",
         [](StaleHelperHarness& h) {
             h.runHelper(700, h.loop.now() - 10.0);
             h.setHelperModified(h.loop.now() - 5.0);
         },
         true},
        {"none running", [](StaleHelperHarness&) {}, true},
    };
    for (const Case& c : cases) {
        StaleHelperHarness h;
        Defaults::standard().setString(QStringLiteral("relaunchHelperCheckedBuild"), kBuild);
        c.arrange(h);
        h.launchAndStart();
        h.loop.advance(3.0);
        EXPECT_EQ(h.agent().asyncUnregisterCalls, c.stale ? 1 : 0) << c.name;
    }
}

TEST(RelaunchHelperRegistrationTest, TurningRelaunchOnLaterInTheSessionChecksNoHelperBuild) {
    StaleHelperHarness h;
    h.setSetting(false);
    h.make();
    h.launch();
    h.setSetting(true);
    h.agent().setStatus(ServiceStatus::enabled);
    h.registration->enableForceQuitRelaunch(true);
    h.finishLastKickstart();
    h.loop.advance(10.0);
    EXPECT_EQ(h.status.state.get(), State::enabled);
    EXPECT_EQ(h.agent().asyncUnregisterCalls, 0);
}

}  // namespace
}  // namespace plumloft
