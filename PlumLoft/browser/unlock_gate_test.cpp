#include "PlumLoft/browser/unlock_gate.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

constexpr uint64_t kGatePage = 1;
constexpr uint64_t kOtherPage = 2;

PauseConfig pause(qint64 seconds, bool blocked = false) {
    PauseConfig config;
    config.activePause = true;
    config.pauseTimeSeconds = seconds;
    config.blocked = blocked;
    return config;
}

TEST(UnlockGateTest, AcceptsAnUnlockOnlyAfterThePauseWasWaitedOut) {
    UnlockGate gate;
    const QString url = QStringLiteral("https://a.b/");
    const MonotonicTime t0 = MonotonicTime::fromSeconds(1000);
    EXPECT_EQ(gate.check(kGatePage, url, pause(10), t0), UnlockGate::Verdict::neverAnswered);
    gate.noteAnswer(kGatePage, url, pause(10), t0);
    EXPECT_EQ(gate.check(kGatePage, url, pause(10), t0 + 9.9), UnlockGate::Verdict::tooEarly);
    // A page asking again keeps the first answer's time.
    gate.noteAnswer(kGatePage, url, pause(10), t0 + 5);
    EXPECT_EQ(gate.check(kGatePage, url, pause(10), t0 + 10), UnlockGate::Verdict::accepted);
    // Accepted once; the next pause waits again.
    EXPECT_EQ(gate.check(kGatePage, url, pause(10), t0 + 11), UnlockGate::Verdict::neverAnswered);
}

TEST(UnlockGateTest, RefusesBlockedAndUnpausedAddressesAndForgetsThem) {
    UnlockGate gate;
    const QString url = QStringLiteral("https://a.b/");
    const MonotonicTime t0 = MonotonicTime::fromSeconds(1000);
    gate.noteAnswer(kGatePage, url, pause(0), t0);
    EXPECT_EQ(gate.check(kGatePage, url, pause(0, true), t0 + 60), UnlockGate::Verdict::blocked);
    EXPECT_EQ(gate.check(kGatePage, url, std::nullopt, t0 + 60), UnlockGate::Verdict::notPaused);
    // An accessible answer forgets the pause.
    gate.noteAnswer(kGatePage, url, std::nullopt, t0 + 61);
    EXPECT_EQ(gate.check(kGatePage, url, pause(0), t0 + 62), UnlockGate::Verdict::neverAnswered);
}

TEST(UnlockGateTest, RemembersAtMostItsCapacityDroppingTheOldest) {
    UnlockGate gate(2);
    const MonotonicTime t0 = MonotonicTime::fromSeconds(1000);
    gate.noteAnswer(kGatePage, QStringLiteral("a"), pause(0), t0);
    gate.noteAnswer(kGatePage, QStringLiteral("b"), pause(0), t0 + 1);
    gate.noteAnswer(kGatePage, QStringLiteral("c"), pause(0), t0 + 2);
    EXPECT_EQ(gate.check(kGatePage, QStringLiteral("a"), pause(0), t0 + 3), UnlockGate::Verdict::neverAnswered);
    EXPECT_EQ(gate.check(kGatePage, QStringLiteral("b"), pause(0), t0 + 3), UnlockGate::Verdict::accepted);
    EXPECT_EQ(gate.check(kGatePage, QStringLiteral("c"), pause(0), t0 + 3), UnlockGate::Verdict::accepted);
}

TEST(UnlockGateTest, EachConnectionWaitsForItself) {
    UnlockGate gate;
    const QString url = QStringLiteral("https://a.b/");
    const MonotonicTime t0 = MonotonicTime::fromSeconds(1000);
    gate.noteAnswer(kGatePage, url, pause(10), t0);
    // A page opened anew (another connection) waits again, even long after the first one was shown the pause.
    EXPECT_EQ(gate.check(kOtherPage, url, pause(10), t0 + 3600), UnlockGate::Verdict::neverAnswered);
    gate.noteAnswer(kOtherPage, url, pause(10), t0 + 3600);
    EXPECT_EQ(gate.check(kOtherPage, url, pause(10), t0 + 3605), UnlockGate::Verdict::tooEarly);
    gate.forgetConnection(kGatePage);
    EXPECT_EQ(gate.check(kGatePage, url, pause(10), t0 + 3605), UnlockGate::Verdict::neverAnswered);
    EXPECT_EQ(gate.check(kOtherPage, url, pause(10), t0 + 3610), UnlockGate::Verdict::accepted);
}

}  // namespace
}  // namespace plumloft
