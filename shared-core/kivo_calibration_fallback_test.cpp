#include "shared-core/kivo_calibration_fallback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace KCF = KivoCalibrationFallback;
using KCF::Source;

KCF::Inputs forward(std::optional<double> live, double age = 1, double buffer = 1.5) {
    return {false, 8.0, live, age, 0.5, 2.0, buffer, 0.6};
}

KCF::Inputs reversed(std::optional<double> live, double scalar) {
    return {true, 8.0, live, 1, 0.5, scalar, 1.5, 0.6};
}

TEST(KivoCalibrationFallbackTest, FreshReadingOrTypeDefault) {
    struct Case {
        const char* name;
        KCF::Inputs inputs;
        KCF::Result expected;
    };
    const Case cases[] = {
        {"age just under the limit", forward(10, 14.999), {15, Source::freshDistance}},
        {"age at the limit", forward(10, 15.0), {0.6, Source::typeDefault}},
        {"age not a number", forward(10, std::nan("")), {0.6, Source::typeDefault}},
        {"distance at the minimum", forward(0.5), {1.0, Source::freshDistance}},
        {"distance just below", forward(0.499), {0.6, Source::typeDefault}},
        {"distance not a number", forward(std::nan("")), {0.6, Source::typeDefault}},
        {"no reading", forward(std::nullopt, 0), {0.6, Source::typeDefault}},
        {"forward floor", forward(2.0, 1, 0.3), {1.0, Source::freshDistance}},
        {"forward scaled", forward(10.0, 1, 1.5), {15.0, Source::freshDistance}},
        {"reversed floor", reversed(3.0, 2.0), {8.0, Source::freshDistance}},
        {"reversed scaled", reversed(3.0, 4.0), {12.0, Source::freshDistance}},
        {"reversed fallback", reversed(std::nullopt, 4.0), {8.0, Source::typeDefault}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KCF::resolve(c.inputs), c.expected) << c.name;
    }
    // A product that is not a number comes back as it is.
    EXPECT_TRUE(std::isnan(KCF::resolve(reversed(INFINITY, 0)).radiusMeters));
    EXPECT_EQ(KCF::sourceFromRawValue("typeDefault"), Source::typeDefault);
    EXPECT_EQ(KCF::sourceFromRawValue("TypeDefault"), std::nullopt);
}

}  // namespace
}  // namespace plumloft
