#include "PlumLoft/kivo-setup-ui/kivo_mac_setup_engine.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"

namespace plumloft {
namespace {

class KivoMacSetupEngineTest : public testing::KivoEngineTest {};

TEST_F(KivoMacSetupEngineTest, OnlyTheNewestSpotMeasurementEndsAndACancelledOneGivesNothing) {
    KivoMacSetupEngine setup(engine(), [] { return false; });
    radioOn();
    const QString id = QStringLiteral("PL-00000000000A");
    const auto first = setup.startSpotMeasurement(id);
    hearFor(id, -60, 6);
    const auto second = setup.startSpotMeasurement(id);
    hearFor(id, -60, 6);
    EXPECT_EQ(setup.finishSpotMeasurement(first), std::nullopt) << "an older measurement cannot end a newer one";
    EXPECT_TRUE(setup.spotMeasurementDistance().has_value()) << "the newer one still collects";
    EXPECT_TRUE(setup.finishSpotMeasurement(second).has_value());

    const auto third = setup.startSpotMeasurement(id);
    hearFor(id, -60, 6);
    setup.cancelSpotMeasurement(third);
    EXPECT_EQ(setup.spotMeasurementDistance(), std::nullopt);
    EXPECT_EQ(setup.finishSpotMeasurement(third), std::nullopt) << "cancelled";
}

TEST_F(KivoMacSetupEngineTest, ADroppedCalibrationRunAppliesNothingAndLeavesANewerRunAlone) {
    KivoMacSetupEngine setup(engine(), [] { return false; });
    radioOn();
    const QString id = QStringLiteral("PL-00000000000A");
    const qint64 dropped = setup.startComputerCalibration(id);
    hearFor(id, -55, 5);
    EXPECT_GT(setup.computerCalibrationSampleCount(), 0);
    setup.dropComputerCalibration(dropped);
    EXPECT_EQ(setup.computerCalibrationSampleCount(), 0);
    EXPECT_FALSE(setup.isComputerCalibrated());

    const qint64 older = setup.startComputerCalibration(id);
    const qint64 newer = setup.startComputerCalibration(id);
    hearFor(id, -55, 20);
    setup.dropComputerCalibration(older);
    EXPECT_GT(setup.computerCalibrationSampleCount(), 0) << "the newer run keeps its samples";
    const auto result = setup.finishComputerCalibration(newer, 20);
    ASSERT_TRUE(result.has_value());
    setup.applyComputerCalibration(*result);
    EXPECT_TRUE(setup.isComputerCalibrated());
    EXPECT_EQ(setup.calibrationVersion(), 1);
}

}  // namespace
}  // namespace plumloft
