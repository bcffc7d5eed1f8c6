#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

using testing::KivoEngineTest;

const QString kId = QStringLiteral("PL-000000000001");

class KivoSettingsLockTest : public KivoEngineTest {
protected:
    Kivo lockedKivo(const char* mode, std::optional<QString> type = std::nullopt, std::optional<QString> offMode = std::nullopt) {
        Kivo made = kivo(kId, QString::fromLatin1(mode));
        made.lockSettings = true;
        made.lockTypeRaw = std::move(type);
        made.blockBluetoothOffMode = std::move(offMode);
        return made;
    }
    bool locked() { return engine().isSettingsLocked(*engine().kivo(kId)); }
};

TEST_F(KivoSettingsLockTest, APresenceLockHoldsOnTheSideWhereTheKivoBlocks) {
    radioOn();
    struct Case {
        const char* mode;
        bool lockedAway;
        bool lockedInRange;
    };
    for (const Case& c : {Case{"inside", false, true}, Case{"outside", true, false}}) {
        pair(lockedKivo(c.mode));
        EXPECT_EQ(locked(), c.lockedAway) << c.mode << " with no signal";
        hearFor(kId, -60, 4);
        EXPECT_EQ(locked(), c.lockedInRange) << c.mode << " in range";
        loop_.advance(13);
        EXPECT_EQ(locked(), c.lockedAway) << c.mode << " with a stale sample";
        engine().removeKivo(kId);
    }
}

TEST_F(KivoSettingsLockTest, SwitchingBluetoothOffDoesNotLiftAPresenceLock) {
    radioOn();
    struct Case {
        const char* offMode;
        bool lockedWhileOff;
    };
    const Case cases[] = {{nullptr, true}, {"keepState", true}, {"alwaysLock", true}, {"disable", false}};
    for (const Case& c : cases) {
        pair(lockedKivo("inside", std::nullopt, c.offMode ? std::optional(QString::fromLatin1(c.offMode)) : std::nullopt));
        hearFor(kId, -60, 4);
        ASSERT_TRUE(locked());
        bluetooth_.created.back()->setState(BluetoothState::poweredOff);
        loop_.advance(60);
        EXPECT_EQ(locked(), c.lockedWhileOff) << (c.offMode ? c.offMode : "absent");
        EXPECT_EQ(engine().settingsLockMessage(*engine().kivo(kId)),
                  QStringLiteral("Settings are locked. Enable Bluetooth and move outside the kivo to unlock."));
        bluetooth_.created.back()->setState(BluetoothState::poweredOn);
        EXPECT_FALSE(locked()) << "radio back, no fresh sample: out of range";
        engine().removeKivo(kId);
    }
}

TEST_F(KivoSettingsLockTest, PasscodeAndTimerLocksHoldUntilUnlockedAndNeverOnABreak) {
    for (const char* type : {"passcode", "timer"}) {
        Kivo locking = lockedKivo("inside", QString::fromLatin1(type));
        locking.lockPasscode = QStringLiteral("2468");
        pair(locking);
        EXPECT_TRUE(locked()) << type << ": range plays no part";
        engine().startBreak(kId, 3600);
        EXPECT_FALSE(engine().kivo(kId)->disabledUntil) << type;
        engine().setSessionUnlocked(kId, true);
        EXPECT_FALSE(locked()) << type;
        engine().startBreak(kId, 3600);
        engine().setSessionUnlocked(kId, false);
        EXPECT_FALSE(locked()) << type << ": a Kivo on a break holds no lock";
        engine().disableKivo(kId);
        EXPECT_TRUE(engine().kivo(kId)->isDisabled) << type;
        engine().removeKivo(kId);
        EXPECT_FALSE(engine().sessionUnlockedKivoIds->contains(kId));
    }
    pair(lockedKivo("inside", QStringLiteral("Passcode")));
    EXPECT_FALSE(locked()) << "\"Passcode\" is not the passcode type: the presence rule, out of range";
    EXPECT_TRUE(log().contains("Break for PL-000000000001 refused: settings lock holds"));
}

