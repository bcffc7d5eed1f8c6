// Two computers share one Kivo through the hosted database's REST protocol, served on 127.0.0.1 over one
// embedded store: what one writes, the other takes over, and racing writes end in one consistent document.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fakes.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fixture.h"
#include "platform/cloud/document_database_client.h"
#include "platform/cloud/rest_document_backend.h"
#include "platform/cloud/testing/document_rest_server.h"
#include "platform/network/curl_http_client.h"

namespace plumloft {
namespace {

using testing::awaitValue;
using testing::FakeAccount;
using testing::FakeEngine;
using testing::makeKivo;
using testing::pumpUntil;

constexpr TimeInterval kPollInterval = 5;

// One computer: its own database client, defaults suite (so its own device id and retry set), account, paired
// Kivo and cloud service. `kivo()` plays the presence engine's copy of the paired Kivo.
class Computer {
public:
    Computer(const QString& name, const QString& userId, testing::DocumentRestServer& server, HttpClient& http,
             const QString& home)
        : defaults_(QStringLiteral("group.PlumLoft.macos.") + name, home + QStringLiteral("/") + name + QStringLiteral(".json")),
          account_(userId) {
        RestDocumentBackend::Options options;
        options.baseUrl = server.baseUrl();
        options.projectId = server.projectId();
        options.apiKey = QStringLiteral("test-key");
        database_ = std::make_shared<DocumentDatabaseClient>(std::make_shared<RestDocumentBackend>(http, options, nullptr),
                                                             DocumentDatabaseClient::Options{kPollInterval, 5});
        KivoCloudService::Environment environment;
        environment.database = database_;
        environment.defaults = &defaults_;
        environment.account = &account_;
        environment.deviceName = name;
        cloud_ = std::make_unique<KivoCloudService>(std::move(environment));
    }
    ~Computer() {
        cloud_.reset();
        database_.reset();
    }

    KivoCloudService& cloud() { return *cloud_; }
    FakeEngine& engine() { return engine_; }
    const Kivo& kivo() const { return engine_.kivos->front(); }
    QString deviceId() const { return cloud_->deviceId(); }
    void pair(const Kivo& kivo) { engine_.kivos.set({kivo}); }
    void edit(const std::function<void(Kivo&)>& change) {
        engine_.kivos.modify([&](std::vector<Kivo>& kivos) { change(kivos.front()); });
    }

    void registerKivo(ManualRunLoop& loop) {
        const Kivo result = awaitValue<Kivo>(loop, [&](auto done) { cloud_->registerKivo(kivo(), account_.userId(), done); });
        pair(result);
    }
    // Pushes this computer's Kivo and keeps the version it gave, as the engine does.
    std::optional<qint64> push(ManualRunLoop& loop) {
        const auto version =
            awaitValue<std::optional<qint64>>(loop, [&](auto done) { cloud_->pushSettings(kivo(), account_.userId(), done); });
        if (version) {
            edit([&](Kivo& kivo) { kivo.cloudSettingsVersion = version; });
        }
        return version;
    }
    // Fetches the Kivo and takes the document over, as the engine's pull does.
    std::optional<KivoCloudService::RefreshOutcome> refresh(ManualRunLoop& loop) {
        auto outcomes = awaitValue<std::map<QString, KivoCloudService::RefreshOutcome>>(
            loop, [&](auto done) { cloud_->refresh({kivo()}, account_.userId(), done); });
        const auto outcome = outcomes.find(kivo().id);
        if (outcome == outcomes.end()) {
            return std::nullopt;
        }
        if (outcome->second.record) {
            edit([&](Kivo& kivo) {
                applyCloudRecord(kivo, *outcome->second.record);
                kivo.isCloudOwner = outcome->second.isOwner;
            });
        }
        return outcome->second;
    }
    std::vector<KivoMemberDisplay> members() const { return cloud_->membersByKivo->at(kivo().id); }

private:
    Defaults defaults_;
    FakeAccount account_;
    FakeEngine engine_;
    std::shared_ptr<DocumentDatabaseClient> database_;
    std::unique_ptr<KivoCloudService> cloud_;
};

class KivoTwoComputersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* user : {"U1", "U2"}) {
            ASSERT_TRUE(store_
                            ->setDocument(KivoDatabaseService::userDocument(QString::fromLatin1(user)),
                                          {{QStringLiteral("id"), QString::fromLatin1(user)},
                                           {QStringLiteral("firstName"), QString::fromLatin1(user)},
                                           {QStringLiteral("lastName"), QStringLiteral("Tester")}})
                            .ok());
        }
    }

    std::unique_ptr<Computer> computer(const char* name, const char* user) {
        auto made =
            std::make_unique<Computer>(QString::fromLatin1(name), QString::fromLatin1(user), server_, http_, home_.path());
        Kivo kivo = makeKivo();
        kivo.name = QStringLiteral("Desk");
        made->pair(kivo);
        return made;
    }
    DocumentData kivoDocument() {
        return store_->document(KivoDatabaseService::kivoDocument(QStringLiteral("K1"))).value_or(DocumentData{});
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(static_cast<TimeInterval>(testing::kNow))};
    std::shared_ptr<EmbeddedDocumentStore> store_{EmbeddedDocumentStore::open()};
    testing::DocumentRestServer server_{store_};
    CurlHttpClient http_;
};

