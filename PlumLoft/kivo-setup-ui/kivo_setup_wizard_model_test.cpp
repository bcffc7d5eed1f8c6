#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using Step = KivoSetupWizardModel::Step;
using ScheduleChoice = KivoSetupWizardModel::ScheduleChoice;

BlockedAppInfo app(const char* bundle, const char* name = "App") {
    BlockedAppInfo info;
    info.appBundle = QString::fromLatin1(bundle);
    info.appName = QString::fromLatin1(name);
    return info;
}

class KivoSetupWizardTest : public ::testing::Test {
protected:
    KivoSetupWizardTest() { Logger::setClients(&profile_, &selfHosted_); }
    ~KivoSetupWizardTest() override {
        model_.reset();
        Logger::setClients(nullptr, nullptr);
    }

    KivoSetupWizardModel& wizard() {
        if (!model_) {
            model_ = std::make_unique<KivoSetupWizardModel>(
                engine_, QStringLiteral("PL-0123456789AB"), [this](Kivo kivo) { finished_.push_back(std::move(kivo)); },
                [this] { ++cancelled_; });
        }
        return *model_;
    }
    std::optional<QVariantMap> lastEvent(const QString& name) const {
        const auto events = profile_.events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->name == name) {
                return it->properties.value_or(QVariantMap{});
            }
        }
        return std::nullopt;
    }
    // Walks from the first step to `target` answering what each step needs.
    void walkTo(Step target) {
        while (wizard().step() != target) {
            const Step before = wizard().step();
            switch (before) {
            case Step::adjacentFloors:
                wizard().chooseFloors(QStringLiteral("Just this floor"));
                wizard().advance();
                break;
            case Step::walkthrough:
                wizard().nextWalkthroughPage();
                break;
            case Step::apps:
                wizard().continueFromApps();
                break;
            default:
                wizard().advance();
            }
            ASSERT_TRUE(wizard().step() != before || before == Step::walkthrough) << stepName(before).toStdString();
        }
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    testing::FakeKivoSetupEngine engine_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    std::unique_ptr<KivoSetupWizardModel> model_;
    std::vector<Kivo> finished_;
    int cancelled_ = 0;
};

TEST_F(KivoSetupWizardTest, ThePlaceAndTheCalibrationDecideTheSteps) {
    const std::vector<Step> nearby{Step::location, Step::adjacentFloors, Step::walkthrough,
                                   Step::measure,  Step::apps,           Step::schedule};
    const std::vector<Step> chair{Step::location, Step::walkthrough, Step::measure, Step::apps, Step::difficulty, Step::schedule};
    EXPECT_EQ(wizard().stepSequence(), nearby) << "no place chosen yet";
    EXPECT_EQ(wizard().progress(), std::make_pair(1, 6));
    wizard().chooseLocation(KivoSetupLocation::scrollChair);
    EXPECT_EQ(wizard().stepSequence(), chair);
    wizard().chooseLocation(KivoSetupLocation::bedroom);
    EXPECT_EQ(wizard().stepSequence(), nearby);

    model_.reset();
    engine_.calibrated = false;
    EXPECT_EQ(wizard().progress(), std::make_pair(1, 7));
    wizard().chooseLocation(KivoSetupLocation::scrollChair);
    EXPECT_EQ(wizard().stepSequence(), (std::vector<Step>{Step::location, Step::calibrate, Step::walkthrough, Step::measure,
                                                          Step::apps, Step::difficulty, Step::schedule}));
    engine_.calibrated = true;
    EXPECT_EQ(wizard().stepSequence().size(), 7u) << "a calibration finishing meanwhile keeps its step";
}

TEST_F(KivoSetupWizardTest, BackKeepsAnswersAndTheEndsOfferNoBack) {
    wizard().chooseLocation(KivoSetupLocation::workspace);
    EXPECT_FALSE(wizard().showsBack());
    wizard().goBack();
    EXPECT_EQ(wizard().step(), Step::location);
    walkTo(Step::measure);
    EXPECT_TRUE(wizard().showsBack());
    wizard().goBack();
    EXPECT_EQ(wizard().step(), Step::walkthrough);
    EXPECT_EQ(wizard().walkthroughPageIndex(), 2) << "the last page seen";
    EXPECT_EQ(wizard().adjacentFloorsChoice(), QStringLiteral("Just this floor"));
    walkTo(Step::completion);
    EXPECT_FALSE(wizard().showsBack());
    EXPECT_EQ(wizard().progress(), std::make_pair(6, 6));
    wizard().advance();
    wizard().goBack();
    EXPECT_EQ(wizard().step(), Step::completion) << "the completion page is not in the sequence";

    wizard().cancel();
    EXPECT_EQ(cancelled_, 1);
    EXPECT_EQ(lastEvent(QStringLiteral("kivoSetupCancelled")), (QVariantMap{{"step", "completion"}}));
}

