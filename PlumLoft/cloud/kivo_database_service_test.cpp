#include "PlumLoft/cloud/kivo_database_service.h"

#include <gtest/gtest.h>

#include <atomic>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fixture.h"

namespace plumloft {
namespace {

using Case = KivoDatabaseErrorCase;
using testing::kNow;

class KivoDatabaseServiceTest : public testing::KivoDatabaseFixture {
protected:
    KivoDatabaseServiceTest() : KivoDatabaseFixture(testing::makeEmbeddedHarness) {}

    CloudResult<KivoDatabaseResult> claim(const QString& user, const QString& device,
                                          const QString& name = QStringLiteral("Desk"),
                                          const QVariantMap& settings = testing::kSomeSettings()) {
        return await<KivoDatabaseResult>([&](auto done) {
            service_.claimOrRegister(user, device, QStringLiteral("K1"), QStringLiteral("K1"), QStringLiteral("macos"),
                                     QStringLiteral("studio"), name, settings, done);
        });
    }
    CloudResult<KivoDatabaseResult> join(const QString& user, const QString& device) {
        return await<KivoDatabaseResult>([&](auto done) {
            service_.joinAsMember(user, device, QStringLiteral("macos"), QStringLiteral("laptop"), QStringLiteral("K1"), done);
        });
    }
    CloudResult<qint64> push(const QString& device, const QVariantMap& settings) {
        return await<qint64>([&](auto done) { service_.pushSettings(device, QStringLiteral("K1"), settings, done); });
    }
    CloudStatus leave(const QString& requester, const QString& device) {
        return await<std::monostate>([&](auto done) { service_.leave(requester, QStringLiteral("K1"), device, done); });
    }
};

TEST_F(KivoDatabaseServiceTest, ClaimingANewKivoCreatesItsDocumentTheDeviceAndTheMembership) {
    addUser(QStringLiteral("U1"));
    const auto result = claim(QStringLiteral("U1"), QStringLiteral("D1"));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result->settingsVersion, 1);
    EXPECT_EQ(stored(kivoRef()), (DocumentData{
                                     {"id", "K1"},
                                     {"hardwareId", "K1"},
                                     {"displayName", "Desk"},
                                     {"ownerUserIds", QVariantList{"U1"}},
                                     {"memberUserIds", QVariantList{"U1"}},
                                     {"settings", testing::kSomeSettings()},
                                     {"settingsVersion", qint64(1)},
                                     {"status", QVariantMap{{"streakStartDate", kNow}}},
                                     {"createdAt", kNow},
                                     {"updatedAt", kNow},
                                 }));
    EXPECT_EQ(stored(deviceRef(QStringLiteral("D1"))),
              KivoDatabaseService::makeDeviceDocument(QStringLiteral("U1"), QStringLiteral("macos"), QStringLiteral("studio")));
    EXPECT_EQ(stored(userRef(QStringLiteral("U1"))).value("kivoMemberships"), QVariantList{"K1"});
    EXPECT_EQ(stored(userRef(QStringLiteral("U1"))).value("updatedAt"), kNow);
    EXPECT_EQ(result->kivo.ownerUserIds, std::vector<QString>{QStringLiteral("U1")});
    ASSERT_TRUE(result->device.has_value());
    EXPECT_EQ(result->device->deviceName, QStringLiteral("studio"));