TEST_F(KivoSettingsLockTest, ATypedPasscodeLiftsTheLockForTheVisitAndIsReported) {
    struct Analytics {
        Analytics() { Logger::setClients(&profile, &selfHosted); }
        ~Analytics() { Logger::setClients(nullptr, nullptr); }
        FakeProfileAnalyticsClient profile;
        FakeSelfHostedAnalyticsClient selfHosted;
    } analytics;
    Kivo locking = lockedKivo("inside", QStringLiteral("passcode"));
    locking.lockPasscode = QStringLiteral("2468");
    pair(locking);
    ASSERT_TRUE(locked());

    engine().unlockWithPasscode(kId);
    EXPECT_FALSE(locked());
    const auto sent = analytics.profile.events();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().name, QStringLiteral("kivoLockUnlocked"));
    ASSERT_TRUE(sent.back().properties);
    EXPECT_EQ(*sent.back().properties, (QVariantMap{{QStringLiteral("method"), QStringLiteral("passcode")}}));
    engine().setSessionUnlocked(kId, false);
    EXPECT_TRUE(locked()) << "leaving the page locks again";
}

TEST_F(KivoSettingsLockTest, APasscodeLockWithoutAPasscodeIsNotEngaged) {
    // Such a lock could never be lifted: nothing would accept an entry.
    for (const std::optional<QString>& passcode : {std::optional<QString>(), std::optional(QString())}) {
        Kivo locking = lockedKivo("inside", QStringLiteral("passcode"));
        locking.lockPasscode = passcode;
        pair(locking);
        EXPECT_FALSE(locked()) << (passcode ? "empty" : "absent");
        EXPECT_FALSE(engine().settingsLockingKivo());
        Kivo loosened = *engine().kivo(kId);
        loosened.sites.clear();
        EXPECT_EQ(engine().storeKivo(loosened), KivoMacEngine::StoreResult::stored);
        engine().removeKivo(kId);
    }
    EXPECT_EQ(log().count("Passcode lock of PL-000000000001 has no passcode: not engaged"), 1) << "logged once";
}

TEST_F(KivoSettingsLockTest, BreaksAndDisablesRenewOnlyAStreakOfAFullDay) {
    struct Case {
        const char* name;
        std::optional<qint64> streakStart;
        std::optional<qint64> expected;
    };
    const qint64 now = qint64(kMonday);
    const Case cases[] = {
        {"twenty hours", now - 20 * 3600, now - 20 * 3600},
        {"three days", now - 3 * 86400, now},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Kivo made = kivo();
        made.streakStartDate = c.streakStart;
        made.cloudDocId = made.id;
        pair(made);
        std::vector<Kivo> list = engine().kivos();
        Kivo stored = list.front();
        stored.streakStartDate = c.streakStart;  // pairing gives a streak to a Kivo without one
        engine().storeSyncedKivo(stored);
        engine().startBreak(kId, 3600);
        const Kivo after = *engine().kivo(kId);
        EXPECT_EQ(after.streakStartDate, c.expected) << c.name;
        EXPECT_EQ(after.disabledUntil, now + 3600) << c.name;
        engine().enableKivo(kId);
        EXPECT_FALSE(engine().kivo(kId)->disabledUntil) << c.name;
        EXPECT_EQ(engine().kivo(kId)->streakStartDate, c.expected) << c.name << ": enabling leaves the streak";
        engine().removeKivo(kId);
    }
    EXPECT_EQ(cloud_.streakResets, std::vector<QString>{kId});
}

TEST_F(KivoSettingsLockTest, QuickDisableCoversKivosOnlyWhenTheUserSaidSo) {
    radioOn();
    pair(kivo());
    EXPECT_TRUE(engine().needsQuickDisablePrompt());
    hearFor(kId, -60, 4);
    EXPECT_TRUE(engine().isBlockingThroughQuickDisable());
    engine().setQuickDisableCoversKivos(true);
    EXPECT_FALSE(engine().needsQuickDisablePrompt());
    EXPECT_FALSE(engine().isBlockingThroughQuickDisable());
    engine().storeQuickDisableCoversKivos(false);
    EXPECT_TRUE(engine().isBlockingThroughQuickDisable());
}

}  // namespace
}  // namespace plumloft
