#include "PlumLoft/kivo-setup-ui/kivo_radar_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-setup-ui/kivo_radius_visualization.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using viewkit::testing::HeadlessHost;

Kivo kivoOf(const char* mode, std::optional<QString> scope, double radius) {
    Kivo kivo = makeKivo();
    kivo.modeRaw = QString::fromLatin1(mode);
    kivo.awayScopeRaw = std::move(scope);
    kivo.radiusMeters = radius;
    return kivo;
}

const QString kNearby = QStringLiteral("nearby");

TEST(KivoRadarGeometryTest, DistancesMapThroughThePresetRings) {
    const std::pair<double, double> cases[] = {{0, 0},  {0.5, 14}, {1, 28},   {2.4, 55}, {3.12, 67.15},
                                               {4, 82}, {10, 90},  {25, 110}, {30, 121}, {50, 165}};
    for (const auto& [meters, points] : cases) {
        EXPECT_NEAR(kivoRingPoints(meters), points, 1e-9) << meters;
    }
}

TEST(KivoRadarGeometryTest, TheScaleFitsTheFarthestRingAndShrinksForAnOutsideKivo) {
    struct Case {
        const char* mode;
        double width;
        double scale;
        double height;
        const char* why;
    };
    const Case cases[] = {
        {"inside", 320, 152.0 / 121, 172, "the 30 m ring ends 8 points inside the half-width"},
        {"inside", 480, 232.0 / 121, 252, "the widest radar"},
        {"inside", 200, 1, 112, "a narrow radar never scales below 1"},
        {"outside", 320, 152.0 / 121 * 0.66, 172, "two thirds, so the zone beyond the range shows"},
        {"elsewhere", 320, 152.0 / 121, 172, "an unknown mode blocks inside"},
    };
    for (const Case& c : cases) {
        const auto g = KivoRadarGeometry::of(kivoOf(c.mode, std::nullopt, 2.4), std::nullopt, false, false, c.width);
        EXPECT_NEAR(g.scale(), c.scale, 1e-9) << c.why;
        EXPECT_NEAR(g.height(), c.height, 1e-9) << c.why;
        EXPECT_NEAR(g.rangeRadius(), 55 * c.scale, 1e-9) << c.why;
    }
    const auto g = KivoRadarGeometry::of(kivoOf("inside", std::nullopt, 2.4), std::nullopt, false, false);
    const std::vector<double> grid = g.gridRadii();
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_NEAR(grid[0], 35.17, 0.01);
    EXPECT_NEAR(grid[1], 69.09, 0.01);
    EXPECT_NEAR(grid[2], 103.01, 0.01);
    EXPECT_NEAR(grid[3], 138.18, 0.01);
    EXPECT_NEAR(KivoRadarGeometry::of(kivoOf("inside", std::nullopt, 0.5), {}, false, false).rangeRadius(), 14 * g.scale(), 1e-9);
    EXPECT_EQ(KivoRadarGeometry::drawingWidth(600), 480);
    EXPECT_EQ(KivoRadarGeometry::drawingWidth(300), 300);
}

TEST(KivoRadarGeometryTest, TheOutsideTintStartsAtTheRangeAndEndsAtTheBoundaryOrTheEdge) {
    const double scale = 152.0 / 121 * 0.66;
    struct Case {
        std::optional<QString> scope;
        double radius;
        double outer;
        double start;
    };
    const Case cases[] = {{std::nullopt, 2.4, 160, 55 * scale / 160},
                          {kNearby, 2.4, 110 * scale, 0.5},
                          {kNearby, 30, 110 * scale, 0.98},
                          {std::nullopt, 0, 160, 0}};
    for (const Case& c : cases) {
        const auto g = KivoRadarGeometry::of(kivoOf("outside", c.scope, c.radius), std::nullopt, false, false);
        EXPECT_EQ(g.hasHomeBoundary, c.scope.has_value());
        EXPECT_NEAR(g.outerRadius(), c.outer, 1e-9);
        EXPECT_NEAR(g.outsideFillStart(), c.start, 1e-9) << c.radius;
    }
    EXPECT_FALSE(KivoRadarGeometry::of(kivoOf("inside", kNearby, 2.4), {}, false, false).hasHomeBoundary)
        << "only a Kivo that blocks away from its range has a home boundary";
}

