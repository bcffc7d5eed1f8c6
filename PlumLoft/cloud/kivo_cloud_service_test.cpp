#include "PlumLoft/cloud/kivo_cloud_service.h"

#include <gtest/gtest.h>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/testing/kivo_cloud_service_fixture.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::kNow;
using testing::makeKivo;
using testing::pumpUntil;
using Claim = KivoClaimState::Case;

class KivoCloudServiceTest : public testing::KivoCloudServiceFixture {
protected:
    void seedClaimed(const QVariantList& owners, const QVariantList& members, const QVariantMap& settings = {},
                     qint64 version = 4) {
        seed(kivoRef(), {{"id", "K1"},
                         {"displayName", "Shared desk"},
                         {"ownerUserIds", owners},
                         {"memberUserIds", members},
                         {"settings", settings},
                         {"settingsVersion", version}});
    }
    std::optional<KivoClaimState> claimState(const char* id) const {
        const auto found = cloud_->claimStates->find(QString::fromLatin1(id));
        return found == cloud_->claimStates->end() ? std::nullopt : std::optional(found->second);
    }
    void lookUp(const char* id, std::optional<QString> user) {
        cloud_->lookupClaimState(QString::fromLatin1(id), user);
        pumpUntil(loop_, [&] { return claimState(id).has_value(); });
    }
};

TEST_F(KivoCloudServiceTest, TheDeviceIdIsMadeOnceAndKept) {
    const QString first = KivoCloudService::macDeviceId();
    EXPECT_EQ(first.size(), 36);
    EXPECT_TRUE(uuidFromString(first).has_value());
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(sharedDefaults().stringForKey(QStringLiteral("macDeviceId")), first);
    EXPECT_EQ(KivoCloudService::macDeviceId(), first);
    EXPECT_EQ(cloud_->deviceId(), first);
    EXPECT_EQ(home_.readLog().count("Generated macDeviceId"), 1);

    for (const QVariant& stored : {QVariant(QString()), QVariant(42)}) {
        sharedDefaults().setObject(QStringLiteral("macDeviceId"), stored);
        const QString made = KivoCloudService::macDeviceId();
        EXPECT_NE(made, first);
        EXPECT_TRUE(uuidFromString(made).has_value());
    }
    EXPECT_EQ(home_.readLog().count("Generated macDeviceId"), 3);
}

TEST_F(KivoCloudServiceTest, ClaimStatesOfKivosSeenWhilePairing) {
    lookUp("K1", QStringLiteral("U1"));
    EXPECT_EQ(claimState("K1"), KivoClaimState::of(Claim::unclaimed));
    EXPECT_TRUE(logged("Claim lookup K1: unclaimed"));

    seed(KivoDatabaseService::kivoDocument(QStringLiteral("K2")),
         {{"ownerUserIds", QVariantList{"U2"}}, {"memberUserIds", QVariantList{"U2", "U1"}}});
    seed(KivoDatabaseService::kivoDocument(QStringLiteral("K3")), {{"ownerUserIds", QVariantList{"U2"}}});
    lookUp("K2", QStringLiteral("U1"));
    lookUp("K3", QStringLiteral("U1"));
    ASSERT_TRUE(claimState("K2").has_value());
    EXPECT_EQ(claimState("K2")->state, Claim::claimedByMe) << "a member counts as one's own";
    EXPECT_EQ(claimState("K2")->record->ownerUserIds, std::vector<QString>{QStringLiteral("U2")});
    EXPECT_EQ(claimState("K3")->state, Claim::claimedByOther);
    EXPECT_TRUE(logged("Claim lookup K2: claimedByMe"));

    // A settled state is not looked up again; a second look-up while one runs is not started.
    const int reads = database_->reads();
    cloud_->lookupClaimState(QStringLiteral("K3"), std::nullopt);
    cloud_->resetClaimStates();
    cloud_->lookupClaimState(QStringLiteral("K3"), std::nullopt);
    cloud_->lookupClaimState(QStringLiteral("K3"), std::nullopt);
    pumpUntil(loop_, [&] { return claimState("K3").has_value(); });
    EXPECT_EQ(database_->reads(), reads + 1);
    EXPECT_EQ(claimState("K3")->state, Claim::claimedByOther) << "signed out, a claimed Kivo is someone else's";
}

TEST_F(KivoCloudServiceTest, AFailedLookUpMayBeRepeated) {
    cloud_ = makeService(makeUnconfiguredDocumentDatabase());
    lookUp("K1", QStringLiteral("U1"));
    EXPECT_EQ(claimState("K1"), KivoClaimState::of(Claim::unknown));
    EXPECT_TRUE(logged("Claim lookup K1 failed: "));
    cloud_->lookupClaimState(QStringLiteral("K1"), QStringLiteral("U1"));
    settle();
    EXPECT_EQ(home_.readLog().count("Claim lookup K1 failed"), 2);
}

