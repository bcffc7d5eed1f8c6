#include "viewkit/qt/animator.h"

#include <gtest/gtest.h>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {
namespace {

TEST(AnimationCurveTest, StartsAtZeroEndsAtOneAndNeverGoesBack) {
    for (auto curve : {Animation::Curve::Linear, Animation::Curve::EaseIn, Animation::Curve::EaseOut, Animation::Curve::EaseInOut,
                       Animation::Curve::Spring}) {
        EXPECT_DOUBLE_EQ(animationCurveValue(curve, 0), 0) << int(curve);
        EXPECT_DOUBLE_EQ(animationCurveValue(curve, 1), 1) << int(curve);
        EXPECT_DOUBLE_EQ(animationCurveValue(curve, 1.5), 1) << "past the end it stays there";
        double last = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = animationCurveValue(curve, i / 20.0);
            EXPECT_GE(v, last - 1e-12) << int(curve) << " at " << i;
            last = v;
        }
    }
    EXPECT_LT(animationCurveValue(Animation::Curve::EaseIn, 0.5), 0.5);
    EXPECT_GT(animationCurveValue(Animation::Curve::EaseOut, 0.5), 0.5);
}

struct Mover : Component {
    View body() override {
        return ZStack(Alignment::topLeading(),
                      {Rectangle().frame(40, 40).offset(right.get() ? 200 : 0, 0).accessibilityIdentifier(QStringLiteral("box")),
                       If(extra.get(), Text(QStringLiteral("New")).accessibilityIdentifier(QStringLiteral("extra")))})
            .frame(400, 100, Alignment::topLeading());
    }
    State<bool> right{this, false};
    State<bool> extra{this, false};
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph_ = std::make_unique<ViewGraph>([] { return Make<Mover>(); });
        graph_->setWindowSize(QSizeF(400, 100));
        graph_->setDidUpdate([this] { animator_.graphDidUpdate(*graph_); });
        graph_->update();
    }
    Element* find(const QString& id) { return testsupport::findIdentifier(*graph_, id); }
    Mover& mover() { return testsupport::component<Mover>(*graph_); }

    ManualRunLoop loop_;
    Animator animator_;
    std::unique_ptr<ViewGraph> graph_;
};

TEST_F(AnimatorTest, AnimatedChangeMovesFramesOverTheDuration) {
    const QRectF start = find(QStringLiteral("box"))->frame;
    withAnimation(Animation::linear(1.0), [&] { mover().right.set(true); });
    graph_->update();
    Element* box = find(QStringLiteral("box"));
    const QRectF end = box->frame;
    ASSERT_NE(start, end);
    ASSERT_TRUE(animator_.isAnimating());
    EXPECT_EQ(animator_.presentedFrame(*box), start) << "nothing moved yet";
    loop_.advance(0.5);
    const auto half = animator_.presentedFrame(*box);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->left(), (start.left() + end.left()) / 2, 4);
    {
        // Painting sees the presented frame, and the layout's frame comes back afterwards.
        Animator::PresentedFrames presented(animator_);
        EXPECT_EQ(box->frame, *half);
    }
    EXPECT_EQ(box->frame, end);
    loop_.advance(0.6);
    EXPECT_FALSE(animator_.isAnimating());
    EXPECT_FALSE(animator_.presentedFrame(*box));
}

TEST_F(AnimatorTest, ChangeWithoutAnimationJumps) {
    mover().right.set(true);
    graph_->update();
    EXPECT_FALSE(animator_.isAnimating());
}

TEST_F(AnimatorTest, ReversingMidwayStartsFromWhatIsOnScreen) {
    withAnimation(Animation::linear(1.0), [&] { mover().right.set(true); });
    graph_->update();
    loop_.advance(0.5);
    Element* box = find(QStringLiteral("box"));
    const QRectF midway = *animator_.presentedFrame(*box);
    withAnimation(Animation::linear(1.0), [&] { mover().right.set(false); });
    graph_->update();
    EXPECT_NEAR(animator_.presentedFrame(*box)->left(), midway.left(), 0.5);
}

TEST_F(AnimatorTest, AppearingViewsFadeIn) {
    withAnimation(Animation::linear(0.4), [&] { mover().extra.set(true); });
    graph_->update();
    Element* extra = find(QStringLiteral("extra"));
    ASSERT_NE(extra, nullptr);
    EXPECT_DOUBLE_EQ(animator_.presentedOpacity(*extra, 1.0), 0.0);
    loop_.advance(0.2);
    EXPECT_NEAR(animator_.presentedOpacity(*extra, 1.0), 0.5, 0.05);
    loop_.advance(0.3);
    EXPECT_DOUBLE_EQ(animator_.presentedOpacity(*extra, 1.0), 1.0);
}

}  // namespace
}  // namespace plumloft::viewkit::qt
