#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_radar_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_radius_visualization.h"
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
    static EnvironmentValues dark() { return plumloft::testing::appEnvironment(ColorScheme::Dark); }
    // A wizard for the nearest Kivo, walked on to `step`.
    std::shared_ptr<KivoSetupWizardModel> wizardAt(Step step) {
        auto model = std::make_shared<KivoSetupWizardModel>(
            engine_, QStringLiteral("PL-0A1B2C3D4E5F"), [](Kivo) {}, [] {});
        walkKivoWizardTo(*model, step);
        return model;
    }
    std::unique_ptr<HeadlessHost> wizardHost(std::shared_ptr<KivoSetupWizardModel> model) {
        return std::make_unique<HeadlessHost>(
            [this, model]() -> View {
                return Make<KivoSetupWizardView>(std::ref(engine_), model, KivoAppPicker(), sampleKivoBrowsers);
            },
            QSizeF(592, 760), dark());
    }
    // The range sheet of the sample Kivo, its edits never locked.
    std::unique_ptr<HeadlessHost> rangeSheetHost(bool showQuickDisableKivos = false) {
        return std::make_unique<HeadlessHost>(
            [this, showQuickDisableKivos]() -> View {
                KivoRangeSheet::Services services;
                services.engine = &engine_;
                services.onLocked = [](const Kivo&) {};
                services.appLocked = [] { return false; };
                services.anyKivoLocked = [] { return false; };
                services.showQuickDisableKivos = showQuickDisableKivos;
                return Make<KivoRangeSheet>(services, QStringLiteral("PL-RANGE"), std::function<void()>([] {}));
            },
            QSizeF(480, 760), dark());
    }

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

// A screen reader names every control of every set-up screen: a switch or an icon button without words of its
// own carries a label.
TEST_F(KivoSetupViewsTest, EveryControlHasAName) {
    // The check itself: an icon button with no words and no accessibility label is reported.
    HeadlessHost bare([] { return Button(View(Image::system(QStringLiteral("xmark"))), [] {}); }, QSizeF(200, 60), dark());
    EXPECT_EQ(plumloft::testing::namelessControls(bare).size(), 1);

    for (const KivoSetupSample& sample : kivoSetupSamples(engine_)) {
        HeadlessHost host(sample.make, sample.size, dark());
        host.advance(3);
        const QStringList nameless = plumloft::testing::namelessControls(host);
        EXPECT_TRUE(nameless.isEmpty()) << sample.fileName.toStdString() << ": "
                                        << nameless.join(QStringLiteral("; ")).toStdString();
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
                                             }),
                                             sampleKivoBrowsers);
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
                                  return Make<KivoSetupWizardView>(std::ref(engine_), model, keepOpen, sampleKivoBrowsers);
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

// The join page hosts the full apps and websites section over the draft: the list kind, every website allowed,
// the browser hint with its one-click buttons, and adds that keep what they refused.
TEST_F(KivoSetupViewsTest, TheJoinPageChoosesWhatThisComputerBlocks) {
    engine_.calibrated = true;
    auto model = sampleKivoPairingModel(engine_, {});
    KivoCloudRecord record;
    record.id = QStringLiteral("PL-1B2C3D4E5F60");
    record.displayName = QStringLiteral("Family room");
    record.ownerUserIds = {QStringLiteral("U2")};
    model->startJoin(record);
    ASSERT_EQ(model->page(), KivoPairingModel::Page::join);
    KivoPairingView::Services services;
    services.engine = &engine_;
    services.installedBrowsers = sampleKivoBrowsers;
    // Tall enough that every control of the page is on screen.
    HeadlessHost host([&]() -> View { return Make<KivoPairingView>(services, model, 1000.0); }, QSizeF(640, 1000), dark());
    EXPECT_TRUE(host.findText(QStringLiteral("THIS KIVO")).exists());
    EXPECT_FALSE(host.findLabel(QStringLiteral("Join")).isEnabled()) << "nothing to block yet";

    const auto blockedField = [&] { return host.findLabel(QStringLiteral("ex: youtube.com")); };
    blockedField().typeText(QStringLiteral("Video.example.com/"));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Join")).isEnabled()) << "a typed site is joined with the Kivo";
    host.findLabel(QStringLiteral("Add")).tap();
    EXPECT_EQ(model->draft()->sites, std::vector<QString>{QStringLiteral("video.example.com")});
    EXPECT_EQ(blockedField().text(), QString());
    blockedField().typeText(QStringLiteral("VIDEO.example.com"));
    host.findLabel(QStringLiteral("Add")).tap();
    EXPECT_EQ(model->draft()->sites.size(), 1u);
    EXPECT_EQ(blockedField().text(), QStringLiteral("VIDEO.example.com")) << "a refused add keeps the typed text";

    host.findText(QStringLiteral("Allow list")).tap();
    EXPECT_EQ(model->draft()->loftPhoneMode, true);
    EXPECT_FALSE(host.findText(QStringLiteral("Your browser is blocked too unless you add it to the allowed apps.")).exists())
        << "no website in play yet";
    // A screen reader names the switch by its row's words; it is found and pressed by that name alone.
    const auto allowAllSwitch = host.find(Query::predicate(QStringLiteral("the allow-all switch"), [](const Element& e) {
        return e.kind() == NodeKind::Toggle && accessibleLabel(e) == QStringLiteral("Allow all websites");
    }));
    ASSERT_TRUE(allowAllSwitch.exists());
    allowAllSwitch.tap();
    EXPECT_EQ(model->draft()->allowAllWebsites, true);
    EXPECT_FALSE(host.findText(QStringLiteral("Allowed websites")).exists());
    ASSERT_TRUE(host.findLabel(QStringLiteral("Allow Firefox")).exists());
    host.findLabel(QStringLiteral("Allow Firefox")).tap();
    ASSERT_EQ(model->draft()->whitelistedApps().size(), 1u);
    EXPECT_EQ(model->draft()->whitelistedApps().front().appBundle, QStringLiteral("org.mozilla.firefox"));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Allow Firefox")).exists()) << "a browser is allowed: the hint goes";
}