TEST_F(KivoCloudServiceTest, WithoutAnAccountAKivoStaysLocal) {
    account_.signOut();
    const Kivo kivo = makeKivo();
    EXPECT_EQ(registered(kivo), kivo);
    EXPECT_TRUE(logged("Kivo K1 staying local: no account"));
    EXPECT_FALSE(everBusy(QStringLiteral("K1")));
    EXPECT_EQ(pushed(kivo), std::nullopt);
    EXPECT_TRUE(refreshed({kivo}).empty());
}

TEST_F(KivoCloudServiceTest, ANewKivoIsClaimed) {
    addUser(QStringLiteral("U1"));
    Kivo kivo = makeKivo();
    kivo.lockPasscode = QStringLiteral("0420");
    const Kivo result = registered(kivo);
    EXPECT_EQ(result.cloudDocId, QStringLiteral("K1"));
    EXPECT_EQ(result.isCloudOwner, true);
    EXPECT_EQ(result.cloudSettingsVersion, 1);
    EXPECT_EQ(result.streakStartDate, kNow);
    EXPECT_TRUE(hasSameCloudSettings(result, kivo));
    EXPECT_EQ(stored(deviceRef(cloud_->deviceId())).value("deviceName"), "studio");
    EXPECT_TRUE(logged("Kivo K1 registered in cloud (claimed=true)"));
    EXPECT_FALSE(logged("0420")) << "no record reaches the log";
    ASSERT_EQ(events(), std::vector<QString>{QStringLiteral("kivoCloudRegistered")});
    EXPECT_EQ(profile_.events().front().properties,
              (QVariantMap{{QStringLiteral("platform"), QStringLiteral("macos")}, {QStringLiteral("claimed"), true}}));
    EXPECT_TRUE(everBusy(QStringLiteral("K1")));
    EXPECT_TRUE(cloud_->busyKivoIds->empty());
}

TEST_F(KivoCloudServiceTest, AClaimedKivoIsJoinedAndItsSettingsTaken) {
    addUser(QStringLiteral("U1"));
    seedClaimed({"U2"}, {"U2"}, {{"radius", QVariantMap{{"mode", "outside"}, {"customRangeMeters", 25.0}}}});
    const Kivo result = registered(makeKivo());
    EXPECT_EQ(result.isCloudOwner, false);
    EXPECT_EQ(result.name, QStringLiteral("Shared desk"));
    EXPECT_EQ(result.modeRaw, QStringLiteral("outside"));
    EXPECT_EQ(result.radiusMeters, 25.0);
    EXPECT_EQ(result.cloudSettingsVersion, 4);
    EXPECT_TRUE(logged("Kivo K1 registered in cloud (claimed=false)"));
    EXPECT_EQ(profile_.events().front().properties->value(QStringLiteral("claimed")), false);
    EXPECT_EQ(stored(kivoRef()).value("memberUserIds"), (QVariantList{"U2", "U1"}));
}

TEST_F(KivoCloudServiceTest, AClaimThatLostTheRaceJoins) {
    addUser(QStringLiteral("U1"));
    // Between the look-up and the claim, another computer claims the Kivo.
    database_->beforeNextTransaction([&] { seedClaimed({"U2"}, {"U2"}); });
    const Kivo result = registered(makeKivo());
    EXPECT_EQ(result.cloudDocId, QStringLiteral("K1"));
    EXPECT_EQ(result.isCloudOwner, false);
    EXPECT_TRUE(logged("Kivo K1 claim raced; joined as member"));
    EXPECT_FALSE(logged("registered in cloud"));
    EXPECT_TRUE(events().empty()) << "a raced join sends no event";
    EXPECT_TRUE(cloud_->busyKivoIds->empty());
}

TEST_F(KivoCloudServiceTest, FailedRegistrationsLeaveTheKivoLocal) {
    addUser(QStringLiteral("U1"));
    const Kivo kivo = makeKivo();
    // Another computer claims the Kivo first, and the join that follows cannot read the user.
    database_->beforeNextTransaction([&] {
        seedClaimed({"U2"}, {"U2"});
        database_->failReadsOf(userRef(QStringLiteral("U1")));
    });
    EXPECT_EQ(registered(kivo), kivo);
    EXPECT_TRUE(logged("Kivo K1 member-join fallback failed: "));
    EXPECT_TRUE(logged("Kivo K1 cloud registration failed: Kivo already claimed"));
    EXPECT_TRUE(cloud_->busyKivoIds->empty());

    cloud_ = makeService(makeUnconfiguredDocumentDatabase());
    EXPECT_EQ(registered(kivo), kivo);
    EXPECT_TRUE(logged("Kivo K1 cloud registration failed: "));
    EXPECT_TRUE(cloud_->busyKivoIds->empty());
}

