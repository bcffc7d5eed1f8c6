#include <gtest/gtest.h>

#include "PlumLoft/kivo-setup-ui/kivo_pairing_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_range_views.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_gallery.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_view.h"
#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;
using Step = KivoSetupWizardModel::Step;

class KivoSetupViewsTest : public ::testing::Test {
protected:
    KivoSetupViewsTest() {
        plumloft::testing::registerScreenResources();
        Logger::setClients(&profile_, &selfHosted_);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        engine_.calibrated = false;
        engine_.liveDistance = 1.6;
        engine_.measuredDistance = 1.6;
        engine_.sightingDistances[QStringLiteral("PL-0A1B2C3D4E5F")] = 1.4;
        engine_.paired.push_back(sampleRangeKivo());
        engine_.facts = sampleRangeFacts();
        const Date now = loop_.clock().now();
        engine_.heard[QStringLiteral("PL-0A1B2C3D4E5F")] = {-62, now, now.addingTimeInterval(-30)};
        engine_.heard[QStringLiteral("PL-1B2C3D4E5F60")] = {-80, now, now.addingTimeInterval(-20)};
        engine_.heard[QStringLiteral("PL-2C3D4E5F6071")] = {-85, now.addingTimeInterval(-60), now.addingTimeInterval(-10)};
    }
    ~KivoSetupViewsTest() override {
        QLocale::setDefault(QLocale::c());
        Logger::setClients(nullptr, nullptr);
    }
    static EnvironmentValues dark() { return plumloft::testing::schemeEnvironment(ColorScheme::Dark); }

    plumloft::testing::TemporaryHome home_;
    ManualRunLoop loop_;
    plumloft::testing::FakeKivoSetupEngine engine_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
};

TEST_F(KivoSetupViewsTest, EverySampleLooksAsDesigned) {
    for (const KivoSetupSample& sample : kivoSetupSamples(engine_)) {
        // Each sample is drawn as the advertisements arrive.
        for (auto& [id, sighting] : engine_.heard) {
            sighting.lastSeen = loop_.clock().now();
        }
        HeadlessHost host(sample.make, sample.size, dark());
        host.advance(3);
        plumloft::testing::expectMatchesGolden(host, __FILE__, sample.fileName);
    }
}

TEST_F(KivoSetupViewsTest, TheWizardWalksFromPlaceToAFinishedKivo) {
    std::vector<Kivo> finished;
    int cancelled = 0;
    std::vector<QString> pickedFor;
    HeadlessHost host(
        [&]() -> View {
            return Make<KivoSetupWizardView>(std::ref(engine_), QStringLiteral("PL-0A1B2C3D4E5F"),
                                             std::function<void(Kivo)>([&](Kivo kivo) { finished.push_back(kivo); }),
                                             std::function<void()>([&] { ++cancelled; }),
                                             KivoAppPicker([&](std::function<void(std::optional<BlockedAppInfo>)> done) {
                                                 BlockedAppInfo app;
                                                 app.appBundle = QStringLiteral("org.example.Chat");
                                                 app.appName = QStringLiteral("Chat");
                                                 done(app);
                                             }));
        },
        QSizeF(592, 760), dark());
    auto* wizard = host.findComponent<KivoSetupWizardView>();
    ASSERT_NE(wizard, nullptr);
    const auto tap = [&](const QString& text) {
        const auto node = host.find(Query::text(text));
        ASSERT_TRUE(node.exists()) << text.toStdString();
        node.tap();
    };
    EXPECT_FALSE(host.findText(QStringLiteral("Back")).exists());
    EXPECT_FALSE(host.findLabel(QStringLiteral("Continue")).isEnabled()) << "nothing chosen yet";
    EXPECT_FALSE(host.findText(QStringLiteral("Living room")).exists());
    tap(QStringLiteral("More options"));
    EXPECT_TRUE(host.findText(QStringLiteral("Living room")).exists());
    tap(QStringLiteral("Desk"));
    tap(QStringLiteral("Continue"));
    EXPECT_EQ(wizard->modelForTesting().step(), Step::adjacentFloors);
    tap(QStringLiteral("Floor below"));
    tap(QStringLiteral("Continue"));
    EXPECT_EQ(wizard->modelForTesting().step(), Step::calibrate);
    // This computer is calibrated in place: the countdown, then the result and the way on.
    engine_.calibrationSamples = 20;
    engine_.calibrationResult = KivoSetupEngine::ComputerCalibrationResult{-4, 1.0, 8};
    tap(QStringLiteral("Calibrate"));
    EXPECT_EQ(engine_.calibrationKivo, QStringLiteral("PL-0A1B2C3D4E5F"));
    host.advance(1);
    EXPECT_TRUE(host.findText(QStringLiteral("19")).exists());
    EXPECT_FALSE(host.findText(QStringLiteral("Skip")).exists()) << "no way on while calibrating";
    host.advance(19);
    EXPECT_TRUE(host.findText(QStringLiteral("This computer is calibrated")).exists());
    EXPECT_EQ(engine_.applied.size(), 1u);
    EXPECT_EQ(wizard->modelForTesting().step(), Step::calibrate) << "a finished calibration keeps its step";
    tap(QStringLiteral("Continue"));
    EXPECT_TRUE(host.findText(QStringLiteral("Kivo works through walls")).exists());
    EXPECT_TRUE(host.find(Query::textContaining(QStringLiteral("passes through floors too"))).exists());
    tap(QStringLiteral("Next"));
    tap(QStringLiteral("Next"));
    tap(QStringLiteral("Continue"));
    EXPECT_TRUE(host.findText(QStringLiteral("Sit where you use this computer, then measure")).exists());
    tap(QStringLiteral("Measure"));
    host.advance(5);
    EXPECT_TRUE(host.findText(QStringLiteral("10")).exists());
    EXPECT_FALSE(host.findText(QStringLiteral("Continue")).exists()) << "no way on while measuring";
    host.advance(10);
    EXPECT_TRUE(host.findText(QStringLiteral("Range set to about Room size")).exists());
    tap(QStringLiteral("Continue"));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Continue")).isEnabled()) << "nothing to block yet";
    tap(QStringLiteral("Add app…"));
    EXPECT_TRUE(host.findText(QStringLiteral("Chat")).exists());
    tap(QStringLiteral("Continue"));
    tap(QStringLiteral("9am - 5pm"));
    tap(QStringLiteral("Continue"));
    EXPECT_TRUE(host.findText(QStringLiteral("You're all set!")).exists());
    EXPECT_FALSE(host.findText(QStringLiteral("Back")).exists());
    tap(QStringLiteral("Continue"));
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished.front().name, QStringLiteral("Desk"));
    EXPECT_DOUBLE_EQ(finished.front().radiusMeters, 1.6 * 1.3);
    EXPECT_EQ(finished.front().apps.size(), 1u);
    EXPECT_EQ(finished.front().blockIntervalsRaw->front().days, DayFlags::weekdays);
    EXPECT_EQ(cancelled, 0);
    tap(QStringLiteral("Cancel"));
    EXPECT_EQ(cancelled, 1);
}