TEST_F(KivoTwoComputersTest, AnOwnerAndAMemberShareSettingsFocusAndMembersUntilTheMemberLeaves) {
    auto owner = computer("studio", "U1");
    auto member = computer("laptop", "U2");

    owner->registerKivo(loop_);
    member->registerKivo(loop_);
    EXPECT_EQ(owner->kivo().isCloudOwner, true);
    EXPECT_EQ(member->kivo().isCloudOwner, false);
    EXPECT_EQ(kivoDocument().value(QStringLiteral("ownerUserIds")), QVariantList{"U1"});
    EXPECT_EQ(kivoDocument().value(QStringLiteral("memberUserIds")), (QVariantList{"U1", "U2"}));

    // The owner edits; the member's edits stay its own; the member takes the owner's settings at its refresh.
    owner->edit([](Kivo& kivo) {
        kivo.radiusMeters = 4;
        kivo.name = QStringLiteral("Study");
        kivo.lockSettings = true;
        kivo.lockTypeRaw = QStringLiteral("timer");
        kivo.lockTimerSeconds = 600;
    });
    EXPECT_EQ(owner->push(loop_), 2);
    member->edit([](Kivo& kivo) { kivo.radiusMeters = 1; });
    EXPECT_EQ(member->push(loop_), std::nullopt);
    member->edit([](Kivo& kivo) { kivo.isCloudOwner = true; });
    EXPECT_EQ(member->push(loop_), std::nullopt) << "refused by the document's owners";
    EXPECT_EQ(kivoDocument().value(QStringLiteral("settingsVersion")), qint64(2));

    ASSERT_TRUE(member->refresh(loop_).has_value());
    ASSERT_TRUE(owner->refresh(loop_).has_value());
    EXPECT_TRUE(hasSameCloudSettings(member->kivo(), owner->kivo()));
    EXPECT_EQ(member->kivo().radiusMeters, 4);
    EXPECT_EQ(member->kivo().isCloudOwner, false);
    for (Computer* computer : {owner.get(), member.get()}) {
        const auto rows = computer->members();
        ASSERT_EQ(rows.size(), 2u);
        for (const KivoMemberDisplay& row : rows) {
            EXPECT_EQ(row.isThisDevice, row.id == computer->deviceId());
            EXPECT_EQ(row.isOwner, row.userId == QStringLiteral("U1"));
            EXPECT_EQ(row.personName, row.userId + QStringLiteral(" Tester"));
        }
    }

    // A focus session the owner's computer writes reaches the member's engine through its listener.
    // Each read answers over HTTP, which takes its time on a busy machine: wait for what the engine was given.
    const auto& applied = member->engine().applied;
    member->cloud().startCloudListeners(member->engine());
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !applied.empty(); })) << "the listener's first read";
    EXPECT_EQ(applied.back(), std::make_pair(QStringLiteral("K1"), std::optional<KivoFocusSession>()));
    KivoFocusSession session = testing::session("S1", testing::kNow, testing::kNow + 1500);
    session.deviceId = owner->deviceId();
    const auto started = testing::awaitResult<KivoFocusSession>(
        loop_, [&](auto done) { owner->cloud().database().startFocusSession(QStringLiteral("K1"), session, done); });
    ASSERT_TRUE(started.ok());
    loop_.advance(kPollInterval);
    const auto expected = std::make_pair(QStringLiteral("K1"), std::optional(session));
    EXPECT_TRUE(pumpUntil(loop_, [&] { return applied.back() == expected; }))
        << "the member's engine last applied " << ::testing::PrintToString(applied.back());
    EXPECT_EQ(std::count(applied.begin(), applied.end(), expected), 1) << "one change, told once";

    // The member leaves: its device and membership go, the owner sees one device, the member is no longer one.
    member->cloud().unregister(QStringLiteral("K1"), QStringLiteral("U2"));
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !member->cloud().membersByKivo->count(QStringLiteral("K1")); }));
    EXPECT_EQ(kivoDocument().value(QStringLiteral("memberUserIds")), QVariantList{"U1"});
    owner->refresh(loop_);
    EXPECT_EQ(owner->members().size(), 1u);
    const auto gone = member->refresh(loop_);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->kind, KivoCloudService::RefreshOutcome::Kind::notMember);
}