TEST(KivoRadarGeometryTest, TheMarkerAgreesWithTheBlockingStateBesideTheHomeBoundary) {
    const double inside = 152.0 / 121;
    const double outside = inside * 0.66;
    const double top = 160 - 21;
    struct Case {
        Kivo kivo;
        std::optional<double> distance;
        bool isBlocking;
        bool inRange;
        double offset;
        QString image;
        const char* why;
    };
    const Case cases[] = {
        {kivoOf("inside", {}, 2.4), std::nullopt, false, false, top, "kivo/person_inactive", "hidden, parked at the top"},
        {kivoOf("inside", {}, 2.4), 0, true, true, 0, "kivo/person_active", "on the Kivo dot"},
        {kivoOf("inside", {}, 2.4), 2, false, true, (28 + 27 / 1.4) * inside, "kivo/person_purple", "in range, not blocking"},
        {kivoOf("inside", {}, 2.4), 100, false, false, top, "kivo/person_inactive", "far away stops at the top"},
        {kivoOf("outside", kNearby, 2.4), 40, true, false, 110 * outside - 21, "kivo/person_active",
         "blocking keeps it inside the dashed boundary"},
        {kivoOf("outside", kNearby, 2.4), 5, false, false, 110 * outside + 21, "kivo/person_inactive",
         "not blocking keeps it beyond the dashed boundary"},
        {kivoOf("outside", kNearby, 2.4), 5, false, true, (82 + 28.0 / 21) * outside, "kivo/person_purple",
         "in range the distance alone counts"},
        {kivoOf("outside", {}, 2.4), 40, true, false, 143 * outside, "kivo/person_active", "no boundary: the distance counts"},
    };
    for (const Case& c : cases) {
        const auto g = KivoRadarGeometry::of(c.kivo, c.distance, c.isBlocking, c.inRange);
        EXPECT_NEAR(g.markerOffset(), c.offset, 1e-9) << c.why;
        EXPECT_EQ(g.markerImage(), c.image) << c.why;
    }
}

class KivoRadarViewTest : public testing::KivoScreenTest {
protected:
    std::unique_ptr<HeadlessHost> radar(Kivo kivo, std::optional<double> distance, bool isBlocking, bool inRange, double width) {
        return std::make_unique<HeadlessHost>(
            [=, this] {
                return viewkit::VStack({viewkit::Make<KivoRadarView>(kivo, distance, isBlocking, inRange), viewkit::Spacer(0)})
                    .background(*theme_->mainThemeBackgroundColor)
                    .environmentObject(theme_)
                    .colorScheme(viewkit::ColorScheme::Dark);
            },
            QSizeF(width, 260), plumloft::testing::appEnvironment());
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
};

TEST_F(KivoRadarViewTest, TheRadarTakesTheOfferedWidthUpTo480PointsAndHalfOfItInHeight) {
    const std::pair<double, double> cases[] = {{320, 172}, {600, 252}, {400, 212}};
    for (const auto& [width, height] : cases) {
        auto host = radar(makeKivo(), 1.5, false, true, width);
        host->update();
        const auto node = host->find(viewkit::testing::Query::component<KivoRadarView>());
        ASSERT_TRUE(node);
        EXPECT_NEAR(node.frame().width(), width, 0.5);
        EXPECT_NEAR(node.frame().height(), height, 0.5) << width;
    }
}

TEST_F(KivoRadarViewTest, TheZonesAndTheMarker) {
    struct Case {
        Kivo kivo;
        std::optional<double> distance;
        bool isBlocking;
        bool inRange;
        const char* golden;
    };
    const Case cases[] = {
        {kivoOf("inside", {}, 2.4), 1.5, false, true, "radar_inside"},
        {kivoOf("outside", {}, 4), 12, true, false, "radar_outside"},
        {kivoOf("outside", kNearby, 1), 3, false, false, "radar_nearby"},
        {kivoOf("inside", {}, 25), std::nullopt, false, false, "radar_no_distance"},
    };
    for (const Case& c : cases) {
        auto host = radar(c.kivo, c.distance, c.isBlocking, c.inRange, 360);
        host->update();
        expectGolden(*host, c.golden);
    }
}

}  // namespace
}  // namespace plumloft