    const auto unnamed = await<KivoDatabaseResult>([&](auto done) {
        service_.claimOrRegister(QStringLiteral("U1"), QStringLiteral("D1"), QStringLiteral("K2"), QStringLiteral("K2"),
                                 QStringLiteral("macos"), QString(), QString(), {}, done);
    });
    ASSERT_TRUE(unnamed.ok());
    EXPECT_EQ(stored(KivoDatabaseService::kivoDocument(QStringLiteral("K2"))).value("displayName"), QString());
    EXPECT_EQ(stored(KivoDatabaseService::kivoDocument(QStringLiteral("K2"))).value("settings"), QVariantMap{});
    EXPECT_EQ(stored(userRef(QStringLiteral("U1"))).value("kivoMemberships"), (QVariantList{"K1", "K2"}));
}

TEST_F(KivoDatabaseServiceTest, ClaimingAnUnownedDocumentTakesItOver) {
    struct Row {
        const char* name;
        DocumentData stored;
        QVariantMap settings;
        qint64 version;
        std::function<void(const DocumentData&)> check;
    };
    const QVariantMap storedSettings{{"radius", QVariantMap{{"mode", "outside"}}},
                                     {"sharing", QVariantMap{{"publicMode", true}}}};
    const Row rows[] = {
        {"sections replace theirs, the rest stays",
         {{"settingsVersion", qint64(7)}, {"settings", storedSettings}, {"memberUserIds", QVariantList{"U9"}}, {"createdAt", 5}},
         testing::kSomeSettings(),
         8,
         [&](const DocumentData& doc) {
             EXPECT_EQ(doc.value("settingsVersion"), qint64(8));
             EXPECT_EQ(doc.value("memberUserIds"), QVariantList{"U1"}) << "members of an unowned document are dropped";
             EXPECT_EQ(doc.value("createdAt"), 5);
             EXPECT_EQ(doc.value("settings").toMap().value("sharing"), storedSettings.value("sharing"));
             EXPECT_EQ(doc.value("settings").toMap().value("radius"), testing::kSomeSettings().value("radius"));
             EXPECT_EQ(doc.value("status"), QVariantMap({{"streakStartDate", kNow}}));
         }},
        {"no settings given, a version stored",
         {{"settingsVersion", qint64(7)}, {"status", QVariantMap{{"streakStartDate", 42}}}, {"ownerUserIds", QVariantList{}}},
         {},
         7,
         [](const DocumentData& doc) {
             EXPECT_EQ(doc.value("settingsVersion"), qint64(7));
             EXPECT_FALSE(doc.contains("settings"));
             EXPECT_EQ(doc.value("status"), QVariantMap({{"streakStartDate", 42}}));
         }},
        {"no settings given, none counted",
         {{"settings", storedSettings}, {"focusSession", QVariantMap{{"id", "S"}}}},
         {},
         1,
         [](const DocumentData& doc) {
             EXPECT_EQ(doc.value("settingsVersion"), qint64(1));
             EXPECT_EQ(doc.value("settings"), QVariantMap{});
             EXPECT_EQ(doc.value("focusSession"), QVariantMap({{"id", "S"}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetStore();
        addUser(QStringLiteral("U1"));
        DocumentData seeded = row.stored;
        seeded.insert("id", "K1");
        seeded.insert("hardwareId", "K1");
        seeded.insert("displayName", "Old name");
        seed(kivoRef(), seeded);
        const auto result = claim(QStringLiteral("U1"), QStringLiteral("D1"), QString(), row.settings);
        ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
        EXPECT_EQ(result->settingsVersion, row.version);
        const DocumentData doc = stored(kivoRef());
        EXPECT_EQ(doc.value("ownerUserIds"), QVariantList{"U1"});
        EXPECT_EQ(doc.value("displayName"), "Old name") << "an empty name leaves the stored one";
        EXPECT_EQ(doc.value("id"), "K1");
        EXPECT_EQ(doc.value("updatedAt"), kNow);
        row.check(doc);
    }
}

TEST_F(KivoDatabaseServiceTest, AClaimedKivoIsNotClaimedAgainAndNothingIsWritten) {
    addUser(QStringLiteral("U1"));
    addUser(QStringLiteral("U2"));
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U2"}}, {"memberUserIds", QVariantList{"U2"}}});
    const auto before = snapshotAll();
    const auto result = claim(QStringLiteral("U1"), QStringLiteral("D1"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(kivoDatabaseErrorCase(result.error()), Case::kivoAlreadyClaimed);
    EXPECT_EQ(result.error().description, QStringLiteral("Kivo already claimed"));
    EXPECT_EQ(snapshotAll(), before);

    const auto noUser = claim(QStringLiteral("U3"), QStringLiteral("D3"));
    EXPECT_EQ(kivoDatabaseErrorCase(noUser.error()), Case::userNotFound);
}

TEST_F(KivoDatabaseServiceTest, JoiningNeedsAClaimedKivo) {
    addUser(QStringLiteral("U1"));
    EXPECT_EQ(kivoDatabaseErrorCase(join(QStringLiteral("U1"), QStringLiteral("D1")).error()), Case::kivoNotFound);
    seed(kivoRef(), {{"ownerUserIds", QVariantList{}}});
    const auto before = snapshotAll();
    EXPECT_EQ(kivoDatabaseErrorCase(join(QStringLiteral("U1"), QStringLiteral("D1")).error()), Case::kivoNotClaimed);
    EXPECT_EQ(snapshotAll(), before);
    EXPECT_EQ(kivoDatabaseErrorCase(join(QStringLiteral("U7"), QStringLiteral("D1")).error()), Case::userNotFound);
}

TEST_F(KivoDatabaseServiceTest, JoiningWritesWhatIsMissingOnly) {
    addUser(QStringLiteral("U1"));
    addUser(QStringLiteral("U2"));
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1"}}, {"updatedAt", 1}});

    // A new device: its document, the member listing with "updatedAt", the membership.
    const auto joined = join(QStringLiteral("U2"), QStringLiteral("D2"));
    ASSERT_TRUE(joined.ok()) << joined.error().description.toStdString();
    EXPECT_EQ(joined->kivo.memberUserIds, (std::vector<QString>{QStringLiteral("U1"), QStringLiteral("U2")}));
    EXPECT_EQ(stored(kivoRef()).value("ownerUserIds"), QVariantList{"U1"});
    EXPECT_EQ(stored(kivoRef()).value("updatedAt"), kNow);
    EXPECT_EQ(stored(deviceRef(QStringLiteral("D2"))).value("deviceName"), "laptop");
    EXPECT_EQ(stored(userRef(QStringLiteral("U2"))).value("kivoMemberships"), QVariantList{"K1"});

    // The device again, still listed: nothing is written.
    const auto before = snapshotAll();
    const auto again = join(QStringLiteral("U2"), QStringLiteral("D2"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(snapshotAll(), before);

    // The device again after the user left the members: only the listing, without "updatedAt".
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1"}}, {"updatedAt", 2}});
    const auto rejoined = join(QStringLiteral("U2"), QStringLiteral("D2"));
    ASSERT_TRUE(rejoined.ok());
    EXPECT_EQ(rejoined->kivo.memberUserIds, std::vector<QString>{QStringLiteral("U1")}) << "the record read before the update";
    EXPECT_EQ(stored(kivoRef()).value("memberUserIds"), (QVariantList{"U1", "U2"}));
    EXPECT_EQ(stored(kivoRef()).value("updatedAt"), 2);
}

TEST_F(KivoDatabaseServiceTest, AJoinRewritesThisComputersDeviceLeftByAnotherAccount) {
    addUser(QStringLiteral("U1"));
    addUser(QStringLiteral("U2"));
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1"}}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}, {"platform", "macos"}, {"deviceName", "old"}});
    const auto joined = join(QStringLiteral("U2"), QStringLiteral("D1"));
    ASSERT_TRUE(joined.ok()) << joined.error().description.toStdString();
    EXPECT_EQ(joined->device->userId, QStringLiteral("U2"));
    EXPECT_EQ(stored(deviceRef(QStringLiteral("D1"))),
              KivoDatabaseService::makeDeviceDocument(QStringLiteral("U2"), QStringLiteral("macos"), QStringLiteral("laptop")));
    EXPECT_EQ(stored(kivoRef()).value("memberUserIds"), (QVariantList{"U1", "U2"}));
    EXPECT_EQ(stored(userRef(QStringLiteral("U2"))).value("kivoMemberships"), QVariantList{"K1"});
}

TEST_F(KivoDatabaseServiceTest, SyncReadsEveryDeviceAndEachUserOnce) {
    const auto gone =
        await<KivoSyncResponse>([&](auto done) { service_.fetchSync(QStringLiteral("K1"), QStringLiteral("D1"), done); });
    EXPECT_EQ(kivoDatabaseErrorCase(gone.error()), Case::notMember) << "even without the Kivo's document";

    addUser(QStringLiteral("U1"), "Ann", "Lee");
    addUser(QStringLiteral("U2"), "Bo", "");
    addUser(QStringLiteral("U3"), "Cy", "Ng");
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1", "U2", "U3"}}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}, {"platform", "macos"}});
    seed(deviceRef(QStringLiteral("D2")), {{"userId", "U2"}});
    seed(deviceRef(QStringLiteral("D3")), {{"userId", "U1"}});
    const auto sync =
        await<KivoSyncResponse>([&](auto done) { service_.fetchSync(QStringLiteral("K1"), QStringLiteral("D1"), done); });
    ASSERT_TRUE(sync.ok()) << sync.error().description.toStdString();
    EXPECT_EQ(sync->device.deviceId, QStringLiteral("D1"));
    ASSERT_TRUE(sync->devices.has_value());
    EXPECT_EQ(sync->devices->size(), 3u);
    ASSERT_TRUE(sync->users.has_value());
    std::vector<QString> names;
    for (const KivoUser& user : *sync->users) {
        names.push_back(user.firstName + QLatin1Char('|') + user.lastName);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Ann|Lee"), QStringLiteral("Bo|"), QStringLiteral("Cy|Ng")}));

    remove(kivoRef());
    const auto noKivo =
        await<KivoSyncResponse>([&](auto done) { service_.fetchSync(QStringLiteral("K1"), QStringLiteral("D1"), done); });
    EXPECT_EQ(kivoDatabaseErrorCase(noKivo.error()), Case::kivoNotFound);
}

TEST_F(KivoDatabaseServiceTest, ProfilesAreAskedTenAtATime) {
    std::vector<QString> ids;
    for (int i = 0; i < 25; ++i) {
        const QString id = QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i != 7) {
            addUser(id, "First", "Last");
        }
        ids.push_back(id);
        ids.push_back(id);
    }
    ids.push_back(QString());
    const auto users = await<std::vector<KivoUser>>([&](auto done) { service_.fetchUsers(ids, done); });
    ASSERT_TRUE(users.ok()) << users.error().description.toStdString();
    EXPECT_EQ(users->size(), 24u) << "each id once, the one without a document missing";
    EXPECT_EQ(database_->queries(), 3);

    const auto none = await<std::vector<KivoUser>>([&](auto done) { service_.fetchUsers({QString(), QString()}, done); });
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(database_->queries(), 3) << "nothing to ask, no query";

    seed(userRef(QStringLiteral("U99")), {{"id", "U99"}, {"profilePictureURL", "https://pictures.example/u99.png"}});
    const auto pictured = await<std::vector<KivoUser>>([&](auto done) { service_.fetchUsers({QStringLiteral("U99")}, done); });
    ASSERT_EQ(pictured->size(), 1u);
    EXPECT_EQ(pictured->front(),
              (KivoUser{QStringLiteral("U99"), QString(), QString(), QStringLiteral("https://pictures.example/u99.png")}));
}

TEST_F(KivoDatabaseServiceTest, OnlyAnOwnersDeviceMayPush) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"settingsVersion", qint64(3)}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}});
    seed(deviceRef(QStringLiteral("D2")), {{"userId", "U2"}});
    const auto before = snapshotAll();
    EXPECT_EQ(kivoDatabaseErrorCase(push(QStringLiteral("D2"), testing::kSomeSettings()).error()), Case::notOwner);
    EXPECT_EQ(kivoDatabaseErrorCase(push(QStringLiteral("D9"), testing::kSomeSettings()).error()), Case::deviceNotFound);
    EXPECT_EQ(snapshotAll(), before);
    const auto noKivo = await<qint64>(
        [&](auto done) { service_.pushSettings(QStringLiteral("D9"), QStringLiteral("K9"), testing::kSomeSettings(), done); });
    EXPECT_EQ(kivoDatabaseErrorCase(noKivo.error()), Case::kivoNotFound) << "the Kivo is checked first";
    EXPECT_EQ(push(QStringLiteral("D1"), testing::kSomeSettings()).value(), 4);
}

TEST_F(KivoDatabaseServiceTest, APushMergesSectionsKeyByKey) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}},
                     {"settings", QVariantMap{{"control", QVariantMap{{"isDisabled", true}, {"lockEmergencyUnlockIndex", 2}}},
                                              {"focus", QVariantMap{{"lengths", QVariantList{25, 50}}}},
                                              {"sharing", QVariantMap{{"publicMode", true}}},
                                              {"legacy", "text"}}}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}});
    const auto version =
        push(QStringLiteral("D1"),
             {{"control", QVariantMap{{"isDisabled", false}}}, {"focus", "off"}, {"legacy", QVariantMap{{"a", 1}}}});
    ASSERT_TRUE(version.ok()) << version.error().description.toStdString();
    EXPECT_EQ(version.value(), 1) << "counted from a missing version";
    EXPECT_EQ(stored(kivoRef()).value("settings"),
              (QVariantMap{{"control", QVariantMap{{"isDisabled", false}, {"lockEmergencyUnlockIndex", 2}}},
                           {"focus", "off"},
                           {"sharing", QVariantMap{{"publicMode", true}}},
                           {"legacy", QVariantMap{{"a", 1}}}}));
    EXPECT_EQ(stored(kivoRef()).value("settingsVersion"), qint64(1));
    EXPECT_EQ(stored(kivoRef()).value("updatedAt"), kNow);
    EXPECT_FALSE(stored(deviceRef(QStringLiteral("D1"))).contains("updatedAt")) << "the device document is not written";
}