TEST_F(KivoTwoComputersTest, ConcurrentPushesOfOneOwnersComputersBothLandAndConverge) {
    auto studio = computer("studio", "U1");
    auto laptop = computer("laptop", "U1");
    studio->registerKivo(loop_);
    laptop->registerKivo(loop_);
    EXPECT_EQ(laptop->kivo().isCloudOwner, true) << "the owner's second computer";

    studio->edit([](Kivo& kivo) { kivo.radiusMeters = 4; });
    laptop->edit([](Kivo& kivo) {
        kivo.radiusMeters = 25;
        kivo.modeRaw = QStringLiteral("outside");
    });
    std::optional<std::optional<qint64>> studioVersion;
    std::optional<std::optional<qint64>> laptopVersion;
    studio->cloud().pushSettings(studio->kivo(), QStringLiteral("U1"), [&](auto version) { studioVersion = version; });
    laptop->cloud().pushSettings(laptop->kivo(), QStringLiteral("U1"), [&](auto version) { laptopVersion = version; });
    ASSERT_TRUE(pumpUntil(loop_, [&] { return studioVersion && laptopVersion; }));
    ASSERT_TRUE(*studioVersion && *laptopVersion);
    EXPECT_EQ(std::set<qint64>({**studioVersion, **laptopVersion}), (std::set<qint64>{2, 3})) << "each push counted once";
    studio->edit([&](Kivo& kivo) { kivo.cloudSettingsVersion = *studioVersion; });
    laptop->edit([&](Kivo& kivo) { kivo.cloudSettingsVersion = *laptopVersion; });

    // Both take the document over and end with the settings of the push that landed last.
    studio->refresh(loop_);
    laptop->refresh(loop_);
    EXPECT_TRUE(hasSameCloudSettings(studio->kivo(), laptop->kivo()));
    const double expected = **laptopVersion == 3 ? 25 : 4;
    EXPECT_EQ(studio->kivo().radiusMeters, expected);
    EXPECT_EQ(kivoDocument()
                  .value(QStringLiteral("settings"))
                  .toMap()
                  .value(QStringLiteral("radius"))
                  .toMap()
                  .value(QStringLiteral("customRangeMeters")),
              expected);
    EXPECT_EQ(kivoDocument().value(QStringLiteral("settingsVersion")), qint64(3));
}

TEST_F(KivoTwoComputersTest, RacingClaimsEndWithOneOwner) {
    auto first = computer("studio", "U1");
    auto second = computer("laptop", "U2");
    std::optional<Kivo> firstResult;
    std::optional<Kivo> secondResult;
    first->cloud().registerKivo(first->kivo(), QStringLiteral("U1"), [&](Kivo kivo) { firstResult = kivo; });
    second->cloud().registerKivo(second->kivo(), QStringLiteral("U2"), [&](Kivo kivo) { secondResult = kivo; });
    ASSERT_TRUE(pumpUntil(loop_, [&] { return firstResult && secondResult; }));
    ASSERT_TRUE(firstResult->cloudDocId && secondResult->cloudDocId) << "both registered";
    EXPECT_NE(firstResult->isCloudOwner, secondResult->isCloudOwner) << "exactly one owns it";
    const QVariantList owners = kivoDocument().value(QStringLiteral("ownerUserIds")).toList();
    ASSERT_EQ(owners.size(), 1);
    EXPECT_EQ(owners.front() == QStringLiteral("U1"), firstResult->isCloudOwner == true);
    EXPECT_EQ(kivoDocument().value(QStringLiteral("memberUserIds")).toList().size(), 2);
}

}  // namespace
}  // namespace plumloft