TEST_F(KivoSetupWizardTest, NamesFollowThePlace) {
    EXPECT_EQ(wizard().kivoName(), QStringLiteral("My Kivo"));
    struct Case {
        KivoSetupLocation location;
        QString customName;
        QString name;
        QString mode;
    };
    const Case cases[] = {
        {KivoSetupLocation::scrollChair, {}, "Scroll chair", "outside"},
        {KivoSetupLocation::dinnerTable, {}, "Dining area", "inside"},
        {KivoSetupLocation::workspace, {}, "Desk", "inside"},
        {KivoSetupLocation::custom, "  Studio ", "Studio", "inside"},
        {KivoSetupLocation::custom, "   ", "My Kivo", "inside"},
    };
    for (const Case& c : cases) {
        wizard().chooseLocation(c.location);
        wizard().setCustomName(c.customName);
        EXPECT_EQ(wizard().kivoName(), c.name);
        EXPECT_EQ(wizard().kivoMode(), c.mode);
    }
    EXPECT_FALSE(wizard().locationCanContinue()) << "a blank custom name";
    wizard().setCustomName(QStringLiteral("x"));
    EXPECT_TRUE(wizard().locationCanContinue());
}

TEST_F(KivoSetupWizardTest, TheFloorsAnswerWordsTheFirstPlacementPage) {
    EXPECT_TRUE(wizard().walkthroughPages()[0].body.startsWith("Its range passes through walls"));
    for (const QString& choice : KivoSetupWizardModel::floorChoices()) {
        wizard().chooseFloors(choice);
        EXPECT_EQ(wizard().walkthroughPages()[0].body.startsWith("Its range passes through floors too"),
                  choice != QStringLiteral("Just this floor"))
            << choice.toStdString();
    }
    EXPECT_TRUE(wizard().walkthroughPages()[2].image.isEmpty());
}

TEST_F(KivoSetupWizardTest, AMeasurementCountsDownAndSetsTheRange) {
    engine_.measuredDistance = 2.0;
    engine_.liveDistance = 1.0;
    walkTo(Step::measure);
    EXPECT_EQ(wizard().measurePreviewKivo().radiusMeters, KivoSetupWizardModel::kPreviewRadius) << "nothing measured yet";
    wizard().startMeasuring();
    EXPECT_EQ(engine_.measuredKivo, QStringLiteral("PL-0123456789AB"));
    EXPECT_EQ(wizard().countdown(), 15);
    EXPECT_DOUBLE_EQ(wizard().measurePreviewKivo().radiusMeters, 1.3);
    std::vector<int> shown;
    for (int second = 0; second < 14; ++second) {
        loop_.advance(1);
        shown.push_back(wizard().countdown());
    }
    EXPECT_EQ(shown.back(), 1);
    EXPECT_EQ(engine_.finishes, 0);
    loop_.advance(1);
    EXPECT_EQ(wizard().countdown(), 0);
    EXPECT_EQ(engine_.finishes, 1);
    ASSERT_TRUE(wizard().radiusMeters().has_value());
    EXPECT_DOUBLE_EQ(*wizard().radiusMeters(), 2.6);

    engine_.measuredDistance.reset();
    wizard().measureAgain();
    EXPECT_FALSE(wizard().radiusMeters().has_value());
    loop_.advance(15);
    EXPECT_TRUE(wizard().measureFailed()) << "too few samples";

    engine_.version = 1;
    wizard().calibrationVersionChanged(engine_.version);
    EXPECT_FALSE(wizard().measureFailed()) << "a new calibration clears the result";
}

TEST_F(KivoSetupWizardTest, TheRadiusIsTheDistanceWithAMarginWithinLimits) {
    struct Case {
        double distance;
        double radius;
    };
    for (const Case c :
         {Case{2, 2.6}, Case{0.2, 0.5}, Case{25, 30}, Case{23.1, 30}, Case{std::numeric_limits<double>::infinity(), 30}}) {
        EXPECT_DOUBLE_EQ(KivoSetupWizardModel::radiusFor(c.distance), c.radius) << c.distance;
    }
}

