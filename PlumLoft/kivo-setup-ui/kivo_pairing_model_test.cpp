#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using Page = KivoPairingModel::Page;
using Tone = KivoPairingModel::ClaimTone;
using Claim = KivoClaimState::Case;
using testing::makeKivo;

KivoCloudRecord record(const char* id, const char* name) {
    KivoCloudRecord made;
    made.id = QString::fromLatin1(id);
    made.displayName = QString::fromLatin1(name);
    made.ownerUserIds = {QStringLiteral("U2")};
    return made;
}

class KivoPairingTest : public ::testing::Test {
protected:
    KivoPairingTest() {
        Logger::setClients(&profile_, &selfHosted_);
        KivoPairingModel::Environment environment;
        environment.engine = &engine_;
        environment.claimStates = [this] { return claims_; };
        environment.lookUpClaim = [this](const QString& id, const std::optional<QString>& user) {
            lookups_.emplace_back(id, user);
        };
        environment.isSignedIn = [this] { return signedIn_; };
        environment.userId = [this] { return signedIn_ ? std::optional<QString>(QStringLiteral("U1")) : std::nullopt; };
        environment.onPaired = [this](const QString& id) {
            paired_.push_back(id);
            pairedStoredFirst_ = engine_.kivo(id).has_value();
        };
        environment.dismiss = [this] { ++dismissed_; };
        environment.openURL = [this](const QUrl& url) { opened_.push_back(url); };
        environment.shopHost = QStringLiteral("shop.example.com");
        model_ = std::make_unique<KivoPairingModel>(std::move(environment));
    }
    ~KivoPairingTest() override { Logger::setClients(nullptr, nullptr); }