TEST_F(KivoDatabaseServiceTest, LeavingRemovesTheDeviceAndWithTheLastOneTheUser) {
    struct Row {
        const char* name;
        QVariantList owners;
        std::vector<std::pair<const char*, const char*>> devices;  // device id, user id
        QVariantList ownersAfter;
        QVariantList membersAfter;
        bool membershipRemoved;
    };
    const Row rows[] = {
        {"another device of the user stays", {"U1"}, {{"D1", "U1"}, {"D3", "U1"}}, {"U1"}, {"U1", "U2"}, false},
        {"the last device of one of two owners", {"U1", "U2"}, {{"D1", "U1"}}, {"U2"}, {"U2"}, true},
        {"the last device of the sole owner", {"U1"}, {{"D1", "U1"}}, {"U1"}, {"U2"}, true},
        {"a device without a user", {"U1"}, {{"D1", nullptr}}, {"U1"}, {"U1", "U2"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetStore();
        addUser(QStringLiteral("U1"));
        store().setDocument(userRef(QStringLiteral("U1")), {{"id", "U1"}, {"kivoMemberships", QVariantList{"K1", "K7"}}});
        seed(kivoRef(), {{"ownerUserIds", row.owners}, {"memberUserIds", QVariantList{"U1", "U2"}}});
        for (const auto& [device, user] : row.devices) {
            seed(deviceRef(QString::fromLatin1(device)),
                 user ? DocumentData{{"userId", user}} : DocumentData{{"platform", "ios"}});
        }
        ASSERT_TRUE(leave(QStringLiteral("D1"), QStringLiteral("D1")).ok());
        EXPECT_FALSE(store().document(deviceRef(QStringLiteral("D1"))).has_value());
        EXPECT_EQ(stored(kivoRef()).value("ownerUserIds"), row.ownersAfter);
        EXPECT_EQ(stored(kivoRef()).value("memberUserIds"), row.membersAfter);
        EXPECT_EQ(stored(userRef(QStringLiteral("U1"))).value("kivoMemberships"),
                  row.membershipRemoved ? QVariantList{"K7"} : (QVariantList{"K1", "K7"}));
        if (row.membershipRemoved) {
            EXPECT_EQ(stored(kivoRef()).value("updatedAt"), kNow);
            EXPECT_EQ(stored(userRef(QStringLiteral("U1"))).value("updatedAt"), kNow);
        }
    }
}

TEST_F(KivoDatabaseServiceTest, OnlyAnOwnersDeviceRemovesOthers) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"memberUserIds", QVariantList{"U1", "U2", "U3"}}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}});
    seed(deviceRef(QStringLiteral("D2")), {{"userId", "U2"}});
    seed(deviceRef(QStringLiteral("D3")), {{"userId", "U3"}});
    addUser(QStringLiteral("U3"));
    EXPECT_EQ(kivoDatabaseErrorCase(leave(QStringLiteral("D2"), QStringLiteral("D3")).error()), Case::notOwner);
    EXPECT_EQ(kivoDatabaseErrorCase(leave(QStringLiteral("D9"), QStringLiteral("D3")).error()), Case::deviceNotFound);
    EXPECT_TRUE(store().document(deviceRef(QStringLiteral("D3"))).has_value());
    EXPECT_TRUE(leave(QStringLiteral("D1"), QStringLiteral("D3")).ok());
    EXPECT_FALSE(store().document(deviceRef(QStringLiteral("D3"))).has_value());
    EXPECT_EQ(stored(kivoRef()).value("memberUserIds"), (QVariantList{"U1", "U2"}));
    EXPECT_EQ(kivoDatabaseErrorCase(leave(QStringLiteral("D1"), QStringLiteral("D3")).error()), Case::deviceNotFound)
        << "already gone: nothing is written";
    EXPECT_TRUE(logged("Removing device doc (kivo=K1, deviceId=D3, requestedBy=D1)"));
}