TEST_F(KivoSetupWizardTest, OnlyTheNewestMeasurementEndsAndLeavingCancelsIt) {
    engine_.measuredDistance = 1.0;
    walkTo(Step::measure);
    wizard().startMeasuring();
    loop_.advance(5.5);
    wizard().measureAgain();
    loop_.advance(10);
    EXPECT_EQ(engine_.finishes, 0) << "the first measurement's end does not end the second";
    EXPECT_EQ(wizard().countdown(), 5);
    loop_.advance(5);
    EXPECT_EQ(engine_.finishes, 1);

    wizard().goBack();
    wizard().advance();
    wizard().startMeasuring();
    wizard().goBack();
    EXPECT_NE(engine_.running, 0u) << "Back keeps measuring";
    wizard().cancel();
    EXPECT_EQ(engine_.cancels, 1);
    loop_.advance(20);
    EXPECT_EQ(engine_.finishes, 1) << "a cancelled measurement stores nothing";

    model_.reset();
    wizard().startMeasuring();
    model_.reset();
    EXPECT_EQ(engine_.cancels, 2) << "closing the wizard ends its measurement";
    loop_.advance(20);
}

TEST_F(KivoSetupWizardTest, SitesAndAppsAreListedOnceInTheirNormalForm) {
    wizard().setNewBlockedSite(QStringLiteral("  HTTPS://www.Example.com/// "));
    wizard().addBlockedSite();
    EXPECT_EQ(wizard().blockedSites(), std::vector<QString>{QStringLiteral("example.com")});
    EXPECT_TRUE(wizard().newBlockedSite().isEmpty());
    wizard().setNewBlockedSite(QStringLiteral("http://EXAMPLE.com"));
    wizard().addBlockedSite();
    EXPECT_EQ(wizard().blockedSites().size(), 1u);
    EXPECT_EQ(wizard().newBlockedSite(), QStringLiteral("http://EXAMPLE.com")) << "a duplicate keeps the field";
    wizard().setNewBlockedSite(QStringLiteral("two words"));
    wizard().addBlockedSite();
    EXPECT_EQ(wizard().blockedSites().size(), 1u);

    wizard().addApp(app("com.a"));
    wizard().addApp(app("com.a", "Renamed"));
    wizard().addApp(std::nullopt);
    EXPECT_EQ(wizard().apps().size(), 1u);
    wizard().setAllowList(true);
    wizard().addApp(app("com.a"));
    EXPECT_EQ(wizard().whitelisted().size(), 1u) << "the same app may be in both lists";
    wizard().removeApp(QStringLiteral("com.a"));
    EXPECT_TRUE(wizard().whitelisted().empty());
    EXPECT_EQ(wizard().apps().size(), 1u);

    const auto& hosts = KivoSetupWizardModel::allowedSiteSuggestions();
    for (const QString& host : hosts) {
        wizard().addSuggestedSite(host);
    }
    EXPECT_TRUE(wizard().visibleSuggestions().empty());
    wizard().removeAllowedSite(hosts[1]);
    EXPECT_EQ(wizard().visibleSuggestions(), std::vector<QString>{hosts[1]});
}

TEST_F(KivoSetupWizardTest, TheAppsStepContinuesWithSomethingToBlockAndKeepsTheTypedSite) {
    wizard().chooseLocation(KivoSetupLocation::workspace);
    walkTo(Step::apps);
    EXPECT_FALSE(wizard().appsStepCanContinue());
    EXPECT_FALSE(wizard().showsBrowserHint());
    wizard().setNewBlockedSite(QStringLiteral("news.example"));
    EXPECT_TRUE(wizard().appsStepCanContinue());
    wizard().setNewAllowedSite(QStringLiteral("docs.example"));
    EXPECT_TRUE(wizard().showsBrowserHint());
    wizard().continueFromApps();
    EXPECT_EQ(wizard().step(), Step::schedule);
    EXPECT_EQ(wizard().blockedSites(), std::vector<QString>{QStringLiteral("news.example")});
    EXPECT_TRUE(wizard().allowedSites().empty()) << "the hidden style's field is not added";

    wizard().goBack();
    wizard().setAllowList(true);
    EXPECT_TRUE(wizard().appsStepCanContinue()) << "the allow list may be empty";
}

