#include <gtest/gtest.h>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/testing/kivo_cloud_service_fixture.h"

namespace plumloft {
namespace {

using testing::kNow;
using testing::makeKivo;
using testing::pumpUntil;

class KivoCloudSyncTest : public testing::KivoCloudServiceFixture {
protected:
    // K1 owned by U1, this computer's device registered; gives the Kivo as this computer keeps it.
    Kivo ownedKivo() {
        seed(kivoRef(),
             {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1"}}, {"settingsVersion", qint64(1)}});
        seed(deviceRef(cloud_->deviceId()), {{"userId", "U1"}});
        Kivo kivo = makeKivo();
        kivo.cloudDocId = kivo.id;
        kivo.isCloudOwner = true;
        kivo.locationTypeRaw = QStringLiteral("workspace");
        return kivo;
    }
    QStringList storedPending() const {
        return sharedDefaults()
            .stringArrayForKey(QStringLiteral("macKivoPendingSyncIds"))
            .value_or(QStringList{QStringLiteral("absent")});
    }
};

TEST_F(KivoCloudSyncTest, AnOwnersPushWritesSettingsNameAndLocation) {
    Kivo kivo = ownedKivo();
    kivo.name = QStringLiteral("Study");
    cloud_->setPendingSync(QStringLiteral("K1"), true);
    EXPECT_EQ(pushed(kivo), 2);
    const DocumentData doc = stored(kivoRef());
    EXPECT_EQ(doc.value("settings"), cloudSettings(kivo));
    EXPECT_EQ(doc.value("settingsVersion"), qint64(2));
    EXPECT_EQ(doc.value("displayName"), "Study");
    EXPECT_EQ(doc.value("locationType"), "workspace");
    EXPECT_TRUE(cloud_->pendingSyncIds->empty());
    EXPECT_EQ(storedPending(), QStringList{});
    EXPECT_TRUE(logged("Kivo K1 settings pushed by U1 (v2)"));
    ASSERT_EQ(events(), std::vector<QString>{QStringLiteral("kivoSettingsPushed")});
    EXPECT_EQ(profile_.events().front().properties, (QVariantMap{{QStringLiteral("version"), qint64(2)}}));
    EXPECT_TRUE(everBusy(QStringLiteral("K1")));
    EXPECT_TRUE(cloud_->busyKivoIds->empty());

    // Without a location no location is written; an unknown ownership still pushes.
    kivo.locationTypeRaw = QString();
    kivo.isCloudOwner.reset();
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"settingsVersion", qint64(5)}});
    EXPECT_EQ(pushed(kivo), 6);
    EXPECT_FALSE(stored(kivoRef()).contains("locationType"));
}

TEST_F(KivoCloudSyncTest, PushesThatAreNotTriedLeaveNoTrace) {
    Kivo local = makeKivo();
    EXPECT_EQ(pushed(local), std::nullopt) << "no cloud document";
    account_.signOut();
    local.cloudDocId = local.id;
    EXPECT_EQ(pushed(local), std::nullopt) << "no account";
    EXPECT_FALSE(everBusy(QStringLiteral("K1")));
    EXPECT_FALSE(logged("settings push"));
    EXPECT_EQ(database_->reads() + database_->queries(), 0);
}

TEST_F(KivoCloudSyncTest, AMembersPushIsNotTriedOrIsRefusedAndLeavesTheRetrySet) {
    Kivo kivo = ownedKivo();
    cloud_->setPendingSync(QStringLiteral("K1"), true);
    kivo.isCloudOwner = false;
    EXPECT_EQ(pushed(kivo), std::nullopt);
    EXPECT_TRUE(logged("Kivo K1 settings push skipped: not the owner"));
    EXPECT_FALSE(everBusy(QStringLiteral("K1")));
    EXPECT_TRUE(cloud_->pendingSyncIds->empty()) << "the owner's settings come back with the next refresh";

    // This computer still thinks it owns the Kivo, but ownership moved on.
    cloud_->setPendingSync(QStringLiteral("K1"), true);
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U2"}}, {"settingsVersion", qint64(1)}});
    kivo.isCloudOwner = true;
    EXPECT_EQ(pushed(kivo), std::nullopt);
    EXPECT_TRUE(logged("Kivo K1 settings push refused: not the owner"));
    EXPECT_TRUE(cloud_->pendingSyncIds->empty());
    EXPECT_EQ(stored(kivoRef()).value("settingsVersion"), qint64(1));
    EXPECT_TRUE(cloud_->busyKivoIds->empty());
}

TEST_F(KivoCloudSyncTest, AFailedPushWaitsInThePersistedRetrySet) {
    Kivo kivo = ownedKivo();
    // The settings are written, but the name is not: the push counts as failed.
    database_->failUpdatesOf(QStringLiteral("displayName"));
    EXPECT_EQ(pushed(kivo), std::nullopt);
    EXPECT_EQ(stored(kivoRef()).value("settingsVersion"), qint64(2));
    EXPECT_TRUE(logged("Kivo K1 settings push failed, will retry: "));
    EXPECT_EQ(cloud_->pendingSyncIds.get(), std::set<QString>{QStringLiteral("K1")});
    EXPECT_EQ(storedPending(), QStringList{QStringLiteral("K1")});
    EXPECT_TRUE(cloud_->busyKivoIds->empty());

    // A new service of this computer starts with the set.
    cloud_->setPendingSync(QStringLiteral("K0"), true);
    cloud_->setPendingSync(QStringLiteral("K0"), true);
    EXPECT_EQ(storedPending(), (QStringList{QStringLiteral("K0"), QStringLiteral("K1")}));
    cloud_ = makeService(database_);
    EXPECT_EQ(cloud_->pendingSyncIds.get(), (std::set<QString>{QStringLiteral("K0"), QStringLiteral("K1")}));
}

TEST_F(KivoCloudSyncTest, RetriesPushTheWaitingKivosThatAreNotBeingPushed) {
    Kivo first = ownedKivo();
    Kivo second = makeKivo(QStringLiteral("K2"));
    second.cloudDocId = second.id;
    seed(KivoDatabaseService::kivoDocument(QStringLiteral("K2")), {{"ownerUserIds", QVariantList{"U1"}}});
    seed(KivoDatabaseService::deviceDocument(QStringLiteral("K2"), cloud_->deviceId()), {{"userId", "U1"}});
    const Kivo third = makeKivo(QStringLiteral("K3"));
    cloud_->setPendingSync(QStringLiteral("K1"), true);
    cloud_->setPendingSync(QStringLiteral("K2"), true);

    // K2's push is under way when the retry comes.
    std::optional<std::optional<qint64>> running;
    cloud_->pushSettings(second, QStringLiteral("U1"), [&](std::optional<qint64> version) { running = version; });
    std::vector<std::pair<QString, qint64>> retried;
    bool done = false;
    cloud_->retryPendingPushes(
        {first, second, third}, QStringLiteral("U1"),
        [&](const QString& id, qint64 version) { retried.emplace_back(id, version); }, [&] { done = true; });
    ASSERT_TRUE(pumpUntil(loop_, [&] { return done && running.has_value(); }));
    loop_.runUntilIdle();
    EXPECT_EQ(retried, (std::vector<std::pair<QString, qint64>>{{QStringLiteral("K1"), 2}}));
    EXPECT_EQ(*running, 1);
    EXPECT_TRUE(cloud_->pendingSyncIds->empty());

    bool signedOutDone = false;
    cloud_->setPendingSync(QStringLiteral("K1"), true);
    cloud_->retryPendingPushes({first}, std::nullopt, nullptr, [&] { signedOutDone = true; });
    EXPECT_TRUE(signedOutDone);
    EXPECT_EQ(cloud_->pendingSyncIds.get(), std::set<QString>{QStringLiteral("K1")});
}

TEST_F(KivoCloudSyncTest, PresenceStreakAndUnregistering) {
    ownedKivo();
    addUser(QStringLiteral("U1"));
    const QString me = cloud_->deviceId();
    awaitValue<bool>(
        [&](auto done) { cloud_->reportPresence(QStringLiteral("K1"), me, DeviceStatusValue::inside, [done] { done(true); }); });
    EXPECT_EQ(stored(deviceRef(me)).value("status"),
              (QVariantMap{{"value", "inside"}, {"trigger", "heartbeat"}, {"lastSeen", kNow}}));
    awaitValue<bool>([&](auto done) {
        cloud_->reportPresence(QStringLiteral("K1"), QStringLiteral("gone"), DeviceStatusValue::bluetoothDisabled,
                               [done] { done(true); });
    });
    EXPECT_TRUE(logged("Kivo K1 presence report (bluetoothDisabled) failed: "));

    cloud_->resetStreak(QStringLiteral("K1"), std::nullopt);
    settle();
    EXPECT_FALSE(stored(kivoRef()).contains("status"));
    loop_.advance(3600);
    cloud_->resetStreak(QStringLiteral("K1"), QStringLiteral("U1"));
    ASSERT_TRUE(pumpUntil(loop_, [&] { return logged("Kivo K1 streak reset in cloud"); }));
    EXPECT_EQ(stored(kivoRef()).value("status"), QVariantMap({{"streakStartDate", kNow + 3600}}));

    cloud_->setMembersOnMain(QStringLiteral("K1"), {testing::memberRow(me)});
    cloud_->setMembersOnMain(QStringLiteral("K2"), {testing::memberRow(me)});
    loop_.runUntilIdle();
    cloud_->unregister(QStringLiteral("K1"), std::nullopt);
    settle();
    EXPECT_TRUE(store().document(deviceRef(me)).has_value());
    EXPECT_TRUE(cloud_->membersByKivo->count(QStringLiteral("K1"))) << "signed out: nothing at all";

    cloud_->unregister(QStringLiteral("K1"), QStringLiteral("U1"));
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !cloud_->membersByKivo->count(QStringLiteral("K1")); }));
    EXPECT_TRUE(logged("Kivo K1 device unregistered"));
    EXPECT_FALSE(store().document(deviceRef(me)).has_value());
    EXPECT_EQ(stored(kivoRef()).value("ownerUserIds"), QVariantList{"U1"}) << "the sole owner stays";
    EXPECT_EQ(stored(kivoRef()).value("memberUserIds"), QVariantList{});

    cloud_->unregister(QStringLiteral("K2"), QStringLiteral("U1"));
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !cloud_->membersByKivo->count(QStringLiteral("K2")); }));
    EXPECT_TRUE(logged("Kivo K2 unregister failed: Device not found")) << "the rows go all the same";
}