TEST_F(KivoDatabaseServiceTest, FocusSessionsStartUnlessOneRunsAndStopOnlyWhileRunning) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}});
    const KivoFocusSession mine = testing::session("S1", kNow, kNow + 1500);
    const auto started =
        await<KivoFocusSession>([&](auto done) { service_.startFocusSession(QStringLiteral("K1"), mine, done); });
    EXPECT_EQ(started.value(), mine);
    EXPECT_EQ(stored(kivoRef()).value("focusSession"), cloudFields(mine));

    const KivoFocusSession theirs = testing::session("S2", kNow, kNow + 3000);
    const auto kept = await<KivoFocusSession>([&](auto done) { service_.startFocusSession(QStringLiteral("K1"), theirs, done); });
    EXPECT_EQ(kept.value(), mine) << "the running session wins";

    const auto stop = [&](const char* id, qint64 at) {
        return await<bool>([&](auto done) {
                   service_.stopFocusSession(QStringLiteral("K1"), QString::fromLatin1(id), Date::fromSecondsSince1970(at + 0.9),
                                             done);
               })
            .value();
    };
    EXPECT_FALSE(stop("S2", kNow + 10));
    EXPECT_FALSE(stop("S1", kNow + 1500)) << "ran out by then";
    EXPECT_TRUE(stop("S1", kNow + 10));
    EXPECT_EQ(stored(kivoRef()).value("focusSession").toMap().value("endedAt"), kNow + 10);
    EXPECT_EQ(stored(kivoRef()).value("focusSession").toMap().value("startedBy"), "U1");
    EXPECT_EQ(stored(kivoRef()).value("updatedAt"), kNow + 10);
    EXPECT_FALSE(stop("S1", kNow + 20)) << "already stopped";

    const auto replaced =
        await<KivoFocusSession>([&](auto done) { service_.startFocusSession(QStringLiteral("K1"), theirs, done); });
    EXPECT_EQ(replaced.value(), theirs);
    EXPECT_EQ(stored(kivoRef()).value("focusSession"), cloudFields(theirs));
}

