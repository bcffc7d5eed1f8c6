#include "shared-core/geo_place.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(GeoPlaceTest, NormalisesAndRoundTripsItsTextForm) {
    const GeoPlace place("  UNITED STATES\n", QString(" California"), QString("?"));
    EXPECT_EQ(place.country(), "united states");
    EXPECT_EQ(place.region(), QString("california"));
    EXPECT_EQ(place.city(), std::nullopt);

    const GeoPlaceRecord full{place, 1700000123.25};
    EXPECT_EQ(full.encoded(), "united states|california||1700000123.25");
    EXPECT_EQ((GeoPlaceRecord{place, 2}).encoded(), "united states|california||2.0");
    EXPECT_EQ(GeoPlaceRecord::fromEncoded(full.encoded()), full);

    const GeoPlaceRecord none{std::nullopt, 2.5};
    EXPECT_EQ(none.encoded(), "|||2.5");
    EXPECT_EQ(GeoPlaceRecord::fromEncoded("|||2.5"), none);

    // A place whose country is empty writes an empty first part and reads back as no place.
    const GeoPlaceRecord countryless{GeoPlace("?", QString("x"), QString("y")), 1};
    EXPECT_EQ(countryless.encoded(), "|x|y|1.0");
    EXPECT_EQ(GeoPlaceRecord::fromEncoded(countryless.encoded())->place, std::nullopt);
    EXPECT_EQ(GeoPlaceRecord::fromEncoded(" |a||1")->place, GeoPlace("", QString("a"), std::nullopt));

    for (const char* bad : {"a|b|1", "a|b|c|d|1", "a|b|c|x", "a|b|c| 1", "a|b|c|"}) {
        EXPECT_EQ(GeoPlaceRecord::fromEncoded(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(GeoPlaceRecord::fromEncoded("a|||+1e3")->resolvedAt, 1000);
}

}  // namespace
}  // namespace plumloft
