#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using Result = KivoSetupEngine::ComputerCalibrationResult;

class ComputerCalibrationTest : public ::testing::Test {
protected:
    ComputerCalibrationTest() { Logger::setClients(&profile_, &selfHosted_); }
    ~ComputerCalibrationTest() override { Logger::setClients(nullptr, nullptr); }

    std::vector<QVariantMap> calibrationEvents() const {
        std::vector<QVariantMap> found;
        for (const TrackedEvent& event : profile_.events()) {
            if (event.name == QStringLiteral("kivoComputerCalibrated")) {
                found.push_back(event.properties.value_or(QVariantMap{}));
            }
        }
        return found;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    testing::FakeKivoSetupEngine engine_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    KivoComputerCalibration calibration_{engine_, QStringLiteral("K1")};
};

TEST_F(ComputerCalibrationTest, ARunCountsDownTwentySecondsAndAppliesItsResult) {
    engine_.calibrated = false;
    engine_.calibrationSamples = 20;
    engine_.calibrationResult = Result{-9.04, 1.004, 8};
    calibration_.start();
    EXPECT_EQ(engine_.calibrationKivo, QStringLiteral("K1"));
    EXPECT_EQ(calibration_.countdown.get(), 20);
    loop_.advance(19);
    EXPECT_EQ(calibration_.countdown.get(), 1);
    EXPECT_TRUE(calibration_.isRunning());
    EXPECT_TRUE(engine_.applied.empty());
    loop_.advance(1);
    EXPECT_FALSE(calibration_.isRunning());
    EXPECT_TRUE(calibration_.succeeded.get());
    ASSERT_EQ(engine_.applied.size(), 1u);
    EXPECT_EQ(engine_.applied.front().windowSize, 8);
    ASSERT_EQ(calibrationEvents().size(), 1u);
    EXPECT_EQ(calibrationEvents().front(), (QVariantMap{{"samples", 20},
                                                        {"succeeded", true},
                                                        {"lockRejected", false},
                                                        {"offsetDb", -9.0},
                                                        {"advertsPerSecond", 1.0},
                                                        {"windowSize", 8}}));
}

TEST_F(ComputerCalibrationTest, EachEndingSetsItsOutcome) {
    struct Case {
        const char* name;
        std::optional<Result> result;
        bool lockDuringRun;
        bool succeeded;
        bool failed;
        bool locked;
    };
    const Case cases[] = {
        {"too few samples", std::nullopt, false, false, true, false},
        {"a lock engaged during the run", Result{-3, 0.5, 6}, true, false, false, true},
        {"a result", Result{-3, 0.5, 6}, false, true, false, false},
    };
    for (const Case& c : cases) {
        engine_.allowed = true;
        engine_.applied.clear();
        engine_.calibrationResult = c.result;
        calibration_.start();
        loop_.advance(5);
        engine_.allowed = !c.lockDuringRun;
        loop_.advance(15);
        EXPECT_EQ(calibration_.succeeded.get(), c.succeeded) << c.name;
        EXPECT_EQ(calibration_.failed.get(), c.failed) << c.name;
        EXPECT_EQ(calibration_.lockedOnFinish.get(), c.locked) << c.name;
        EXPECT_EQ(engine_.applied.size(), c.succeeded ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(calibrationEvents().at(1).value("lockRejected").toBool(), true);
    EXPECT_EQ(calibrationEvents().at(1).value("windowSize").toInt(), 6) << "a refused run still reports its figures";

    const size_t events = calibrationEvents().size();
    engine_.allowed = false;
    calibration_.start();
    EXPECT_FALSE(calibration_.isRunning()) << "refused while a lock holds";
    EXPECT_EQ(calibrationEvents().size(), events);
}

TEST_F(ComputerCalibrationTest, CancelDropsOnlyItsOwnRunAndKeepsTheOutcome) {
    engine_.calibrationResult = Result{-3, 0.5, 6};
    calibration_.start();
    loop_.advance(20);
    ASSERT_TRUE(calibration_.succeeded.get());

    calibration_.start();
    loop_.advance(8);
    calibration_.cancel();
    EXPECT_EQ(engine_.drops, 1);
    EXPECT_EQ(calibration_.countdown.get(), 0);
    EXPECT_FALSE(calibration_.succeeded.get()) << "a new start cleared the outcome";
    loop_.advance(30);
    EXPECT_EQ(engine_.applied.size(), 1u);
    EXPECT_EQ(calibrationEvents().size(), 1u) << "a cancelled run sends nothing";

    // Another view's run replaces this one: this one's finish gets no result.
    KivoComputerCalibration other(engine_, QStringLiteral("K1"));
    calibration_.start();
    loop_.advance(3);
    other.start();
    calibration_.cancel();
    EXPECT_EQ(engine_.drops, 1) << "the other view's run is left alone";
    calibration_.start();
    other.start();
    loop_.advance(20);
    EXPECT_TRUE(calibration_.failed.get());
    EXPECT_TRUE(other.succeeded.get());
}

TEST(CalibrationTextsTest, TheDistanceFollowsTheLocalesUnits) {
    struct Case {
        QLocale locale;
        const char* phrase;
    };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), "3 ft (1 m)"},
                          Case{QLocale(QLocale::English, QLocale::UnitedKingdom), "1 m (3 ft)"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "1 m (3 ft)"}}) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(calibrationInstructionText(),
                  QStringLiteral("Place your kivo %1 from this computer, then select Calibrate. It takes 20 "
                                 "seconds.")
                      .arg(QLatin1String(c.phrase)));
        EXPECT_EQ(
            calibrationFailureText(),
            QStringLiteral("Couldn't hear your kivo. Keep it %1 from this computer and try again.").arg(QLatin1String(c.phrase)));
    }
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace plumloft