// The allow-list step offers each installed browser once a website is in play, and stops once one is allowed.
TEST_F(KivoSetupViewsTest, TheWizardsBrowserHintAllowsABrowserInOneClick) {
    auto model = wizardAt(Step::apps);
    model->setAllowList(true);
    auto owned = wizardHost(model);
    HeadlessHost& host = *owned;
    EXPECT_FALSE(host.findLabel(QStringLiteral("Allow Google Chrome")).exists());
    host.findText(KivoSetupWizardModel::allowedSiteSuggestions().front()).tap();
    ASSERT_TRUE(host.findLabel(QStringLiteral("Allow Google Chrome")).exists());
    ASSERT_TRUE(host.findLabel(QStringLiteral("Allow Firefox")).exists());
    host.findLabel(QStringLiteral("Allow Firefox")).tap();
    ASSERT_EQ(model->whitelisted().size(), 1u);
    EXPECT_EQ(model->whitelisted().front().appName, QStringLiteral("Firefox"));
    EXPECT_FALSE(host.findText(QStringLiteral("Your browser is blocked too unless you add it to the allowed apps.")).exists());
}

// Each day button is read out by its weekday; the last day cannot be cleared.
TEST_F(KivoSetupViewsTest, TheScheduleDaysAreNamedAndNeverAllCleared) {
    auto model = wizardAt(Step::schedule);
    model->chooseSpecificTimes();
    model->setSelectedDays(DayFlags(uint8_t(1u << 3)));
    auto owned = wizardHost(model);
    HeadlessHost& host = *owned;
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
        EXPECT_TRUE(host.findLabel(QString::fromLatin1(day)).exists()) << day;
    }
    EXPECT_TRUE(host.findLabel(QStringLiteral("Wednesday")).accessibilityTraits() & traits::selected);
    host.findLabel(QStringLiteral("Wednesday")).tap();
    EXPECT_EQ(model->selectedDays().rawValue(), 8) << "clearing the only day is refused";
    host.findLabel(QStringLiteral("Friday")).tap();
    EXPECT_EQ(model->selectedDays().rawValue(), 8 | 32);
    EXPECT_TRUE(host.findText(QStringLiteral("2 days active")).exists());
}