TEST_F(KivoDatabaseServiceTest, LookUpFindsOnlyClaimedKivos) {
    const auto lookup = [&](const char* id) {
        return await<std::optional<KivoCloudRecord>>([&](auto done) { service_.lookupKivo(QString::fromLatin1(id), done); })
            .value();
    };
    EXPECT_EQ(lookup("K1"), std::nullopt);
    seed(kivoRef(), {{"ownerUserIds", QVariantList{}}});
    EXPECT_EQ(lookup("K1"), std::nullopt);
    EXPECT_TRUE(logged("lookupKivo: id=K1 unclaimed"));
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"displayName", "Desk"}});
    const auto found = lookup("K1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->displayName, QStringLiteral("Desk"));
}

TEST_F(KivoDatabaseServiceTest, PresenceStreakAndSingleFieldWrites) {
    seed(kivoRef(), {{"ownerUserIds", QVariantList{"U1"}}, {"status", QVariantMap{{"streakStartDate", 1}, {"other", 2}}}});
    seed(deviceRef(QStringLiteral("D1")), {{"userId", "U1"}, {"status", QVariantMap{{"value", "inside"}, {"extra", 1}}}});
    ASSERT_TRUE(await<std::monostate>([&](auto done) {
                    service_.updatePresence(QStringLiteral("K1"), QStringLiteral("D1"), DeviceStatusValue::bluetoothDisabled,
                                            done);
                }).ok());
    EXPECT_EQ(stored(deviceRef(QStringLiteral("D1"))).value("status"),
              (QVariantMap{{"value", "bluetoothDisabled"}, {"trigger", "heartbeat"}, {"lastSeen", kNow}}));
    EXPECT_FALSE(stored(kivoRef()).contains("updatedAt")) << "presence leaves the Kivo alone";
    const auto gone = await<std::monostate>(
        [&](auto done) { service_.updatePresence(QStringLiteral("K1"), QStringLiteral("D9"), DeviceStatusValue::inside, done); });
    EXPECT_TRUE(isDatabaseError(gone.error(), DatabaseErrorCode::notFound));

    ASSERT_TRUE(await<std::monostate>([&](auto done) { service_.resetStreak(QStringLiteral("K1"), 1'650'000'000, done); }).ok());
    EXPECT_EQ(stored(kivoRef()).value("status"), QVariantMap({{"streakStartDate", qint64(1'650'000'000)}}));
    ASSERT_TRUE(await<std::monostate>([&](auto done) {
                    service_.updateKivoFields(QStringLiteral("K1"), QStringLiteral("displayName"), QStringLiteral("Den"), done);
                }).ok());
    EXPECT_EQ(stored(kivoRef()).value("displayName"), "Den");
    EXPECT_EQ(stored(kivoRef()).value("updatedAt"), kNow);

    const auto devices = await<std::vector<KivoDatabaseService::DeviceFields>>(
        [&](auto done) { service_.fetchDevices(QStringLiteral("K1"), done); });
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ(devices->front().first, QStringLiteral("D1"));
    EXPECT_EQ(devices->front().second.value("userId"), "U1");
}

}  // namespace
}  // namespace plumloft