TEST_F(KivoSetupWizardTest, ScheduleCardsBuildOneWindow) {
    wizard().chooseLocation(KivoSetupLocation::bedroom);
    wizard().chooseRecommendedSchedule();
    ASSERT_EQ(wizard().scheduleIntervals().size(), 1u);
    const ScheduleInterval bedtime = wizard().scheduleIntervals().front();
    EXPECT_EQ(std::make_tuple(bedtime.startMinute, bedtime.endMinute, bedtime.days.rawValue(), bedtime.label),
              std::make_tuple(uint16_t(1260), uint16_t(540), uint8_t(127), QStringLiteral("9pm - 9am")));
    EXPECT_EQ(uuidString(uuidFromString(bedtime.id).value_or(QUuid())), bedtime.id)
        << "a window id is a UUID in the canonical upper-case form every other window has";
    wizard().chooseRecommendedSchedule();
    EXPECT_NE(wizard().scheduleIntervals().front().id, bedtime.id) << "each tap builds afresh";

    wizard().chooseSpecificTimes();
    EXPECT_EQ(wizard().scheduleIntervals().front().startMinute, 1260);
    EXPECT_EQ(wizard().scheduleIntervals().front().label, QStringLiteral("Custom"));
    wizard().setCustomStartMinute(510);
    EXPECT_EQ(wizard().scheduleIntervals().front().startMinute, 510);
    wizard().setSelectedDays(DayFlags::monday);
    wizard().setSelectedDays(DayFlags());
    EXPECT_EQ(wizard().selectedDays(), DayFlags::monday) << "the last day stays";
    EXPECT_EQ(wizard().selectedDaysCaption(), QStringLiteral("1 day active"));

    wizard().chooseAllTheTime();
    EXPECT_EQ(wizard().scheduleIntervals().front().endMinute, 1440);
    wizard().setCustomEndMinute(600);
    EXPECT_EQ(wizard().scheduleIntervals().front().label, QStringLiteral("All the time")) << "only the chosen card's window";
    wizard().chooseSpecificTimes();
    EXPECT_EQ(std::make_pair(wizard().scheduleIntervals().front().startMinute, wizard().scheduleIntervals().front().endMinute),
              std::make_pair(uint16_t(510), uint16_t(600)));
    wizard().setSelectedDays(DayFlags::everyDay);
    EXPECT_EQ(wizard().selectedDaysCaption(), QStringLiteral("7 days active"));
}

TEST_F(KivoSetupWizardTest, TheFinishedRecordCarriesTheAnswersAndNothingElse) {
    wizard().chooseLocation(KivoSetupLocation::bedroom);
    walkTo(Step::completion);
    EXPECT_EQ(wizard().completionSummary(), QStringLiteral("Apps will be blocked when you're inside kivo"));
    wizard().finishSetup();
    ASSERT_EQ(finished_.size(), 1u);
    Kivo expected;
    expected.id = QStringLiteral("PL-0123456789AB");
    expected.name = QStringLiteral("Bed");
    expected.modeRaw = QStringLiteral("inside");
    expected.radiusMeters = 2.4;
    expected.loftPhoneMode = false;
    expected.whitelistedAppsRaw = std::vector<BlockedAppInfo>{};
    expected.allowedSitesLocal = std::vector<QString>{};
    expected.locationTypeRaw = QStringLiteral("bedroom");
    expected.blockIntervalsRaw = std::vector<ScheduleInterval>{};
    EXPECT_EQ(finished_.front(), expected);
    EXPECT_EQ(lastEvent(QStringLiteral("kivoSetupCompleted")), (QVariantMap{{"platform", "macos"},
                                                                            {"locationType", "bedroom"},
                                                                            {"mode", "inside"},
                                                                            {"awayScope", ""},
                                                                            {"allowList", false},
                                                                            {"appCount", qint64(0)},
                                                                            {"schedulePreset", "none"},
                                                                            {"radiusMeters", 2.4}}));

    model_.reset();
    finished_.clear();
    wizard().chooseLocation(KivoSetupLocation::scrollChair);
    wizard().setAwayScope(KivoMacAwayScope::nearby);
    wizard().setAllowList(true);
    wizard().addApp(app("com.a"));
    wizard().addApp(app("com.b"));
    wizard().chooseSpecificTimes();
    EXPECT_EQ(wizard().completionSummary(), QStringLiteral("Apps will be blocked when you're outside your scroll zone"));
    wizard().finishSetup();
    const Kivo& chair = finished_.front();
    EXPECT_EQ(chair.modeRaw, QStringLiteral("outside"));
    EXPECT_EQ(chair.awayScopeRaw, QStringLiteral("nearby"));
    EXPECT_EQ(chair.loftPhoneMode, true);
    EXPECT_EQ(chair.whitelistedAppsRaw->size(), 2u);
    const auto event = *lastEvent(QStringLiteral("kivoSetupCompleted"));
    EXPECT_EQ(event.value("appCount").toLongLong(), 0);
    EXPECT_EQ(event.value("allowList").toBool(), true);
    EXPECT_EQ(event.value("schedulePreset").toString(), QStringLiteral("specificTimes"));
}

}  // namespace
}  // namespace plumloft