// While measuring, the step shows the radar of the Kivo being set up, with this computer where it was last heard.
TEST_F(KivoSetupViewsTest, TheMeasuringStepShowsTheRadar) {
    auto model = wizardAt(Step::measure);
    model->startMeasuring();
    auto owned = wizardHost(model);
    HeadlessHost& host = *owned;
    EXPECT_NE(host.findComponent<KivoRadarView>(), nullptr);
    EXPECT_EQ(host.findComponent<KivoRadiusVisualization>(), nullptr);
    EXPECT_TRUE(host.findText(QStringLiteral("15")).exists());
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

// A near-home Kivo that falls silent: the figure leaves its place and reaches the boundary ring's inner edge
// when the silence reaches the engine's 12 s.
TEST_F(KivoSetupViewsTest, TheRangePictureFollowsAKivoThatFallsSilent) {
    const Date heard = loop_.clock().now();
    engine_.facts.lastSample = heard;
    auto owned = rangeSheetHost();
    HeadlessHost& host = *owned;
    auto* picture = host.findComponent<KivoRadiusVisualization>();
    ASSERT_NE(picture, nullptr);
    const KivoRadiusGeometry geometry{picture->inputsForTesting(), std::nullopt};
    ASSERT_TRUE(geometry.inputs.boundarySilence);
    const double ringInnerEdge = -(geometry.pointsForMeters(25) - 21);
    EXPECT_DOUBLE_EQ(geometry.dotOffset(heard.addingTimeInterval(1)), geometry.dotBaseOffset());
    EXPECT_NE(geometry.dotOffset(heard.addingTimeInterval(7)), geometry.dotBaseOffset());
    EXPECT_DOUBLE_EQ(geometry.dotOffset(heard.addingTimeInterval(12)), ringInnerEdge);
}

// The calibration card's header keeps its one-word state on the title's line in the range sheet's narrow card.
TEST_F(KivoSetupViewsTest, TheCalibrationCardsStateStaysOnOneLine) {
    auto owned = rangeSheetHost();
    HeadlessHost& host = *owned;
    const auto title = host.findText(QStringLiteral("Calibrate this computer"));
    const auto state = host.findText(QStringLiteral("Not calibrated"));
    ASSERT_TRUE(title.exists());
    ASSERT_TRUE(state.exists());
    EXPECT_LE(state.frame().height(), title.frame().height() + 1) << "the state wraps";
    EXPECT_LE(title.frame().right(), state.frame().left());
}

// Opening "Customize blocking" at the foot of the sheet brings the opened card into view.
TEST_F(KivoSetupViewsTest, OpeningCustomizeBlockingScrollsItIntoView) {
    auto owned = rangeSheetHost(true);
    HeadlessHost& host = *owned;
    const double viewportBottom = host.find(Query::component<KivoSheetScroll>()).frame().bottom();
    // Just far enough down that the card's header shows above the sheet's foot.
    for (int step = 0; step < 20 && host.findText(QStringLiteral("Customize blocking")).frame().bottom() > viewportBottom - 8;
         ++step) {
        host.findText(QStringLiteral("Blocked area")).scroll(10);
    }
    ASSERT_LE(host.findText(QStringLiteral("Customize blocking")).frame().bottom(), viewportBottom);
    host.findText(QStringLiteral("Customize blocking")).tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Quick disable kivos")).exists());
    EXPECT_GT(host.findText(QStringLiteral("Quick disable kivos")).frame().bottom(), viewportBottom) << "opened below the foot";
    host.advance(1);
    EXPECT_LE(host.findText(QStringLiteral("Quick disable kivos")).frame().bottom(), viewportBottom)
        << "the card's last row is brought into view";
    plumloft::testing::expectMatchesGolden(host, __FILE__, "range_sheet_customize");
    // The opened card's switch is found and pressed by its name alone, as a screen reader meets it.
    const auto quickDisableSwitch = host.find(Query::predicate(QStringLiteral("the quick-disable switch"), [](const Element& e) {
        return e.kind() == NodeKind::Toggle && accessibleLabel(e) == QStringLiteral("Quick disable kivos");
    }));
    ASSERT_TRUE(quickDisableSwitch.exists());
    quickDisableSwitch.tap();
    EXPECT_TRUE(isToggleOn(*quickDisableSwitch.element()));
}

// An away-mode Kivo that blocks everywhere tints beyond the drawing square; only the rings are cut to it.
TEST_F(KivoSetupViewsTest, TheAwayGlowIsNotCutToTheSquare) {
    KivoRadiusInputs inputs;
    inputs.radius = 3.1;
    inputs.blockMode = KivoMacMode::outside;
    inputs.awayScope = KivoMacAwayScope::everywhere;
    // 332 points wide: a 300-point square 16 points in from each side, the Kivo at (166, 150).
    HeadlessHost host(
        [&]() -> View {
            return Make<KivoRadiusVisualization>(inputs)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
                .background(View(Color::black()));
        },
        QSizeF(332, 170), dark());
    host.update();
    const QImage picture = host.snapshot(1.0);
    // Left of the square but within the glow's 195 points, against a corner beyond its reach.
    const QColor tinted = picture.pixelColor(8, 140);
    const QColor untouched = picture.pixelColor(1, 1);
    EXPECT_EQ(untouched, QColor(Qt::black));
    EXPECT_GT(tinted.red() + tinted.green() + tinted.blue(), 30) << "the glow reaches past the square";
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
