#include "viewkit/qt/floating_panel.h"

#include <gtest/gtest.h>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {
namespace {

class FloatingPanelTest : public ::testing::Test {
protected:
    ManualRunLoop loop_;
    FloatingPanel panel_{[] { return Text(QStringLiteral("Focus")).padding(12); }, QSizeF(364, 150)};
};

TEST_F(FloatingPanelTest, NeverTakesTheFocusAndStaysOnTop) {
    const Qt::WindowFlags flags = panel_.widget()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel_.widget()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel_.widget()->testAttribute(Qt::WA_TranslucentBackground));
    panel_.orderFrontWithoutActivating();
    EXPECT_TRUE(panel_.isVisible());
    EXPECT_FALSE(panel_.widget()->isActiveWindow());
    EXPECT_EQ(panel_.host().graph().windowSize(), QSizeF(364, 150));
}

TEST_F(FloatingPanelTest, FadesOverTheDurationAndReportsTheEnd) {
    panel_.setAlpha(0);
    panel_.orderFrontWithoutActivating();
    int done = 0;
    panel_.animateAlpha(1, 0.2, [&] { ++done; });
    loop_.advance(0.1);
    EXPECT_GT(panel_.alpha(), 0.2);
    EXPECT_LT(panel_.alpha(), 0.8);
    loop_.advance(0.15);
    EXPECT_DOUBLE_EQ(panel_.alpha(), 1.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(panel_.isFading());
}

TEST_F(FloatingPanelTest, ANewFadeTakesOverFromWhereTheOldOneWas) {
    int fadedOut = 0, fadedIn = 0;
    panel_.animateAlpha(0, 0.2, [&] { ++fadedOut; });
    loop_.advance(0.1);
    const double midway = panel_.alpha();
    panel_.animateAlpha(1, 0.2, [&] { ++fadedIn; });
    loop_.advance(0.02);
    EXPECT_GE(panel_.alpha(), midway - 0.01) << "the fade turns round without jumping";
    loop_.advance(0.3);
    EXPECT_EQ(fadedOut, 0) << "the replaced fade never reports its end";
    EXPECT_EQ(fadedIn, 1);
    EXPECT_DOUBLE_EQ(panel_.alpha(), 1.0);
}

}  // namespace
}  // namespace plumloft::viewkit::qt
