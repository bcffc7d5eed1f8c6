#include "PlumLoft/cloud/kivo_cloud_records.h"
#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::KivoEngineTest;

const QString kSyncedKivoId = QStringLiteral("PL-000000000001");

class KivoEngineSyncTest : public KivoEngineTest {
protected:
    void pairSynced() {
        Kivo made = kivo();
        made.cloudDocId = made.id;
        made.isCloudOwner = true;
        pair(made);
    }
    // The name is one of the settings the cloud carries.
    void rename(const QString& name) {
        Kivo edited = *engine().kivo(kSyncedKivoId);
        edited.name = name;
        engine().updateKivo(edited);
    }
};

TEST_F(KivoEngineSyncTest, ABurstOfEditsIsPushedOnceAfterTheLast) {
    pairSynced();
    rename(QStringLiteral("A"));
    loop_.advance(0.5);
    rename(QStringLiteral("B"));
    loop_.advance(0.5);
    rename(QStringLiteral("C"));
    loop_.advance(1.4);
    EXPECT_TRUE(cloud_.pushes.empty());
    loop_.advance(0.1);
    ASSERT_EQ(cloud_.pushes.size(), 1u);
    EXPECT_EQ(cloud_.pushes[0].first.name, QStringLiteral("C"));

    cloud_.pushes[0].second(7);
    EXPECT_EQ(engine().kivo(kSyncedKivoId)->cloudSettingsVersion, 7);
    loop_.advance(5);
    EXPECT_EQ(cloud_.pushes.size(), 1u) << "storing the version is not an edit";
}

TEST_F(KivoEngineSyncTest, AnEditDuringAPushIsPushedOnceMoreWhenItEnds) {
    pairSynced();
    rename(QStringLiteral("A"));
    loop_.advance(1.5);
    ASSERT_EQ(cloud_.pushes.size(), 1u);
    rename(QStringLiteral("B"));
    rename(QStringLiteral("C"));
    loop_.advance(1.5);
    EXPECT_EQ(cloud_.pushes.size(), 1u) << "one push per Kivo at a time";
    cloud_.pushes[0].second(std::nullopt);
    ASSERT_EQ(cloud_.pushes.size(), 2u);
    EXPECT_EQ(cloud_.pushes[1].first.name, QStringLiteral("C")) << "the newest record";
    cloud_.pushes[1].second(8);
    EXPECT_EQ(cloud_.pushes.size(), 2u);
}

TEST_F(KivoEngineSyncTest, ARetryWaitsForTheKivosRunningPushThenKeepsItsVersion) {
    pairSynced();
    rename(QStringLiteral("A"));
    loop_.advance(1.5);
    ASSERT_EQ(cloud_.pushes.size(), 1u);
    cloud_.pending = {kSyncedKivoId};

    engine().pullSettings();
    EXPECT_EQ(cloud_.pushes.size(), 1u) << "no second push beside the running one";
    ASSERT_EQ(cloud_.refreshes.size(), 1u);
    cloud_.pushes[0].second(std::nullopt);
    cloud_.refreshes.front().second({});
    cloud_.refreshes.pop_front();

    engine().pullSettings();
    ASSERT_EQ(cloud_.pushes.size(), 2u) << "the failed push is tried again";
    EXPECT_TRUE(cloud_.refreshes.empty()) << "the refresh follows the retries";
    cloud_.pushes[1].second(9);
    EXPECT_EQ(engine().kivo(kSyncedKivoId)->cloudSettingsVersion, 9);
    EXPECT_EQ(cloud_.refreshes.size(), 1u);
}

TEST_F(KivoEngineSyncTest, ALocalKivoIsNeverPushed) {
    pair(kivo());
    rename(QStringLiteral("A"));
    loop_.advance(2);
    EXPECT_TRUE(cloud_.pushes.empty());
}

TEST_F(KivoEngineSyncTest, ARefreshDoesNotOverwriteANewerLocalEdit) {
    pairSynced();
    KivoCloudRecord record;
    record.id = kSyncedKivoId;
    record.displayName = QStringLiteral("From the cloud");
    record.focusSession = testing::session("S1", qint64(kMonday), qint64(kMonday) + 1500);

    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool skipped;
    };
    const Case cases[] = {
        {"nothing meanwhile", [] {}, false},
        {"edited during the refresh", [this] { rename(QStringLiteral("X")); }, true},
        {"a push waits for its retry", [this] { cloud_.pending = {kSyncedKivoId}; }, true},
    };
    for (const Case& c : cases) {
        Kivo reset = *engine().kivo(kSyncedKivoId);
        reset.name = QStringLiteral("Desk");
        reset.focusSession.reset();
        engine().storeSyncedKivo(reset);
        loop_.advance(2);
        cloud_.pushes.clear();
        cloud_.pending.clear();

        engine().pullSettings();
        ASSERT_EQ(cloud_.refreshes.size(), 1u) << c.name;
        c.meanwhile();
        KivoEngineCloud::RefreshOutcomes outcomes;
        outcomes[kSyncedKivoId] = KivoCloudService::RefreshOutcome{KivoCloudService::RefreshOutcome::Kind::record, record, true};
        cloud_.refreshes.front().second(outcomes);
        cloud_.refreshes.pop_front();

        const Kivo after = *engine().kivo(kSyncedKivoId);
        EXPECT_EQ(after.name == QStringLiteral("From the cloud"), !c.skipped) << c.name;
        EXPECT_EQ(after.focusSession, record.focusSession) << c.name << ": the session is always taken";
    }
    EXPECT_TRUE(log().contains("Kivo PL-000000000001 refresh skipped: a local edit is newer"));
}

