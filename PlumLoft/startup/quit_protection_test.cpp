#include "PlumLoft/startup/quit_protection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/keep_running.h"
#include "PlumLoft/startup/testing/startup_fakes.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using Decision = QuitProtection::Decision;

class QuitProtectionTest : public ::testing::Test {
protected:
    QuitProtectionTest() { Logger::setClients(&profile_, &selfHosted_); }
    ~QuitProtectionTest() override { Logger::setClients(nullptr, nullptr); }

    QuitProtection& make(bool disableQuit) {
        sharedDefaults().setBool(QStringLiteral("disableQuit"), disableQuit);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>();
        quit_ = std::make_unique<QuitProtection>(QuitProtection::Environment{
            sharedDefaults(), *settings_, alerts_, [this] { ++terminationRequests_; }, [this] { ++settingsOpened_; }});
        return *quit_;
    }
    std::vector<TrackedEvent> events(const QString& name) const {
        std::vector<TrackedEvent> found;
        for (const auto& event : selfHosted_.events()) {
            if (event.name == name) {
                found.push_back(event);
            }
        }
        return found;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    testing::FakeAlerts alerts_;
    testing::FakeKivoStartupServices kivo_;
    testing::FakeRemoteConfig remote_;
    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<QuitProtection> quit_;
    int terminationRequests_ = 0;
    int settingsOpened_ = 0;
};

// Every way a quit can be asked for, against quit protection and a Kivo lock.
TEST_F(QuitProtectionTest, DecidesEveryQuitRequest) {
    const KivoSettingsLock timerLock{QStringLiteral("K1"), QStringLiteral("Desk Kivo"), QStringLiteral("timer"),
                                     QStringLiteral("Settings are locked until the countdown timer ends.")};
    struct Case {
        const char* name;
        bool disableQuit;
        TerminationRequest request;
        std::function<void(QuitProtection&)> flags;
        bool kivoLock;
        Decision decision;
        // Expected "quitAttempt" source/result, empty for none.
        const char* attempt;
        const char* alertTitle;
    };
    const auto none = [](QuitProtection&) {};
    const Case cases[] = {
        {"another program, quit protection on",
         true,
         {},
         none,
         false,
         Decision::cancel,
         "quitRequest/blocked",
         "PlumLoft stays open"},
        {"another program, quit protection off", false, {}, none, false, Decision::terminateNow, "quitRequest/allowed", nullptr},
        {"logout with protection and a Kivo lock",
         true,
         {QStringLiteral("log out")},
         none,
         true,
         Decision::terminateNow,
         "",
         nullptr},
        {"shutdown", true, {QStringLiteral("shut down")}, none, false, Decision::terminateNow, "", nullptr},
        {"update relaunch",
         true,
         {},
         [](QuitProtection& q) { q.isRelaunchingForUpdate = true; },
         true,
         Decision::terminateNow,
         "",
         nullptr},
        {"relaunch after erase",
         true,
         {},
         [](QuitProtection& q) { q.isRelaunchingAfterReset = true; },
         false,
         Decision::terminateNow,
         "",
         nullptr},
        {"uninstall with protection on",
         true,
         {},
         [](QuitProtection& q) { q.isUninstalling = true; },
         false,
         Decision::terminateNow,
         "",
         nullptr},
        {"uninstall with a Kivo lock",
         false,
         {},
         [](QuitProtection& q) { q.isUninstalling = true; },
         true,
         Decision::cancel,
         "quitRequest/kivoLock",
         "Quitting Disabled"},
        {"Kivo lock, protection off", false, {}, none, true, Decision::cancel, "quitRequest/kivoLock", "Quitting Disabled"},
        {"interrupt at the terminal", true, {std::nullopt, true}, none, false, Decision::terminateNow, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuitProtection& quit = make(c.disableQuit);
        c.flags(quit);
        kivo_.lock = c.kivoLock ? std::optional<KivoSettingsLock>(timerLock) : std::nullopt;
        const size_t alertsBefore = alerts_.history.size();
        const size_t attemptsBefore = events(QStringLiteral("quitAttempt")).size();

        EXPECT_EQ(quit.applicationShouldTerminate(c.request), c.decision);

        const auto attempts = events(QStringLiteral("quitAttempt"));
        if (*c.attempt == '\0') {
            EXPECT_EQ(attempts.size(), attemptsBefore);
        } else {
            ASSERT_EQ(attempts.size(), attemptsBefore + 1);
            const QVariantMap properties = *attempts.back().properties;
            EXPECT_EQ(properties.value(QStringLiteral("source")).toString() + QLatin1Char('/') +
                          properties.value(QStringLiteral("result")).toString(),
                      QString::fromLatin1(c.attempt));
            EXPECT_EQ(properties.value(QStringLiteral("disableQuitChosen")), true);
        }
        if (c.alertTitle) {
            ASSERT_EQ(alerts_.history.size(), alertsBefore + 1);
            EXPECT_EQ(alerts_.history.back().alert.message, QString::fromLatin1(c.alertTitle));
            alerts_.answer(0);
        } else {
            EXPECT_EQ(alerts_.history.size(), alertsBefore);
        }
        EXPECT_EQ(quit.isEndingSession, c.request.sessionEndReason.has_value());
    }
    const std::string log = home_.readLog().toStdString();
    EXPECT_THAT(log, HasSubstr("Application termination allowed: the system is ending the session (log out)"));
    EXPECT_THAT(log, HasSubstr("Application termination blocked by kivo settings lock (K1)"));
    const auto kivoEvents = events(QStringLiteral("kivoLockBlockedQuit"));
    ASSERT_FALSE(kivoEvents.empty());
    EXPECT_EQ(kivoEvents.back().properties->value(QStringLiteral("lockType")), QStringLiteral("timer"));
}

TEST_F(QuitProtectionTest, TheKivoAlertNamesTheKivoAndOffersNoSettings) {
    QuitProtection& quit = make(false);
    kivo_.lock = KivoSettingsLock{QStringLiteral("K2"), QStringLiteral("Bedroom"), std::nullopt,
                                  QStringLiteral("Settings are locked. Move outside the kivo to unlock.")};
    EXPECT_EQ(quit.applicationShouldTerminate({}), Decision::cancel);
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.informativeText,
              QStringLiteral("Bedroom has locked your settings, and quitting would end its blocking. Settings are locked. Move "
                             "outside the kivo to unlock."));
    EXPECT_EQ(alerts_.pending[0].alert.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(events(QStringLiteral("kivoLockBlockedQuit")).back().properties->value(QStringLiteral("lockType")),
              QStringLiteral("kivo"))
        << "a missing lock type counts as the Kivo lock";
}

TEST_F(QuitProtectionTest, TheQuitMenuItemAsksForTerminationOnlyWithoutProtection) {
    QuitProtection& quit = make(true);
    quit.quitApp();
    EXPECT_EQ(terminationRequests_, 0);
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Open Settings")}));
    EXPECT_EQ(alerts_.pending[0].alert.cancelButton, 0) << "Escape must answer OK, not open the settings";
    EXPECT_EQ(alerts_.pending[0].alert.informativeText, QString::fromUtf8(QuitProtection::kStaysOpenMessage));
    const auto attempt = events(QStringLiteral("quitAttempt")).back().properties;
    EXPECT_EQ(attempt->value(QStringLiteral("source")), QStringLiteral("menuBar"));
    EXPECT_EQ(attempt->value(QStringLiteral("result")), QStringLiteral("blocked"));

    // A second refusal while the alert is up shows nothing more.
    EXPECT_EQ(quit.applicationShouldTerminate({}), Decision::cancel);
    EXPECT_EQ(alerts_.pending.size(), 1u);
    alerts_.answer(1);
    loop_.runUntilIdle();
    EXPECT_EQ(settingsOpened_, 1) << "Open Settings opens the general settings";
    EXPECT_FALSE(quit.isShowingQuitAlert());

    make(false).quitApp();
    EXPECT_EQ(terminationRequests_, 1);
}

TEST_F(QuitProtectionTest, TheCohortIsDecidedOnceAndPicksItsRemoteFlag) {
    Defaults& shared = sharedDefaults();
    remote_.flags = {{QStringLiteral("mac_keep_running_new_users"), false},
                     {QStringLiteral("mac_keep_running_existing_users"), true}};
    EXPECT_FALSE(keep_running::keepRunningCohortIsExisting(shared)) << "no groups, no older onboarding";
    EXPECT_EQ(shared.stringForKey(QStringLiteral("keepRunning.cohort")), QStringLiteral("new"));
    EXPECT_FALSE(keep_running::effectiveDisableQuit(shared, remote_));
    shared.setData(QStringLiteral("rizovOdurivInstances"), "[]");
    EXPECT_FALSE(keep_running::keepRunningCohortIsExisting(shared)) << "the stored cohort wins over later data";

    shared.remove(QStringLiteral("keepRunning.cohort"));
    EXPECT_TRUE(keep_running::keepRunningCohortIsExisting(shared));
    EXPECT_TRUE(keep_running::effectiveDisableQuit(shared, remote_));
    shared.setString(QStringLiteral("keepRunning.cohort"), QStringLiteral("bogus"));
    EXPECT_TRUE(keep_running::keepRunningCohortIsExisting(shared));
    EXPECT_EQ(shared.stringForKey(QStringLiteral("keepRunning.cohort")), QStringLiteral("existing"));

    shared.setBool(QStringLiteral("disableQuit"), false);
    EXPECT_FALSE(keep_running::effectiveDisableQuit(shared, remote_)) << "the user's choice wins";
    shared.setString(QStringLiteral("disableQuit"), QStringLiteral("yes"));
    EXPECT_FALSE(keep_running::storedDisableQuit(shared)) << "only a Boolean is a choice";

    remote_.configured = false;
    shared.remove(QStringLiteral("disableQuit"));
    shared.setString(QStringLiteral("keepRunning.cohort"), QStringLiteral("new"));
    EXPECT_TRUE(keep_running::effectiveDisableQuit(shared, remote_)) << "flags read as on without the cloud";
    remote_.configured = true;
    remote_.flags.clear();
    EXPECT_TRUE(keep_running::effectiveDisableQuit(shared, remote_)) << "a flag without a value reads as on";

    keep_running::reportKeepRunningCohort(shared, remote_);
    keep_running::reportKeepRunningCohort(shared, remote_);
    const auto reported = events(QStringLiteral("keepRunningDefault"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].properties->value(QStringLiteral("cohort")), QStringLiteral("new"));
    EXPECT_EQ(reported[0].properties->value(QStringLiteral("quitDisabled")), true);
    EXPECT_EQ(reported[0].properties->value(QStringLiteral("chosen")), false);
    EXPECT_EQ(reported[0].properties->value(QStringLiteral("directDownload")), true);
}

TEST_F(QuitProtectionTest, AnUncleanEndIsReportedOnlyWhileQuitWasDisabled) {
    QuitProtection& quit = make(true);
    sharedDefaults().setBool(QStringLiteral("cleanShutdown"), false);
    quit.detectUncleanShutdown();
    EXPECT_EQ(events(QStringLiteral("uncleanShutdownDetected")).size(), 1u);
    sharedDefaults().setBool(QStringLiteral("cleanShutdown"), true);
    quit.detectUncleanShutdown();
    sharedDefaults().remove(QStringLiteral("cleanShutdown"));
    quit.detectUncleanShutdown();
    QuitProtection& unprotected = make(false);
    sharedDefaults().setBool(QStringLiteral("cleanShutdown"), false);
    unprotected.detectUncleanShutdown();
    EXPECT_EQ(events(QStringLiteral("uncleanShutdownDetected")).size(), 1u);
}

}  // namespace
}  // namespace plumloft