TEST_F(KivoCloudSyncTest, OneListenerPerSyncedKivoWhileSignedIn) {
    const auto synced = [](const char* id) {
        Kivo kivo = makeKivo(QString::fromLatin1(id));
        kivo.cloudDocId = kivo.id;
        return kivo;
    };
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}});
    engine_.kivos.set({synced("K1"), synced("K2"), makeKivo(QStringLiteral("K3"))});
    cloud_->startCloudListeners(engine_);
    EXPECT_EQ(cloud_->listenedKivoIds(), (std::set<QString>{QStringLiteral("K1"), QStringLiteral("K2")}));

    // A focus session written by another device reaches the engine; a deleted document brings none.
    const KivoFocusSession session = testing::session("S1", kNow, kNow + 1500);
    // Whether the latest session handed over for K1 becomes `expected`.
    const auto arrived = [&](std::optional<KivoFocusSession> expected) {
        return pumpUntil(loop_, [&] {
            const auto latest = std::find_if(engine_.applied.rbegin(), engine_.applied.rend(),
                                             [](const auto& entry) { return entry.first == QStringLiteral("K1"); });
            return latest != engine_.applied.rend() && latest->second == expected;
        });
    };
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"focusSession", cloudFields(session)}});
    EXPECT_TRUE(arrived(session));
    remove(kivoRef());
    EXPECT_TRUE(arrived(std::nullopt));

    // Signing out removes every listener, signing in brings them back.
    account_.signOut();
    loop_.runUntilIdle();
    EXPECT_TRUE(cloud_->listenedKivoIds().empty());
    account_.signIn();
    loop_.runUntilIdle();
    EXPECT_EQ(cloud_->listenedKivoIds().size(), 2u);

    // A Kivo that stops being synced, or goes, loses its listener with the next change of the list.
    engine_.kivos.set({makeKivo(QStringLiteral("K1")), synced("K3")});
    loop_.runUntilIdle();
    EXPECT_EQ(cloud_->listenedKivoIds(), std::set<QString>{QStringLiteral("K3")});
    cloud_->startCloudListeners(engine_);
    EXPECT_EQ(cloud_->listenedKivoIds(), std::set<QString>{QStringLiteral("K3")}) << "started once";
}