TEST_F(KivoEngineSyncTest, NotMemberAnyMoreMakesTheKivoLocal) {
    pairSynced();
    engine().pullSettings();
    KivoEngineCloud::RefreshOutcomes outcomes;
    outcomes[kSyncedKivoId] =
        KivoCloudService::RefreshOutcome{KivoCloudService::RefreshOutcome::Kind::notMember, std::nullopt, false};
    cloud_.refreshes.front().second(outcomes);
    EXPECT_FALSE(engine().kivo(kSyncedKivoId)->cloudDocId);
    EXPECT_EQ(cloud_.listenerSyncs, 1);
}

TEST_F(KivoEngineSyncTest, ThePullTimerWaitsForAnAccountACloudKivoAndSixtySeconds) {
    pairSynced();
    engine().startSettingsPullTimer();
    cloud_.userId.reset();
    loop_.advance(120);
    EXPECT_TRUE(cloud_.refreshes.empty()) << "signed out";
    cloud_.userId = QStringLiteral("U1");
    loop_.advance(120);
    ASSERT_EQ(cloud_.refreshes.size(), 1u);
    loop_.advance(120);
    EXPECT_EQ(cloud_.refreshes.size(), 1u) << "the previous pull still runs";
    cloud_.refreshes.front().second({});
    loop_.advance(120);
    EXPECT_EQ(cloud_.refreshes.size(), 2u);
}

TEST_F(KivoEngineSyncTest, PresenceIsReportedOnChangeOrEveryTenMinutes) {
    radioOn();
    pairSynced();
    cloud_.presence.clear();
    loop_.advance(599);
    EXPECT_TRUE(cloud_.presence.empty());
    loop_.advance(1);
    ASSERT_EQ(cloud_.presence.size(), 1u);
    EXPECT_EQ(cloud_.presence[0].second, DeviceStatusValue::outside);
    hearFor(kSyncedKivoId, -60, 4);
    EXPECT_EQ(cloud_.presence.back().second, DeviceStatusValue::inside);
    bluetooth_.created.back()->setState(BluetoothState::poweredOff);
    EXPECT_EQ(cloud_.presence.back().second, DeviceStatusValue::bluetoothDisabled);
}

TEST_F(KivoEngineSyncTest, FocusSessionsFromTheCloudAndStopsFromHere) {
    radioOn();
    pairSynced();
    KivoFocusSession session = testing::session("S1", qint64(kMonday), qint64(kMonday) + 1500);
    session.deviceId = cloud_.device;
    engine().applyFocusSession(session, kSyncedKivoId);
    EXPECT_TRUE(engine().blockingKivoIds->contains(kSyncedKivoId)) << "a session started here blocks without range";
    loop_.runUntilIdle();
    EXPECT_EQ(focusChanges_, std::vector<QString>{kSyncedKivoId});
    engine().applyFocusSession(session, kSyncedKivoId);
    loop_.runUntilIdle();
    EXPECT_EQ(focusChanges_.size(), 1u) << "the same session changes nothing";

    const auto ended = engine().stopFocusSession(kSyncedKivoId, session.id, loop_.now(), std::nullopt);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(engine().blockingKivoIds->contains(kSyncedKivoId));
    EXPECT_EQ(engine().kivo(kSyncedKivoId)->pendingFocusStop, ended);
    engine().clearPendingFocusStop(kSyncedKivoId, session.id);
    EXPECT_FALSE(engine().kivo(kSyncedKivoId)->pendingFocusStop);
    EXPECT_TRUE(log().contains("Focus session S1 on PL-000000000001 stopped on this Mac"));

    KivoFocusSession elsewhere = testing::session("S2", qint64(kMonday), qint64(kMonday) + 1500);
    elsewhere.deviceId = QStringLiteral("PHONE");
    engine().applyFocusSession(elsewhere, kSyncedKivoId);
    EXPECT_FALSE(engine().blockingKivoIds->contains(kSyncedKivoId)) << "another device's session needs the range";
}

}  // namespace
}  // namespace plumloft
