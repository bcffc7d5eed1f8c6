#include "PlumLoft/kivo-setup-ui/kivo_setup_gallery.h"

#include "PlumLoft/kivo-kit-ui/kivo_kit_gallery.h"
#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_range_views.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_view.h"
#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/clock.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
using Step = KivoSetupWizardModel::Step;

namespace {

const QString kSampleKivo = QStringLiteral("PL-0A1B2C3D4E5F");
const QSizeF kSheetSize(640, 600);

BlockedAppInfo sampleApp(const char* bundle, const char* name) {
    BlockedAppInfo app;
    app.appBundle = QString::fromLatin1(bundle);
    app.appName = QString::fromLatin1(name);
    return app;
}

// The wizard as the pairing sheet shows it, after `prepare` answered the steps before.
KivoSetupSample wizardSample(KivoSetupEngine& engine, const QString& title, const QString& file,
                             std::function<void(KivoSetupWizardModel&)> prepare) {
    return {title, file, kSheetSize, [&engine, prepare] {
                auto model = std::make_shared<KivoSetupWizardModel>(
                    engine, kSampleKivo, [](Kivo) {}, [] {});
                prepare(*model);
                return Make<KivoSetupWizardView>(std::ref(engine), model, KivoAppPicker(), sampleKivoBrowsers)
                    .padding(24)
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                    .background(View(themeOf(EnvironmentValues{}).mainThemeBackgroundColor.get()).ignoresSafeArea())
                    .preferredColorScheme(ColorScheme::Dark);
            }};
}

// The pairing sheet over `engine` with these claim states, signed in, after `prepare`.
KivoSetupSample pairingSample(KivoSetupEngine& engine, const QString& title, const QString& file,
                              std::map<QString, KivoClaimState> claims, std::function<void(KivoPairingModel&)> prepare) {
    return {title, file, QSizeF(640, 560), [&engine, claims, prepare] {
                auto model = sampleKivoPairingModel(engine, claims);
                prepare(*model);
                KivoPairingView::Services services;
                services.engine = &engine;
                services.installedBrowsers = sampleKivoBrowsers;
                return Make<KivoPairingView>(services, model, 560.0);
            }};
}

KivoCloudRecord claimedRecord(const QString& id, const QString& name) {
    KivoCloudRecord record;
    record.id = id;
    record.displayName = name;
    record.ownerUserIds = {QStringLiteral("U2")};
    return record;
}

}  // namespace

void walkKivoWizardTo(KivoSetupWizardModel& model, Step target) {
    for (int guard = 0; guard < 20 && model.step() != target; ++guard) {
        switch (model.step()) {
        case Step::location:
            if (!model.location()) {
                model.chooseLocation(KivoSetupLocation::bedroom);
            }
            model.advance();
            break;
        case Step::adjacentFloors:
            model.chooseFloors(KivoSetupWizardModel::floorChoices().front());
            model.advance();
            break;
        case Step::walkthrough:
            model.nextWalkthroughPage();
            break;
        case Step::apps:
            model.continueFromApps();
            break;
        default:
            model.advance();
        }
    }
}