TEST_F(KivoCloudSyncTest, AFailedListenerListensAgainAfterAWaitThatDoubles) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}});
    Kivo synced = makeKivo(QStringLiteral("K1"));
    synced.cloudDocId = synced.id;
    engine_.kivos.set({synced});
    database_->failListenersOf(kivoRef());
    cloud_->startCloudListeners(engine_);
    loop_.runUntilIdle();
    EXPECT_TRUE(cloud_->listenedKivoIds().empty());
    const int first = database_->listens();
    loop_.advance(2);
    EXPECT_EQ(database_->listens(), first + 1) << "again after two seconds";
    loop_.advance(3);
    EXPECT_EQ(database_->listens(), first + 1) << "then after four";
    database_->failListenersOf(DocumentRef());
    loop_.advance(1);
    EXPECT_EQ(database_->listens(), first + 2);
    EXPECT_EQ(cloud_->listenedKivoIds(), std::set<QString>{QStringLiteral("K1")});

    const KivoFocusSession session = testing::session("S1", kNow, kNow + 1500);
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"focusSession", cloudFields(session)}});
    EXPECT_TRUE(pumpUntil(loop_, [&] {
        return !engine_.applied.empty() && engine_.applied.back() == std::pair{QStringLiteral("K1"), std::optional(session)};
    })) << "a session written elsewhere is heard again";
}

}  // namespace
}  // namespace plumloft
