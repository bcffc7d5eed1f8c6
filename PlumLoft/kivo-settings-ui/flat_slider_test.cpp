#include "PlumLoft/kivo-settings-ui/flat_slider.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

constexpr FlatSliderScale kRadius{0.5, 30.0, 0.1};

TEST(FlatSliderScaleTest, APointerPositionSnapsToTheStepCountedFromZero) {
    struct Case {
        FlatSliderScale scale;
        double x;
        double expected;
        const char* why;
    };
    const double width = 200;
    const Case cases[] = {
        {kRadius, 0, 0.5, "the leading edge is the lower bound"},
        {kRadius, width, 30, "the trailing edge is the upper bound"},
        {kRadius, -40, 0.5, "left of the track counts as its start"},
        {kRadius, width + 40, 30, "right of the track counts as its end"},
        {kRadius, width / 2, 15.3, "15.25 rounds half away from zero"},
        {kRadius, 3, 0.9, "0.9425 snaps down to the nearest tenth"},
        {{0.5, 30, 2}, 0, 0, "a step that does not divide the bound snaps below it"},
        {{-10, 10, 1}, 55, -5, "-4.5 rounds away from zero"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.scale.valueAt(c.x, width), c.expected, 1e-9) << c.why;
    }
    EXPECT_EQ(kRadius.valueAt(50, 0), 0.5) << "an unmeasured track gives the lower bound";
}

TEST(FlatSliderScaleTest, TheFillAndKnobFollowTheValueAndTheKnobStaysOnTheTrack) {
    struct Case {
        double value;
        double fill;
        double knob;
        const char* why;
    };
    const double width = 295;  // 10 points per metre from 0.5 m
    const Case cases[] = {
        {0.5, 0, 0, "at the lower bound"},
        {15.25, 147.5, 139.5, "centred on the value"},
        {1, 5, 0, "the knob never leaves the leading edge"},
        {30, 295, 279, "the knob stops at the trailing edge"},
        {40, 395, 279, "above the bounds the fill runs past the track"},
        {0, 0, 0, "below the bounds there is no fill"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(kRadius.fillWidth(c.value, width), c.fill, 1e-9) << c.why;
        EXPECT_NEAR(kRadius.knobOffset(c.value, width), c.knob, 1e-9) << c.why;
    }
}

TEST(FlatSliderScaleTest, AKeyPressMovesOneStepWithinTheBounds) {
    EXPECT_NEAR(kRadius.stepped(2.4, 1), 2.5, 1e-9);
    EXPECT_NEAR(kRadius.stepped(2.4, -1), 2.3, 1e-9);
    EXPECT_NEAR(kRadius.stepped(2.43, 1), 2.5, 1e-9) << "an off-grid value lands on the grid";
    EXPECT_EQ(kRadius.stepped(30, 1), 30);
    EXPECT_EQ(kRadius.stepped(0.5, -1), 0.5);
    EXPECT_EQ(kRadius.stepped(45, -1), 30) << "a value beyond the bounds comes back into them";
}

class FlatSliderTest : public testing::KivoScreenTest {
protected:
    std::unique_ptr<HeadlessHost> slider(viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        return std::make_unique<HeadlessHost>(
            [this, scheme] {
                const auto value = viewkit::Binding<double>([this] { return value_; },
                                                            [this](double next) {
                                                                value_ = next;
                                                                writes_.push_back(next);
                                                            });
                return viewkit::Make<FlatSlider>(value, kRadius)
                    .accessibilityLabel(QStringLiteral("Radius"))
                    .padding(20)
                    .background(viewkit::View(viewkit::Rectangle()).foregroundColor(DSColor::bgSecondary()))
                    .colorScheme(scheme);
            },
            QSizeF(335, 56), plumloft::testing::appEnvironment(scheme));
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    double value_ = 2.4;
    std::vector<double> writes_;
};

TEST_F(FlatSliderTest, AClickSetsTheValueAtOnceAndADragFollowsThePointer) {
    auto host = slider();
    const auto node = host->findLabel("Radius");
    ASSERT_TRUE(node);
    EXPECT_NEAR(node.frame().width(), 295, 0.5) << "the slider takes the width offered";
    EXPECT_NEAR(node.frame().height(), 16, 0.5);
    expectGolden(*host, "flat_slider");

    const QPointF origin = node.frame().topLeft();
    host->tap(origin + QPointF(290, 8));
    ASSERT_FALSE(writes_.empty()) << "a click is enough";
    EXPECT_NEAR(value_, 29.5, 1e-9);

    writes_.clear();
    host->drag(origin + QPointF(10, 8), origin + QPointF(400, 8));
    EXPECT_GT(writes_.size(), 1u) << "every movement writes";
    EXPECT_EQ(value_, 30) << "past the trailing edge";
    host->drag(origin + QPointF(200, 8), origin + QPointF(-30, 8));
    EXPECT_EQ(value_, 0.5) << "past the leading edge";
    host->drag(origin + QPointF(10, 8), origin + QPointF(147.5, 8));
    EXPECT_NEAR(value_, 15.3, 1e-9);
}

// The filled track is drawn in the window's tint, so the application's windows show it in their accent.
TEST_F(FlatSliderTest, TheFilledTrackTakesTheWindowsTint) {
    value_ = 15.25;
    auto host = slider(viewkit::ColorScheme::Dark);
    const QRectF track = host->findLabel("Radius").frame();
    const QColor filled = host->snapshot(1.0).pixelColor(QPointF(track.left() + 40, track.center().y()).toPoint());
    const QColor accent = DSColor::fgAccent().resolved(viewkit::ColorScheme::Dark);
    EXPECT_LE(std::abs(filled.red() - accent.red()) + std::abs(filled.green() - accent.green()) +
                  std::abs(filled.blue() - accent.blue()),
              12)
        << filled.name().toStdString() << " instead of " << accent.name().toStdString();
}

TEST_F(FlatSliderTest, ArrowKeysStepAndHomeAndEndReachTheBounds) {
    auto host = slider(viewkit::ColorScheme::Dark);
    ASSERT_TRUE(host->findLabel("Radius").focus());
    struct Step {
        viewkit::Key key;
        double expected;
    };
    const Step steps[] = {{viewkit::Key::Right, 2.5}, {viewkit::Key::Up, 2.6},  {viewkit::Key::Left, 2.5},
                          {viewkit::Key::Down, 2.4},  {viewkit::Key::End, 30},  {viewkit::Key::Right, 30},
                          {viewkit::Key::Home, 0.5},  {viewkit::Key::Left, 0.5}};
    for (const Step& step : steps) {
        EXPECT_TRUE(host->pressKey(step.key));
        EXPECT_NEAR(value_, step.expected, 1e-9);
    }
}

}  // namespace
}  // namespace plumloft