    void hear(const char* id, double firstSeen, double rssi = -60) {
        const Date first = Date::fromSecondsSince1970(firstSeen);
        engine_.heard[QString::fromLatin1(id)] = {rssi, loop_.clock().now(), first};
    }
    std::vector<QString> candidateIds() const {
        std::vector<QString> ids;
        for (const auto& candidate : model_->candidates()) {
            ids.push_back(candidate.id);
        }
        return ids;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    testing::FakeKivoSetupEngine engine_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    std::map<QString, KivoClaimState> claims_;
    std::vector<std::pair<QString, std::optional<QString>>> lookups_;
    bool signedIn_ = true;
    std::vector<QString> paired_;
    bool pairedStoredFirst_ = false;
    int dismissed_ = 0;
    std::vector<QUrl> opened_;
    std::unique_ptr<KivoPairingModel> model_;
};

TEST_F(KivoPairingTest, ListsHeardKivosNotPairedHereInTheOrderFirstHeard) {
    engine_.paired = {makeKivo(QStringLiteral("PL-PAIRED"))};
    hear("PL-B", 100);
    hear("PL-A", 100);
    hear("PL-PAIRED", 50, -30);
    hear("PL-C", 200);
    EXPECT_EQ(candidateIds(), (std::vector<QString>{"PL-A", "PL-B", "PL-C"}));
    EXPECT_EQ(model_->existingKivosNotice(), QStringLiteral("You already have a Kivo device set up on this computer."));
    engine_.paired.push_back(makeKivo(QStringLiteral("PL-OTHER")));
    EXPECT_EQ(model_->existingKivosNotice(), QStringLiteral("You already have Kivo devices set up on this computer."));
}

TEST_F(KivoPairingTest, TheBluetoothLineSaysWhatTheUserCanDo) {
    const struct {
        const char* name;
        bool enabled;
        bool adapterMissing;
        const char* line;
        bool listening;
    } cases[] = {
        {"on", true, false, "Looking for your kivo...", true},
        {"off", false, false, "Turn on Bluetooth to look for your kivo.", true},
        {"no adapter", false, true, "No Bluetooth adapter was found on this computer, so kivo cannot be heard here.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.facts.bluetoothEnabled = c.enabled;
        engine_.adapterMissing = c.adapterMissing;
        EXPECT_EQ(model_->bluetoothLine(), QString::fromUtf8(c.line));
        EXPECT_EQ(model_->isListening(), c.listening);
    }
}

TEST_F(KivoPairingTest, ProximityFollowsSignalAndAge) {
    const Date now = Date::fromSecondsSince1970(1000);
    struct Case {
        double rssi;
        double age;
        const char* text;
    };
    for (const Case c : {Case{-69, 0, "Nearby"}, Case{-70, 0, "In range"}, Case{-98, 12, "In range"}, Case{-99, 0, "Looking…"},
                         Case{-50, 12.5, "Looking…"}}) {
        const KivoSetupEngine::Sighting sighting{c.rssi, now.addingTimeInterval(-c.age), now.addingTimeInterval(-60)};
        EXPECT_EQ(KivoPairingModel::proximityText(sighting, now), QString::fromUtf8(c.text)) << c.rssi << " " << c.age;
    }
}

TEST_F(KivoPairingTest, RowsTellEachClaimState) {
    struct Case {
        std::optional<KivoClaimState> state;
        const char* title;
        const char* label;
        Tone tone;
    };
    const Case cases[] = {
        {std::nullopt, "PL-1", "Checking…", Tone::muted},
        {KivoClaimState::of(Claim::unknown), "PL-1", "Checking…", Tone::muted},
        {KivoClaimState::of(Claim::unclaimed), "PL-1", "New", Tone::accent},
        {KivoClaimState::of(Claim::claimedByMe, record("PL-1", "Desk")), "Desk", "Yours", Tone::positive},
        {KivoClaimState::of(Claim::claimedByOther, record("PL-1", "Sofa")), "Sofa", "Tap to join", Tone::highlight},
        {KivoClaimState::of(Claim::claimedByOther, record("PL-1", "")), "PL-1", "Tap to join", Tone::highlight},
    };
    for (const Case& c : cases) {
        claims_.clear();
        if (c.state) {
            claims_[QStringLiteral("PL-1")] = *c.state;
        }
        EXPECT_EQ(model_->candidateTitle(QStringLiteral("PL-1")), QString::fromUtf8(c.title)) << c.label;
        EXPECT_EQ(model_->claimLabel(QStringLiteral("PL-1")), QString::fromUtf8(c.label));
        EXPECT_EQ(model_->claimTone(QStringLiteral("PL-1")), c.tone) << c.label;
    }
    model_->lookUpClaim(QStringLiteral("PL-1"));
    signedIn_ = false;
    model_->lookUpClaim(QStringLiteral("PL-1"));
    EXPECT_EQ(lookups_,
              (std::vector<std::pair<QString, std::optional<QString>>>{{"PL-1", QStringLiteral("U1")}, {"PL-1", std::nullopt}}));
}

TEST_F(KivoPairingTest, ATapSetsUpJoinsOrOpensWhatIsPairedAlready) {
    signedIn_ = false;
    EXPECT_EQ(model_->page(), Page::signIn);
    signedIn_ = true;
    EXPECT_EQ(model_->page(), Page::discovery);

    model_->selectCandidate(QStringLiteral("PL-NEW"));
    EXPECT_EQ(model_->page(), Page::wizard) << "a row still checking is set up as new";
    signedIn_ = false;
    EXPECT_EQ(model_->page(), Page::signIn);
    signedIn_ = true;
    model_->cancelWizard();
    EXPECT_EQ(model_->page(), Page::discovery);

    engine_.calibrated = false;
    claims_[QStringLiteral("PL-SHARED")] = KivoClaimState::of(Claim::claimedByOther, record("PL-SHARED", ""));
    model_->selectCandidate(QStringLiteral("PL-SHARED"));
    EXPECT_EQ(model_->page(), Page::calibration);
    EXPECT_EQ(model_->draft()->name, QStringLiteral("My Kivo"));
    EXPECT_EQ(model_->draft()->cloudDocId, QStringLiteral("PL-SHARED"));
    model_->setNewBlockedSite(QStringLiteral("news.example"));
    model_->cancelCalibration();
    EXPECT_EQ(model_->page(), Page::discovery);
    EXPECT_EQ(model_->newBlockedSite(), QStringLiteral("news.example")) << "Cancel keeps the typed text";

    engine_.calibrated = true;
    model_->selectCandidate(QStringLiteral("PL-SHARED"));
    EXPECT_EQ(model_->page(), Page::join) << "a calibrated computer skips the calibration page";
    model_->backToDiscovery();
    EXPECT_TRUE(model_->newBlockedSite().isEmpty()) << "Back empties the typed texts";

    engine_.paired = {makeKivo(QStringLiteral("PL-SHARED"))};
    model_->selectCandidate(QStringLiteral("PL-SHARED"));
    EXPECT_EQ(paired_, std::vector<QString>{QStringLiteral("PL-SHARED")});
    EXPECT_EQ(dismissed_, 1);
    EXPECT_EQ(engine_.pairedRecords.size(), 0u) << "nothing stored";
}

TEST_F(KivoPairingTest, TheWizardsRecordIsPairedBeforeTheOpenerHearsOfIt) {
    Kivo kivo = makeKivo(QStringLiteral("PL-NEW"));
    model_->finishWizard(kivo);
    EXPECT_EQ(engine_.pairedRecords, std::vector<Kivo>{kivo});
    EXPECT_EQ(paired_, std::vector<QString>{QStringLiteral("PL-NEW")});
    EXPECT_TRUE(pairedStoredFirst_);
    EXPECT_EQ(dismissed_, 1);
}

TEST_F(KivoPairingTest, JoinNeedsSomethingToBlockAndKeepsTheTypedSite) {
    claims_[QStringLiteral("PL-S")] = KivoClaimState::of(Claim::claimedByMe, record("PL-S", "Studio"));
    model_->selectCandidate(QStringLiteral("PL-S"));
    ASSERT_EQ(model_->page(), Page::join);
    EXPECT_FALSE(model_->canJoin());
    model_->setNewBlockedSite(QStringLiteral("two words"));
    EXPECT_FALSE(model_->canJoin());
    model_->setNewBlockedSite(QStringLiteral("HTTPS://News.Example/"));
    EXPECT_TRUE(model_->canJoin());
    Kivo draft = *model_->draft();
    draft.sites = {QStringLiteral("news.example")};
    model_->setDraft(draft);
    EXPECT_EQ(model_->applyPendingSite(draft).sites.size(), 1u) << "not added twice";

    draft.loftPhoneMode = true;
    draft.sites.clear();
    draft.customWebsites = std::vector<QString>{QStringLiteral("docs.example")};
    model_->setNewAllowedSite(QStringLiteral("mail.example"));
    EXPECT_EQ(model_->applyPendingSite(draft).allowedSitesLocal,
              (std::vector<QString>{QStringLiteral("docs.example"), QStringLiteral("mail.example")}));
    draft.allowAllWebsites = true;
    EXPECT_FALSE(model_->applyPendingSite(draft).allowedSitesLocal.has_value()) << "every site is allowed already";
    model_->setDraft(draft);
    EXPECT_TRUE(model_->canJoin()) << "the allow list may be empty";

    model_->completeJoin();
    ASSERT_EQ(engine_.pairedRecords.size(), 1u);
    EXPECT_EQ(engine_.pairedRecords.front().name, QStringLiteral("Studio"));
    EXPECT_EQ(paired_, std::vector<QString>{QStringLiteral("PL-S")});
    EXPECT_TRUE(pairedStoredFirst_);
    EXPECT_EQ(eventNames(profile_.events()), (std::vector<QString>{QStringLiteral("kivoJoined")}));
}

TEST_F(KivoPairingTest, SheetHeightAndShopLink) {
    EXPECT_EQ(KivoPairingModel::sheetHeight(std::nullopt), 700);
    EXPECT_EQ(KivoPairingModel::sheetHeight(500), 480);
    EXPECT_EQ(KivoPairingModel::sheetHeight(600), 552);
    EXPECT_EQ(KivoPairingModel::sheetHeight(1000), 700);
    model_->openBuyLink();
    EXPECT_EQ(opened_, std::vector<QUrl>{QUrl(QStringLiteral("https://shop.example.com/products/kivo"))});
    EXPECT_EQ(eventNames(profile_.events()), std::vector<QString>{QStringLiteral("kivoBuyLinkOpened")});
}

TEST(KivoJoinSummaryTest, ModeAndScheduleInOneLineEach) {
    Kivo kivo = makeKivo();
    kivo.radiusMeters = 3.12;
    EXPECT_EQ(kivoJoinModeSummary(kivo), QStringLiteral("Blocks while this computer is within 3.1 m of it."));
    kivo.modeRaw = QStringLiteral("outside");
    kivo.radiusMeters = 3.16;
    EXPECT_EQ(kivoJoinModeSummary(kivo), QStringLiteral("Blocks while this computer is beyond 3.2 m of it."));
    kivo.awayScopeRaw = QStringLiteral("nearby");
    kivo.radiusMeters = 4;
    EXPECT_EQ(kivoJoinModeSummary(kivo), QStringLiteral("Blocks while this computer is beyond 4.0 m, within about 25 m of it."));

    kivo.focusEnabledRaw = true;
    EXPECT_EQ(kivoJoinScheduleSummary(kivo), QStringLiteral("Blocks all the time.")) << "focus does not count away";
    kivo.modeRaw = QStringLiteral("inside");
    EXPECT_EQ(kivoJoinScheduleSummary(kivo), QStringLiteral("Blocks during focus sessions."));
    ScheduleInterval allDay = ScheduleInterval::allDay(QStringLiteral("All"));
    ScheduleInterval evenings = allDay;
    evenings.startMinute = 0;
    evenings.endMinute = 1438;
    evenings.days = DayFlags::weekdays;
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{allDay, evenings};
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(kivoJoinScheduleSummary(kivo),
              QStringLiteral("Blocks: Every day  \u2022  All day\nM, T, W, Th, F  \u2022  12 AM \u2013 11:58 PM"));
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace plumloft
