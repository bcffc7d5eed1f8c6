#include "PlumLoft/kivo-kit-ui/kivo_member_status_store.h"

#include <gtest/gtest.h>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fixture.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using Device = KivoMemberStatusStore::Device;
using Snapshot = KivoMemberStatusStore::Snapshot;
using testing::makeKivo;

KivoMemberDisplay memberOf(const QString& userId, const QString& deviceId) {
    KivoMemberDisplay member;
    member.id = deviceId;
    member.userId = userId;
    return member;
}

// A store whose reads wait until the test answers them.
class MemberStatusStoreTest : public ::testing::Test {
protected:
    MemberStatusStoreTest() {
        sharedDefaults().setBool(QStringLiteral("loggingActive"), true);
        KivoMemberStatusStore::Environment environment;
        environment.userId = [this] { return userId_; };
        environment.membersByKivo = [this] { return members_; };
        environment.macDeviceId = [] { return QStringLiteral("MAC"); };
        environment.fetch = [this](const QString& kivoId, const QString&, KivoMemberStatusStore::FetchCompletion done) {
            pending_.emplace_back(kivoId, std::move(done));
        };
        store_ = std::make_unique<KivoMemberStatusStore>(std::move(environment));
    }

    Kivo sharedKivo(const QString& id = QStringLiteral("K1")) {
        Kivo kivo = makeKivo(id);
        kivo.cloudDocId = id;
        members_[id] = {memberOf(QStringLiteral("U1"), QStringLiteral("MAC")),
                        memberOf(QStringLiteral("U2"), QStringLiteral("D2"))};
        return kivo;
    }
    // Answers the oldest read still waiting.
    void answer(CloudResult<Snapshot> result) {
        ASSERT_FALSE(pending_.empty());
        auto [kivoId, done] = std::move(pending_.front());
        pending_.erase(pending_.begin());
        done(std::move(result));
    }
    std::vector<QString> pendingIds() const {
        std::vector<QString> ids;
        for (const auto& [id, done] : pending_) {
            ids.push_back(id);
        }
        return ids;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    std::optional<QString> userId_ = QStringLiteral("U1");
    std::map<QString, std::vector<KivoMemberDisplay>> members_;
    std::vector<std::pair<QString, KivoMemberStatusStore::FetchCompletion>> pending_;
    std::unique_ptr<KivoMemberStatusStore> store_;
};

const Snapshot kTwoPeople{{QStringLiteral("U1"), QStringLiteral("U2")},
                          {{QStringLiteral("D2"), QStringLiteral("U2"), DeviceStatusValue::inside}}};

TEST_F(MemberStatusStoreTest, AutomaticRefreshesReadASharedKivoAtMostOnceAMinuteEvenAfterAFailure) {
    const Kivo kivo = sharedKivo();
    store_->refreshIfNeeded({kivo});
    EXPECT_EQ(pendingIds(), std::vector<QString>{QStringLiteral("K1")});
    store_->refreshIfNeeded({kivo});
    EXPECT_EQ(pending_.size(), 1u) << "a read already runs";

    answer(CloudError{QStringLiteral("net"), 7, QStringLiteral("offline")});
    EXPECT_FALSE(store_->isFetchingForTesting(QStringLiteral("K1")));
    EXPECT_TRUE(store_->snapshots->empty());
    EXPECT_TRUE(home_.readLog().contains("Kivo K1 member status fetch failed: offline"));

    loop_.advance(30);
    store_->refreshIfNeeded({kivo});
    EXPECT_TRUE(pending_.empty()) << "30 s after the failed start";
    loop_.advance(31);
    store_->refreshIfNeeded({kivo});
    EXPECT_EQ(pending_.size(), 1u) << "61 s after the failed start";
    answer(kTwoPeople);
    EXPECT_EQ(store_->snapshots->at(QStringLiteral("K1")), kTwoPeople);
}

TEST_F(MemberStatusStoreTest, WhichKivosTheAutomaticRefreshReads) {
    Kivo shared = sharedKivo(QStringLiteral("K1"));
    Kivo alone = sharedKivo(QStringLiteral("K2"));
    members_[QStringLiteral("K2")] = {memberOf(QStringLiteral("U1"), QStringLiteral("MAC")),
                                      memberOf(QStringLiteral("U1"), QStringLiteral("PHONE"))};
    Kivo unsynced = sharedKivo(QStringLiteral("K3"));
    unsynced.cloudDocId.reset();

    userId_.reset();
    store_->refreshIfNeeded({shared, alone, unsynced});
    EXPECT_TRUE(pending_.empty()) << "signed out";

    userId_ = QStringLiteral("U1");
    store_->refreshIfNeeded({shared, alone, unsynced});
    EXPECT_EQ(pendingIds(), std::vector<QString>{QStringLiteral("K1")}) << "one person with two devices is not shared";

    // A forced refresh reads an unshared Kivo; afterwards its snapshot of two people makes it shared even while the
    // member rows still show one.
    store_->refresh(alone);
    EXPECT_EQ(pendingIds(), (std::vector<QString>{QStringLiteral("K1"), QStringLiteral("K2")}));
    answer(kTwoPeople);
    answer(kTwoPeople);
    loop_.advance(61);
    store_->refreshIfNeeded({alone});
    EXPECT_EQ(pendingIds(), std::vector<QString>{QStringLiteral("K2")});
}

TEST_F(MemberStatusStoreTest, AForcedRefreshWaitsForItsReadAndSkipsWhileAnotherRuns) {
    const Kivo kivo = sharedKivo();
    store_->refreshIfNeeded({kivo});
    int done = 0;
    store_->refresh(kivo, [&] { ++done; });
    EXPECT_EQ(done, 1) << "completes at once: the automatic read runs";
    EXPECT_EQ(pending_.size(), 1u);
    answer(kTwoPeople);

    store_->refresh(kivo, [&] { ++done; });
    EXPECT_EQ(done, 1) << "no age test: reads at once and waits";
    answer(CloudError{QStringLiteral("net"), 1, QStringLiteral("gone")});
    EXPECT_EQ(done, 2);
    EXPECT_EQ(store_->snapshots->at(QStringLiteral("K1")), kTwoPeople) << "a failure keeps the earlier snapshot";

    userId_.reset();
    store_->refresh(kivo, [&] { ++done; });
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(pending_.empty());
}

TEST_F(MemberStatusStoreTest, ThisComputersDeviceIsAnsweredLive) {
    const Kivo kivo = sharedKivo();
    store_->refresh(kivo);
    answer(Snapshot{{QStringLiteral("U1"), QStringLiteral("U2")},
                    {{QStringLiteral("MAC"), QStringLiteral("U1"), DeviceStatusValue::inside},
                     {QStringLiteral("D2"), QStringLiteral("U2"), std::nullopt}}});
    const KivoPresence bluetoothOff{false, [](const QString&) { return true; }};
    const KivoPresence away{true, [](const QString&) { return false; }};
    EXPECT_EQ(store_->deviceStatus(QStringLiteral("MAC"), kivo, bluetoothOff), DeviceStatusValue::bluetoothDisabled);
    EXPECT_EQ(store_->deviceStatus(QStringLiteral("MAC"), kivo, away), DeviceStatusValue::outside);
    EXPECT_EQ(store_->deviceStatus(QStringLiteral("D2"), kivo, away), std::nullopt) << "no status reported";
    EXPECT_EQ(store_->deviceStatus(QStringLiteral("D9"), kivo, away), std::nullopt) << "unknown device";
    EXPECT_EQ(store_->deviceStatus(QStringLiteral("D2"), makeKivo(QStringLiteral("K9")), away), std::nullopt) << "no snapshot";
}

TEST_F(MemberStatusStoreTest, PresenceCountCountsPeopleWhereTheModeExpectsThem) {
    Kivo kivo = sharedKivo();
    store_->refresh(kivo);
    answer(Snapshot{{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                    {{QStringLiteral("A1"), QStringLiteral("A"), DeviceStatusValue::inside},
                     {QStringLiteral("A2"), QStringLiteral("A"), DeviceStatusValue::inside},
                     {QStringLiteral("B1"), QStringLiteral("B"), DeviceStatusValue::outside},
                     {QStringLiteral("C1"), QStringLiteral("C"), std::nullopt}}});
    const KivoPresence presence{true, [](const QString&) { return true; }};
    const Date now = loop_.clock().now();

    struct Case {
        const char* name;
        std::function<void(Kivo&)> edit;
        std::optional<QString> text;
    };
    const std::vector<Case> cases = {
        {"inside mode", [](Kivo&) {}, QStringLiteral("1 / 3")},
        {"public", [](Kivo& k) { k.publicMode = true; }, QStringLiteral("1")},
        {"outside mode", [](Kivo& k) { k.modeRaw = QStringLiteral("outside"); }, QStringLiteral("1 / 3")},
        {"disabled", [](Kivo& k) { k.isDisabled = true; }, std::nullopt},
        {"on a break", [&](Kivo& k) { k.disabledUntil = wholeSeconds(now) + 600; }, std::nullopt},
    };
    for (const Case& c : cases) {
        Kivo edited = kivo;
        c.edit(edited);
        EXPECT_EQ(store_->presenceCountText(edited, presence, now), c.text) << c.name;
    }
    EXPECT_EQ(store_->presenceCountText(makeKivo(QStringLiteral("K9")), presence, now), std::nullopt) << "no snapshot";

    store_->refresh(kivo);
    answer(Snapshot{{QStringLiteral("A")}, {{QStringLiteral("A1"), QStringLiteral("A"), DeviceStatusValue::inside}}});
    EXPECT_EQ(store_->presenceCountText(kivo, presence, now), std::nullopt) << "one person";
}

// The read of the member statuses over the embedded document store.
class MemberStatusFetchTest : public testing::KivoDatabaseFixture {
protected:
    MemberStatusFetchTest() : KivoDatabaseFixture(testing::makeEmbeddedHarness) {}
    CloudResult<Snapshot> fetch() {
        return await<Snapshot>(
            [&](auto done) { fetchMemberStatuses(service_, QStringLiteral("K1"), QStringLiteral("D1"), done); });
    }
};

TEST_F(MemberStatusFetchTest, ReadsPeopleOnceAndDevicesInOrderWithTheirStatus) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1", "U2"}}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}});
    seed(deviceRef(QStringLiteral("D2")), {{"userId", "U2"}});
    seed(deviceRef(QStringLiteral("D3")), {{"userId", "U1"}});
    ASSERT_TRUE(await<std::monostate>([&](auto done) {
                    service_.updatePresence(QStringLiteral("K1"), QStringLiteral("D2"), DeviceStatusValue::outside, done);
                }).ok());

    const auto snapshot = fetch();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().description.toStdString();
    EXPECT_EQ(snapshot->userIds, (std::set<QString>{QStringLiteral("U1"), QStringLiteral("U2")}));
    EXPECT_EQ(snapshot->devices, (std::vector<Device>{{QStringLiteral("D1"), QStringLiteral("U1"), std::nullopt},
                                                      {QStringLiteral("D2"), QStringLiteral("U2"), DeviceStatusValue::outside},
                                                      {QStringLiteral("D3"), QStringLiteral("U1"), std::nullopt}}));

    remove(deviceRef(QStringLiteral("D1")));
    EXPECT_FALSE(fetch().ok()) << "this computer was removed from the Kivo elsewhere";
}

}  // namespace
}  // namespace plumloft