// The application chooser stays open on its own; the sheet that asked may be gone by the time it answers.
TEST_F(KivoSetupViewsTest, AnAppChosenAfterTheSheetIsGoneIsDropped) {
    const auto app = [](const char* bundle, const char* name) {
        BlockedAppInfo info;
        info.appBundle = QString::fromLatin1(bundle);
        info.appName = QString::fromLatin1(name);
        return std::optional<BlockedAppInfo>(info);
    };
    std::function<void(std::optional<BlockedAppInfo>)> answer;
    const KivoAppPicker keepOpen = [&](std::function<void(std::optional<BlockedAppInfo>)> done) { answer = std::move(done); };
    struct Case {
        const char* sheet;
        // The sheet at its app list, and a watch on the state the answer would be written to.
        std::function<std::pair<std::function<View()>, std::weak_ptr<const void>>()> make;
    };
    const Case cases[] = {
        {"set-up wizard",
         [&] {
             auto model = std::make_shared<KivoSetupWizardModel>(
                 engine_, QStringLiteral("PL-0A1B2C3D4E5F"), [](Kivo) {}, [] {});
             walkKivoWizardTo(*model, Step::apps);
             const std::weak_ptr<const void> watch = model;
             return std::pair{std::function<View()>([this, model, keepOpen] {
                                  return Make<KivoSetupWizardView>(std::ref(engine_), model, keepOpen);
                              }),
                              watch};
         }},
        {"joining a claimed Kivo",
         [&] {
             auto model = sampleKivoPairingModel(engine_, {});
             KivoCloudRecord record;
             record.id = QStringLiteral("PL-1B2C3D4E5F60");
             record.displayName = QStringLiteral("Family room");
             record.ownerUserIds = {QStringLiteral("U2")};
             model->startJoin(record);
             model->calibrationDone();
             const std::weak_ptr<const void> watch = model;
             KivoPairingView::Services services;
             services.engine = &engine_;
             services.pickApp = keepOpen;
             return std::pair{std::function<View()>([model, services] { return Make<KivoPairingView>(services, model, 560.0); }),
                              watch};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        answer = nullptr;
        auto [root, state] = c.make();
        {
            HeadlessHost host(std::move(root), QSizeF(640, 700), dark());
            host.findText(QStringLiteral("Add app…")).tap();
            ASSERT_TRUE(answer);
            answer(app("org.example.Chat", "Chat"));
            host.update();
            EXPECT_TRUE(host.findText(QStringLiteral("Chat")).exists()) << "an answer while the sheet is up is listed";
            host.findText(QStringLiteral("Add app…")).tap();
        }
        EXPECT_TRUE(state.expired()) << "the sheet's state went with it";
        // Under the address sanitizer a write to the freed state fails here.
        answer(app("org.example.Mail", "Mail"));
        answer(std::nullopt);
    }
}

TEST_F(KivoSetupViewsTest, ThePairingSheetListsHeardKivosAndOpensTheWizardForANewOne) {
    std::map<QString, KivoClaimState> claims;
    std::vector<QString> lookedUp;
    int dismissed = 0;
    engine_.calibrated = true;
    KivoPairingModel::Environment environment;
    environment.engine = &engine_;
    environment.claimStates = [&] { return claims; };
    environment.lookUpClaim = [&](const QString& id, const std::optional<QString>&) { lookedUp.push_back(id); };
    environment.isSignedIn = [] { return true; };
    environment.userId = [] { return std::optional<QString>(QStringLiteral("U1")); };
    environment.onPaired = [](const QString&) {};
    environment.dismiss = [&] { ++dismissed; };
    environment.openURL = [](const QUrl&) {};
    auto model = std::make_shared<KivoPairingModel>(std::move(environment));
    KivoPairingView::Services services;
    services.engine = &engine_;
    HeadlessHost host([&]() -> View { return Make<KivoPairingView>(services, model, 560.0); }, QSizeF(640, 560), dark());
    EXPECT_TRUE(engine_.discovering);
    EXPECT_EQ(lookedUp.size(), 3u) << "each row looks its claim up when it shows";
    EXPECT_EQ(host.findAll(Query::text(QStringLiteral("Checking…"))).size(), 3u);
    EXPECT_TRUE(host.findText(QStringLiteral("Nearby")).exists());
    claims[QStringLiteral("PL-0A1B2C3D4E5F")] = KivoClaimState::of(KivoClaimState::Case::unclaimed);
    host.advance(1);
    EXPECT_TRUE(host.findText(QStringLiteral("New")).exists()) << "the sheet follows the look-ups";
    host.findText(QStringLiteral("PL-0A1B2C3D4E5F")).tap();
    EXPECT_EQ(model->page(), KivoPairingModel::Page::wizard);
    EXPECT_TRUE(host.findText(QStringLiteral("Where would you like to reduce distractions?")).exists());
    host.findText(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(model->page(), KivoPairingModel::Page::discovery);
    EXPECT_EQ(dismissed, 0) << "cancelling the wizard returns to the list";
    host.findText(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(dismissed, 1);
}

TEST_F(KivoSetupViewsTest, TheRangeSheetWritesEachChoiceAtOnceAndAMemberOnlyLooks) {
    std::vector<Kivo> refused;
    KivoRangeSheet::Services services;
    services.engine = &engine_;
    services.onLocked = [&](const Kivo& kivo) { refused.push_back(kivo); };
    services.appLocked = [] { return false; };
    services.anyKivoLocked = [] { return false; };
    HeadlessHost host(
        [&]() -> View { return Make<KivoRangeSheet>(services, QStringLiteral("PL-RANGE"), std::function<void()>([] {})); },
        QSizeF(480, 760), dark());
    EXPECT_TRUE(host.findText(QStringLiteral("Blocking apps")).exists());
    EXPECT_TRUE(host.findText(QStringLiteral("Inside outer kivo")).exists());
    host.findText(QStringLiteral("Block zone")).tap();
    EXPECT_EQ(engine_.kivo(QStringLiteral("PL-RANGE"))->modeRaw, QStringLiteral("inside"));
    EXPECT_FALSE(host.findText(QStringLiteral("Blocked area")).exists()) << "only an away-mode Kivo has a blocked area";
    const auto slider = host.findLabel(QStringLiteral("Kivo range"));
    ASSERT_TRUE(slider.exists());
    EXPECT_EQ(slider.accessibilityValue(), QStringLiteral("3.1 meters"));
    ASSERT_TRUE(slider.focus());
    host.pressKey(Key::Up);
    host.pressKey(Key::Up);
    EXPECT_DOUBLE_EQ(engine_.kivo(QStringLiteral("PL-RANGE"))->radiusMeters, 3.3);
    // The left copy only keeps the preset text centred.
    const auto undo = host.findAll(Query::label(QStringLiteral("Undo range change")));
    ASSERT_EQ(undo.size(), 2u);
    EXPECT_TRUE(undo.front().isAccessibilityHidden());
    undo.back().tap();
    EXPECT_DOUBLE_EQ(engine_.kivo(QStringLiteral("PL-RANGE"))->radiusMeters, 3.1) << "one undo back to before the edit";

    engine_.paired.front().isCloudOwner = false;
    HeadlessHost member(
        [&]() -> View { return Make<KivoRangeSheet>(services, QStringLiteral("PL-RANGE"), std::function<void()>([] {})); },
        QSizeF(480, 760), dark());
    EXPECT_FALSE(member.findLabel(QStringLiteral("Kivo range")).exists()) << "no slider for a member";
    EXPECT_TRUE(refused.empty());
}

}  // namespace
}  // namespace plumloft
