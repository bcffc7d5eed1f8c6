#include "shared-core/revocation_storm_analyzer.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/anti_bypass_keys.h"

namespace plumloft {
namespace {

namespace RSA = RevocationStormAnalyzer;
using RSA::HardVeto;
using RSA::SoftSuppressor;
using RSA::Verdict;

const Date kStormNow = Date::fromSecondsSince1970(1'700'000'000);

RSA::Config config(qint64 threshold = 3) {
    return {threshold, 60, 120, 300, 2};
}

RSA::EvaluationInput input(std::vector<RSA::Event> events, qint64 threshold = 3) {
    RSA::EvaluationInput in;
    in.events = std::move(events);
    in.now = kStormNow;
    in.minutesIntoDay = 720;
    in.config = config(threshold);
    return in;
}

RSA::Event end(const char* activity, double secondsAgo) {
    return {QString::fromUtf8(activity), kStormNow - secondsAgo};
}

TEST(RevocationStormAnalyzerTest, CountsDistinctNonWatchdogEndsInsideTheWindow) {
    struct Case {
        const char* name;
        std::vector<RSA::Event> events;
        qint64 distinct;
    };
    const Case cases[] = {
        {"repeats of one activity count once", {end("a", 1), end("a", 2), end("a", 3)}, 1},
        {"an end exactly at the window start counts", {end("a", 60), end("b", 1)}, 2},
        {"an end just before the window does not", {end("a", 60.001), end("b", 1)}, 1},
        {"watchdog ends never count", {end("WATCHDOG-2", 1), end("DailyWatchdog", 1), end("c", 1)}, 1},
        {"ends after now count", {end("a", -30)}, 1},
    };
    for (const Case& c : cases) {
        const Verdict verdict = RSA::evaluate(input(c.events, 10));
        EXPECT_EQ(verdict, Verdict::ignored(HardVeto::belowThreshold, c.distinct)) << c.name;
    }
}

TEST(RevocationStormAnalyzerTest, HardVetoesInOrder) {
    auto all = input({end("a", 1), end("b", 1)}, 3);
    all.enabled = false;
    all.resetInFlight = all.sweepRecoveryActive = all.intentionalRevocation = all.appInstallChanged = true;
    EXPECT_EQ(RSA::evaluate(all), Verdict::ignored(HardVeto::disabled, 2));
    all.enabled = true;
    EXPECT_EQ(RSA::evaluate(all), Verdict::ignored(HardVeto::belowThreshold, 2));
    all.config.stormThreshold = 2;
    EXPECT_EQ(RSA::evaluate(all), Verdict::ignored(HardVeto::resetInFlight, 2));
    all.resetInFlight = false;
    EXPECT_EQ(RSA::evaluate(all), Verdict::ignored(HardVeto::sweepRecoveryActive, 2));
    all.sweepRecoveryActive = false;
    EXPECT_EQ(RSA::evaluate(all), Verdict::ignored(HardVeto::intentionalRevocation, 2));
    all.intentionalRevocation = false;
    EXPECT_EQ(RSA::evaluate(all), Verdict::ignored(HardVeto::appInstallChanged, 2));

    EXPECT_EQ(RSA::evaluate(input({}, 1)), Verdict::ignored(HardVeto::belowThreshold, 0));
    auto off = input({}, 1);
    off.enabled = false;
    EXPECT_EQ(RSA::evaluate(off), Verdict::ignored(HardVeto::disabled, 0));
}

TEST(RevocationStormAnalyzerTest, CollapseCarriesItsStartAndSuppressors) {
    EXPECT_EQ(RSA::evaluate(input({}, 0)), Verdict::confirmCollapse(0, kStormNow, {}));
    // The earliest counted end starts the storm; a later one leaves it alone.
    EXPECT_EQ(RSA::evaluate(input({end("a", 5), end("b", 40), end("watchdog", 50), end("c", -10)}, 3)),
              Verdict::confirmCollapse(3, kStormNow - 40, {}));

    struct Case {
        const char* name;
        std::optional<double> foregroundAgo;
        std::optional<double> teardownAgo;
        double minutesIntoDay;
        std::vector<SoftSuppressor> expected;
    };
    const Case cases[] = {
        {"foreground just inside", 119.9, std::nullopt, 720, {SoftSuppressor::mainAppRecentlyForeground}},
        {"foreground exactly at the limit", 120, std::nullopt, 720, {}},
        {"foreground in the future", -5, std::nullopt, 720, {SoftSuppressor::mainAppRecentlyForeground}},
        {"teardown still to come", std::nullopt, -100, 720, {SoftSuppressor::expectedTeardown}},
        {"teardown long ago", std::nullopt, 300, 720, {}},
        {"minute 2 of the day", std::nullopt, std::nullopt, 2, {SoftSuppressor::nearDayBoundary}},
        {"minute 3", std::nullopt, std::nullopt, 3, {}},
        {"minute 1437", std::nullopt, std::nullopt, 1437, {}},
        {"minute 1438", std::nullopt, std::nullopt, 1438, {SoftSuppressor::nearDayBoundary}},
        {"all three in order",
         1,
         1,
         0,
         {SoftSuppressor::mainAppRecentlyForeground, SoftSuppressor::expectedTeardown, SoftSuppressor::nearDayBoundary}},
    };
    for (const Case& c : cases) {
        auto in = input({end("a", 1)}, 1);
        if (c.foregroundAgo) {
            in.lastForegroundAt = kStormNow - *c.foregroundAgo;
        }
        if (c.teardownAgo) {
            in.teardownExpectedAt = kStormNow - *c.teardownAgo;
        }
        in.minutesIntoDay = c.minutesIntoDay;
        EXPECT_EQ(RSA::evaluate(in), Verdict::confirmCollapse(1, kStormNow - 1, c.expected)) << c.name;
    }
}

TEST(RevocationStormAnalyzerTest, ConfirmationSteps) {
    const Date since = kStormNow - 10;
    const std::vector<RSA::Event> churn = {end("a", 5)};
    EXPECT_EQ(RSA::confirmationOutcome(0, churn, since, true), RSA::ConfirmationOutcome::refutedCanaryIntact);
    EXPECT_EQ(RSA::confirmationOutcome(1, churn, since, false), RSA::ConfirmationOutcome::confirmed);
    EXPECT_EQ(RSA::confirmationOutcome(2, churn, since, false), RSA::ConfirmationOutcome::refutedRebuildChurn);
    EXPECT_EQ(RSA::confirmationOutcome(2, {end("Watchdog", 5), end("a", 11)}, since, false),
              RSA::ConfirmationOutcome::refutedRegistrationsAlive);
    EXPECT_EQ(RSA::confirmationOutcome(2, {}, since, false), RSA::ConfirmationOutcome::refutedRegistrationsAlive);
    EXPECT_TRUE(RSA::hasNonWatchdogEnd({end("a", 10)}, since));
    EXPECT_FALSE(RSA::hasNonWatchdogEnd({}, since));
    EXPECT_TRUE(RSA::collapseCorroborated(true, 1));
    EXPECT_FALSE(RSA::collapseCorroborated(true, 2));
    EXPECT_FALSE(RSA::collapseCorroborated(false, 0));
}

TEST(RevocationStormAnalyzerTest, RawValuesAreExact) {
    EXPECT_EQ(RSA::hardVetoFromRawValue("sweepRecoveryActive"), HardVeto::sweepRecoveryActive);
    EXPECT_EQ(RSA::hardVetoFromRawValue("Disabled"), std::nullopt);
    EXPECT_EQ(RSA::rawValue(HardVeto::appInstallChanged), "appInstallChanged");
    EXPECT_EQ(RSA::softSuppressorFromRawValue("nearDayBoundary"), SoftSuppressor::nearDayBoundary);
    EXPECT_EQ(RSA::softSuppressorFromRawValue("nearDayBoundary "), std::nullopt);
    EXPECT_EQ(AntiBypassKeys::nonEssentialSchedulesCanceled, "NonEssentialSchedulesCanceled");
    EXPECT_EQ(AntiBypassKeys::plCanary, "plCanary");
}

}  // namespace
}  // namespace plumloft