std::vector<BlockedAppInfo> sampleKivoBrowsers() {
    return {BlockedAppInfo::make(QString(), QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome")),
            BlockedAppInfo::make(QString(), QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"))};
}

std::shared_ptr<KivoPairingModel> sampleKivoPairingModel(KivoSetupEngine& engine, std::map<QString, KivoClaimState> claims) {
    KivoPairingModel::Environment environment;
    environment.engine = &engine;
    environment.claimStates = [claims = std::move(claims)] { return claims; };
    environment.lookUpClaim = [](const QString&, const std::optional<QString>&) {};
    environment.isSignedIn = [] { return true; };
    environment.userId = [] { return std::optional<QString>(QStringLiteral("U1")); };
    environment.onPaired = [](const QString&) {};
    environment.dismiss = [] {};
    environment.openURL = [](const QUrl&) {};
    environment.shopHost = QStringLiteral("shop.example.com");
    return std::make_shared<KivoPairingModel>(std::move(environment));
}

Kivo sampleRangeKivo() {
    Kivo kivo;
    kivo.id = QStringLiteral("PL-RANGE");
    kivo.name = QStringLiteral("Desk");
    kivo.modeRaw = QStringLiteral("outside");
    kivo.awayScopeRaw = QStringLiteral("nearby");
    kivo.radiusMeters = 3.1;
    return kivo;
}

KivoPresenceFacts sampleRangeFacts() {
    KivoPresenceFacts facts;
    facts.status = KivoMacStatus::of(KivoMacStatus::Case::blocking);
    facts.isInRange = false;
    facts.distance = 6.5;
    facts.withinBoundary = true;
    return facts;
}

std::vector<KivoSetupSample> kivoSetupSamples(KivoSetupEngine& engine) {
    std::vector<KivoSetupSample> samples{
        wizardSample(engine, QStringLiteral("Kivo set-up: place"), QStringLiteral("wizard_location"),
                     [](KivoSetupWizardModel& m) { m.chooseLocation(KivoSetupLocation::bedroom); }),
        wizardSample(engine, QStringLiteral("Kivo set-up: more places"), QStringLiteral("wizard_location_more"),
                     [](KivoSetupWizardModel& m) {
                         m.openMoreOptions();
                         m.chooseLocation(KivoSetupLocation::custom);
                         m.setCustomName(QStringLiteral("Studio"));
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: floors"), QStringLiteral("wizard_floors"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::adjacentFloors);
                         m.chooseFloors(QStringLiteral("Floor above"));
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: placement"), QStringLiteral("wizard_walkthrough"),
                     [](KivoSetupWizardModel& m) { walkKivoWizardTo(m, Step::walkthrough); }),
        wizardSample(engine, QStringLiteral("Kivo set-up: placement, last page"), QStringLiteral("wizard_walkthrough_last"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::walkthrough);
                         m.nextWalkthroughPage();
                         m.nextWalkthroughPage();
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: measure"), QStringLiteral("wizard_measure"),
                     [](KivoSetupWizardModel& m) { walkKivoWizardTo(m, Step::measure); }),
        wizardSample(engine, QStringLiteral("Kivo set-up: measuring"), QStringLiteral("wizard_measuring"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::measure);
                         m.startMeasuring();
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: measured"), QStringLiteral("wizard_measured"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::measure);
                         m.endMeasurement(2.0);
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: measurement failed"), QStringLiteral("wizard_measure_failed"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::measure);
                         m.endMeasurement(std::nullopt);
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: apps and websites"), QStringLiteral("wizard_apps_block"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::apps);
                         m.addApp(sampleApp("org.example.Chat", "Chat"));
                         m.setNewBlockedSite(QStringLiteral("news.example.com"));
                         m.addBlockedSite();
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: allowed apps"), QStringLiteral("wizard_apps_allow"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::apps);
                         m.setAllowList(true);
                         m.addSuggestedSite(KivoSetupWizardModel::allowedSiteSuggestions().front());
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: where away"), QStringLiteral("wizard_difficulty"),
                     [](KivoSetupWizardModel& m) {
                         m.chooseLocation(KivoSetupLocation::scrollChair);
                         walkKivoWizardTo(m, Step::difficulty);
                         m.setAwayScope(KivoMacAwayScope::nearby);
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: schedule"), QStringLiteral("wizard_schedule"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::schedule);
                         m.chooseSpecificTimes();
                         m.setSelectedDays(DayFlags::weekdays);
                     }),
        wizardSample(engine, QStringLiteral("Kivo set-up: done"), QStringLiteral("wizard_completion"),
                     [](KivoSetupWizardModel& m) {
                         walkKivoWizardTo(m, Step::schedule);
                         m.chooseRecommendedSchedule();
                         m.advance();
                     }),
        {QStringLiteral("Kivo: calibrate this computer"), QStringLiteral("calibration_step"), QSizeF(520, 360),
         [&engine] {
             return Make<KivoComputerCalibrationStep>(std::ref(engine), kSampleKivo, std::function<void()>([] {}))
                 .padding(24)
                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                 .background(View(themeOf(EnvironmentValues{}).mainThemeBackgroundColor.get()));
         }},
        {QStringLiteral("Kivo: calibration card"), QStringLiteral("calibration_card"), QSizeF(480, 220),
         [&engine] {
             return Make<KivoComputerCalibrationCard>(std::ref(engine), kSampleKivo, std::function<bool()>([] { return false; }))
                 .padding(16)
                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                 .background(View(DSColor::bgPrimary()))
                 .preferredColorScheme(ColorScheme::Dark);
         }},
    };
    using Claim = KivoClaimState::Case;
    const std::map<QString, KivoClaimState> claims{
        {QStringLiteral("PL-0A1B2C3D4E5F"), KivoClaimState::of(Claim::unclaimed)},
        {QStringLiteral("PL-1B2C3D4E5F60"),
         KivoClaimState::of(Claim::claimedByOther,
                            claimedRecord(QStringLiteral("PL-1B2C3D4E5F60"), QStringLiteral("Family room")))},
        {QStringLiteral("PL-2C3D4E5F6071"),
         KivoClaimState::of(Claim::claimedByMe, claimedRecord(QStringLiteral("PL-2C3D4E5F6071"), QStringLiteral("Desk")))},
    };
    samples.push_back(pairingSample(engine, QStringLiteral("Kivo pairing: Kivos nearby"), QStringLiteral("pairing_nearby"),
                                    claims, [](KivoPairingModel&) {}));
    samples.push_back(pairingSample(engine, QStringLiteral("Kivo pairing: join, calibrating"),
                                    QStringLiteral("pairing_join_calibration"), claims, [](KivoPairingModel& m) {
                                        m.startJoin(
                                            claimedRecord(QStringLiteral("PL-1B2C3D4E5F60"), QStringLiteral("Family room")));
                                    }));
    samples.push_back(pairingSample(
        engine, QStringLiteral("Kivo pairing: join"), QStringLiteral("pairing_join"), claims, [](KivoPairingModel& m) {
            m.startJoin(claimedRecord(QStringLiteral("PL-1B2C3D4E5F60"), QStringLiteral("Family room")));
            m.calibrationDone();
            m.setNewBlockedSite(QStringLiteral("video.example.com"));
        }));
    const auto rangeSample = [&engine](const QString& title, const QString& file, bool expanded) {
        return KivoSetupSample{title, file, QSizeF(480, 760), [&engine, expanded] {
                                   KivoRangeSheet::Services services;
                                   services.engine = &engine;
                                   services.onLocked = [](const Kivo&) {};
                                   services.appLocked = [] { return false; };
                                   services.anyKivoLocked = [] { return false; };
                                   services.showQuickDisableKivos = expanded;
                                   return Make<KivoRangeSheet>(services, QStringLiteral("PL-RANGE"),
                                                               std::function<void()>([] {}));
                               }};
    };
    samples.push_back(rangeSample(QStringLiteral("Kivo range sheet"), QStringLiteral("range_sheet"), false));
    return samples;
}

std::vector<GalleryEntry> kivoSetupGalleryEntries() {
    // Heard nearby, measured at 1.6 m, this computer not calibrated yet.
    static testing::FakeKivoSetupEngine engine = [] {
        testing::FakeKivoSetupEngine made;
        made.calibrated = false;
        made.liveDistance = 1.6;
        made.measuredDistance = 1.6;
        made.sightingDistances[kSampleKivo] = 1.4;
        const Date now = Clock::current().now();
        made.paired.push_back(sampleRangeKivo());
        made.facts = sampleRangeFacts();
        made.heard[QStringLiteral("PL-0A1B2C3D4E5F")] = {-62, now, now.addingTimeInterval(-30)};
        made.heard[QStringLiteral("PL-1B2C3D4E5F60")] = {-80, now, now.addingTimeInterval(-20)};
        made.heard[QStringLiteral("PL-2C3D4E5F6071")] = {-85, now.addingTimeInterval(-60), now.addingTimeInterval(-10)};
        return made;
    }();
    std::vector<GalleryEntry> entries = kivoKitGalleryEntries();
    for (KivoSetupSample& sample : kivoSetupSamples(engine)) {
        entries.push_back({sample.title, std::move(sample.make)});
    }
    return entries;
}

}  // namespace plumloft