TEST_F(KivoCloudServiceTest, RefreshGivesAnOutcomePerSyncedKivoAndBuildsMemberRows) {
    const QString me = cloud_->deviceId();
    addUser(QStringLiteral("U1"), "Ann", "Lee");
    addUser(QStringLiteral("U2"), "Bo", "");
    seedClaimed({"U1"}, {"U1", "U2", "U3"});
    seed(deviceRef(me), {{"userId", "U1"}, {"platform", "macos"}, {"deviceName", "studio"}});
    seed(deviceRef(QStringLiteral("A-phone")), {{"userId", "U2"}, {"platform", "ios"}, {"deviceName", "Bo's phone"}});
    seed(deviceRef(QStringLiteral("B-laptop")), {{"userId", "U3"}, {"platform", "macos"}, {"deviceName", "Cy's"}});
    seed(deviceRef(QStringLiteral("C-ipad")), {{"userId", "U1"}, {"platform", "ios"}, {"deviceName", "Ann's tablet"}});
    // K2: this device was removed; K3: the Kivo's document is gone; K4: not synced.
    seed(KivoDatabaseService::kivoDocument(QStringLiteral("K2")), {{"ownerUserIds", QVariantList{"U1"}}});
    seed(KivoDatabaseService::deviceDocument(QStringLiteral("K3"), me), {{"userId", "U1"}});
    cloud_->setMembersOnMain(QStringLiteral("K3"), {testing::memberRow(QStringLiteral("old"))});

    std::vector<Kivo> kivos;
    for (const char* id : {"K1", "K2", "K3", "K4"}) {
        Kivo kivo = makeKivo(QString::fromLatin1(id));
        if (kivo.id != QStringLiteral("K4")) {
            kivo.cloudDocId = kivo.id;
        }
        kivos.push_back(kivo);
    }
    const int reads = database_->reads();
    const auto outcomes = refreshed(kivos);
    EXPECT_EQ(outcomes.size(), 2u);
    ASSERT_TRUE(outcomes.count(QStringLiteral("K1")));
    EXPECT_EQ(outcomes.at(QStringLiteral("K1")).kind, KivoCloudService::RefreshOutcome::Kind::record);
    EXPECT_TRUE(outcomes.at(QStringLiteral("K1")).isOwner);
    EXPECT_EQ(outcomes.at(QStringLiteral("K1")).record->displayName, QStringLiteral("Shared desk"));
    EXPECT_EQ(outcomes.at(QStringLiteral("K2")).kind, KivoCloudService::RefreshOutcome::Kind::notMember);
    EXPECT_TRUE(logged("Kivo K2: this device is no longer a cloud member"));
    EXPECT_TRUE(logged("Kivo K3 refresh failed: Kivo not found"));
    EXPECT_GT(database_->reads(), reads);

    const auto& rows = cloud_->membersByKivo.get();
    EXPECT_EQ(rows.at(QStringLiteral("K2")), std::vector<KivoMemberDisplay>{}) << "present and empty";
    EXPECT_EQ(rows.at(QStringLiteral("K3")).size(), 1u) << "a failed fetch leaves the rows";
    EXPECT_FALSE(rows.count(QStringLiteral("K4")));
    std::map<QString, KivoMemberDisplay> k1;
    for (const KivoMemberDisplay& row : rows.at(QStringLiteral("K1"))) {
        k1.emplace(row.id, row);
    }
    const std::map<QString, KivoMemberDisplay> expected{
        {QStringLiteral("A-phone"),
         {QStringLiteral("A-phone"), QStringLiteral("U2"), QStringLiteral("Bo "), QStringLiteral("Bo's phone"),
          QStringLiteral("ios"), false, false}},
        {QStringLiteral("B-laptop"),
         {QStringLiteral("B-laptop"), QStringLiteral("U3"), QStringLiteral("Member"), QStringLiteral("Cy's"),
          QStringLiteral("macos"), false, false}},
        {QStringLiteral("C-ipad"),
         {QStringLiteral("C-ipad"), QStringLiteral("U1"), QStringLiteral("Ann Lee"), QStringLiteral("Ann's tablet"),
          QStringLiteral("ios"), true, false}},
        {me,
         {me, QStringLiteral("U1"), QStringLiteral("Ann Lee"), QStringLiteral("studio"), QStringLiteral("macos"), true, true}},
    };
    EXPECT_EQ(k1, expected);
    EXPECT_EQ(rows.at(QStringLiteral("K1")).size(), 4u);

    const int before = database_->reads();
    EXPECT_TRUE(refreshed({makeKivo(QStringLiteral("K4"))}).empty());
    EXPECT_EQ(database_->reads(), before) << "nothing synced, nothing fetched";
}

}  // namespace
}  // namespace plumloft
