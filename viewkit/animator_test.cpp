// The animation model: curves, springs, delays and repeats; scoped animations (withAnimation and
// `.animation(_, value)`); transitions; interpolated colours, angles, scales and effect values; and
// indeterminate progress, all driven with virtual time.

#include "viewkit/animator.h"

#include <gtest/gtest.h>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

TEST(AnimationCurveTest, EasedCurvesRunFromZeroToOneWithoutGoingBack) {
    for (const Animation& a : {Animation::linear(1), Animation::easeIn(1), Animation::easeOut(1), Animation::easeInOut(1)}) {
        EXPECT_DOUBLE_EQ(a.progress(0), 0);
        EXPECT_DOUBLE_EQ(a.progress(1), 1);
        EXPECT_DOUBLE_EQ(a.progress(1.5), 1) << "past the end it stays there";
        double last = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = a.progress(i / 20.0);
            EXPECT_GE(v, last - 1e-12) << int(a.curve()) << " at " << i;
            last = v;
        }
    }
    EXPECT_LT(Animation::easeIn(1).progress(0.5), 0.5);
    EXPECT_GT(Animation::easeOut(1).progress(0.5), 0.5);
}

TEST(AnimationCurveTest, SpringsOvershootByTheirDampingAndSettle) {
    const Animation bouncy = Animation::spring(0.5, 0.3);
    const Animation critical = Animation::spring(0.5, 1.0);
    double bouncyPeak = 0, criticalPeak = 0;
    for (double t = 0; t < bouncy.duration(); t += 0.005) {
        bouncyPeak = std::max(bouncyPeak, bouncy.progress(t));
        criticalPeak = std::max(criticalPeak, critical.progress(t));
    }
    EXPECT_GT(bouncyPeak, 1.2) << "a loose spring swings past its target";
    EXPECT_LE(criticalPeak, 1.0 + 1e-9) << "a critically damped one does not";
    EXPECT_NEAR(bouncy.progress(bouncy.duration() * 0.999), 1.0, 0.01) << "it has settled by its end";
    EXPECT_LT(Animation::spring(0.3).duration(), Animation::spring(0.9).duration()) << "a quicker response settles sooner";
    // A stiff interpolating spring is a quick one.
    EXPECT_LT(Animation::interpolatingSpring(400, 40).duration(), Animation::interpolatingSpring(20, 9).duration());
}

TEST(AnimationCurveTest, DelaysAndRepeats) {
    const Animation delayed = Animation::linear(1).delay(0.5);
    EXPECT_DOUBLE_EQ(delayed.progress(0.4), 0);
    EXPECT_NEAR(delayed.progress(1.0), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(delayed.totalDuration(), 1.5);
    const Animation pulse = Animation::linear(1).repeatForever();
    EXPECT_TRUE(std::isinf(pulse.totalDuration()));
    EXPECT_NEAR(pulse.progress(0.25), 0.25, 1e-9);
    EXPECT_NEAR(pulse.progress(1.25), 0.75, 1e-9) << "back again on the second run";
    EXPECT_NEAR(pulse.progress(2.25), 0.25, 1e-9);
    EXPECT_NEAR(Animation::linear(1).repeatForever(false).progress(1.25), 0.25, 1e-9) << "or from the start again";
    EXPECT_DOUBLE_EQ(Animation::linear(1).repeatCount(2).progress(5), 0) << "an even count ends where it began";
}

// A screen of the shapes of an animation: a box that moves, fades, turns and changes colour, an optional
// badge, and a shaking label.
struct Stage : Component {
    View body() override {
        return VStack(
                   {ZStack(Alignment::topLeading(), {Rectangle()
                                                         .fill(on.get() ? Color::hex(0x0000FF) : Color::hex(0xFF0000))
                                                         .frame(40, 40)
                                                         .rotationEffect(Angle::degrees(on.get() ? 90 : 0))
                                                         .scaleEffect(on.get() ? 2 : 1)
                                                         .opacity(on.get() ? 0.2 : 1)
                                                         .offset(on.get() ? 200 : 0, 0)
                                                         .accessibilityIdentifier(QStringLiteral("box"))})
                        .frame(400, 60, Alignment::topLeading()),
                    If(badge.get(),
                       [&] {
                           return Text(QStringLiteral("Badge"))
                               .transition(*transition)
                               .accessibilityIdentifier(QStringLiteral("badge"));
                       }),
                    Text(QStringLiteral("Shaken"))
                        .geometryEffect(shakes.get(),
                                        [](double t, QSizeF) { return QTransform::fromTranslate(6 * std::sin(6 * M_PI * t), 0); })
                        .animation(Animation::easeInOut(0.4), shakes.get())
                        .accessibilityIdentifier(QStringLiteral("shaken")),
                    Text(QStringLiteral("Elsewhere")).offset(other.get(), 0).accessibilityIdentifier(QStringLiteral("other"))})
            .frame(400, 300, Alignment::topLeading());
    }
    State<bool> on{this, false};
    State<bool> badge{this, false};
    State<double> shakes{this, 0};
    State<double> other{this, 0};
    Retained<Transition> transition{Transition::opacity()};
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { host.setAnimationsEnabled(true); }
    Element* find(const QString& id) { return host.findId(id).element(); }
    Stage& stage() { return *host.findComponent<Stage>(); }
    Animator& animator() { return *host.animator(); }
    void change(std::function<void()> body, std::optional<Animation> animation = Animation::linear(1.0)) {
        withAnimation(animation, body);
        host.update();
    }

    HeadlessHost host{[] { return Make<Stage>(); }, QSizeF(400, 300)};
};

TEST_F(AnimatorTest, AnAnimatedChangeMovesFadesTurnsScalesAndRecoloursOverItsDuration) {
    Element* box = find(QStringLiteral("box"));
    const QRectF start = box->frame;
    change([&] { stage().on.set(true); });
    const QRectF end = box->frame;
    ASSERT_NE(start, end);
    ASSERT_TRUE(animator().isAnimating());
    EXPECT_EQ(*animator().presentedFrame(*box), start) << "nothing moved yet";
    host.advance(0.5);
    const auto half = animator().presentation(*box);
    ASSERT_TRUE(half);
    EXPECT_NEAR(animator().presentedFrame(*box)->left(), (start.left() + end.left()) / 2, 1);
    EXPECT_NEAR(half->values.opacity, 0.6, 0.01);
    EXPECT_NEAR(half->values.rotations.at(0), 45, 0.5);
    EXPECT_NEAR(half->values.scales.at(0).x(), 1.5, 0.01);
    // The shape inside the modified frame changes its colour.
    const auto fill = animator().presentation(*box->children.front());
    ASSERT_TRUE(fill && fill->values.color);
    EXPECT_NEAR(fill->values.color->red(), 128, 2);
    EXPECT_NEAR(fill->values.color->blue(), 128, 2);
    {
        // Painting sees the presented frame, and the layout's frame comes back afterwards.
        Animator::PresentedFrames presented(animator());
        EXPECT_EQ(box->frame, *animator().presentedFrame(*box));
    }
    EXPECT_EQ(box->frame, end);
    host.advance(0.6);
    EXPECT_FALSE(animator().isAnimating());
}

TEST_F(AnimatorTest, OnlyTheChangesOfTheAnimatedScopeAnimate) {
    Element* box = find(QStringLiteral("box"));
    Element* other = find(QStringLiteral("other"));
    // Two changes of one turn: one animated, one not. Only the animated one's views move gradually.
    withAnimation(Animation::linear(1), [&] { stage().on.set(true); });
    stage().other.set(50);
    host.update();
    EXPECT_TRUE(animator().presentedFrame(*box));
    EXPECT_FALSE(animator().presentation(*other)) << "the plain change jumps";
    // A change without animation jumps, and stops an animation running there.
    host.advance(0.3);
    stage().on.set(false);
    host.update();
    EXPECT_FALSE(animator().presentation(*box));
}

TEST_F(AnimatorTest, WhatIsPresentedHoldsStillUntilTheNextFrame) {
    Element* box = find(QStringLiteral("box"));
    change([&] { stage().on.set(true); });
    host.advance(0.25);
    const QRectF atFrame = *animator().presentedFrame(*box);
    const double opacity = animator().presentedOpacity(*box);
    // The clock moves on before a late paint: the paint still draws the frame its damage was found for.
    host.runLoop().setWallClock(host.runLoop().now() + 0.3);
    EXPECT_EQ(*animator().presentedFrame(*box), atFrame);
    EXPECT_EQ(animator().presentedOpacity(*box), opacity);
    animator().beginFrame();
    EXPECT_GT(animator().presentedFrame(*box)->left(), atFrame.left() + 10) << "the next frame takes the time";
}

TEST_F(AnimatorTest, ReversingMidwayStartsFromWhatIsOnScreen) {
    change([&] { stage().on.set(true); });
    host.advance(0.5);
    Element* box = find(QStringLiteral("box"));
    const QRectF midway = *animator().presentedFrame(*box);
    change([&] { stage().on.set(false); });
    EXPECT_NEAR(animator().presentedFrame(*box)->left(), midway.left(), 0.5);
}

TEST_F(AnimatorTest, InsertedAndRemovedViewsComeAndGoByTheirTransition) {
    struct Case {
        const char* name;
        Transition transition;
        std::function<void(const Presentation&, const QRectF&, double progress)> check;
    };
    const Case cases[] = {
        {"fades by default", Transition::opacity(),
         [](const Presentation& p, const QRectF&, double t) { EXPECT_NEAR(p.transitionOpacity, t, 0.02); }},
        {"moves in from the leading edge", Transition::move(Edge::Leading),
         [](const Presentation& p, const QRectF& frame, double t) { EXPECT_NEAR(p.offset.x(), -frame.width() * (1 - t), 0.5); }},
        {"grows from nothing", Transition::scale(),
         [](const Presentation& p, const QRectF&, double t) { EXPECT_NEAR(p.scale, t, 0.02); }},
    };
    for (const Case& c : cases) {
        *stage().transition = c.transition;
        change([&] { stage().badge.set(true); });
        Element* badge = find(QStringLiteral("badge"));
        ASSERT_NE(badge, nullptr) << c.name;
        host.advance(0.25);
        auto presented = animator().presentation(*badge);
        ASSERT_TRUE(presented) << c.name;
        c.check(*presented, badge->frame, 0.25);
        host.advance(1);
        // Removed, it stays on screen while it leaves, then goes.
        change([&] { stage().badge.set(false); });
        EXPECT_FALSE(host.findId(QStringLiteral("badge")).exists()) << "gone from the tree at once";
        const auto leaving = animator().leaving(*host.findId(QStringLiteral("box")).element()->parent->parent->parent);
        ASSERT_EQ(leaving.size(), 1u) << c.name;
        host.advance(0.75);
        auto out = animator().presentation(*leaving.front().second);
        ASSERT_TRUE(out) << c.name;
        c.check(*out, leaving.front().second->frame, 0.25);
        host.advance(0.5);
        EXPECT_FALSE(animator().isAnimating()) << c.name;
    }
}

TEST_F(AnimatorTest, ACustomEffectValueAnimatesThroughEveryValueInBetween) {
    Element* shaken = find(QStringLiteral("shaken"));
    const double x = shaken->frame.left();
    // No withAnimation: the view's own `.animation(_, value)` animates the change of its value.
    stage().shakes.set(1);
    host.update();
    double widest = 0;
    for (int step = 0; step < 40; ++step) {
        host.advance(0.01);
        const auto p = animator().presentation(*shaken);
        ASSERT_TRUE(p);
        widest = std::max(widest, std::abs(6 * std::sin(6 * M_PI * p->values.effects.at(0))));
    }
    EXPECT_GT(widest, 5.5) << "it swung out to about six points";
    host.advance(0.1);
    EXPECT_FALSE(animator().presentation(*shaken));
    EXPECT_DOUBLE_EQ(shaken->frame.left(), x) << "the layout never moved";
    // At rest at a twelfth past a whole shake, the ink sits six points right of the frame.
    auto inkLeft = [&] {
        const QImage image = host.snapshot(1.0);
        const QRectF f = shaken->frame;
        for (int px = int(f.left()) - 10; px < int(f.right()); ++px) {
            for (int py = int(f.top()); py < int(f.bottom()); ++py) {
                if (image.pixelColor(px, py).lightness() < 120) {
                    return px;
                }
            }
        }
        return -1;
    };
    const int restingInk = inkLeft();
    stage().shakes.set(1.0 + 1.0 / 12);
    host.update();
    host.advance(0.5);
    EXPECT_FALSE(animator().isAnimating());
    EXPECT_NEAR(inkLeft() - restingInk, 6, 1);
}

TEST_F(AnimatorTest, ADelayHoldsTheOldValueAndRepeatForeverKeepsGoing) {
    Element* box = find(QStringLiteral("box"));
    const QRectF start = box->frame;
    change([&] { stage().on.set(true); }, Animation::linear(1).delay(0.5));
    host.advance(0.4);
    EXPECT_EQ(*animator().presentedFrame(*box), start);
    host.advance(0.6);
    EXPECT_GT(animator().presentedFrame(*box)->left(), start.left());
    change([&] { stage().on.set(false); }, Animation::linear(0.5).repeatForever());
    host.advance(10);
    EXPECT_TRUE(animator().isAnimating()) << "a pulse runs until the value changes again";
    change([&] { stage().on.set(true); }, std::nullopt);
    EXPECT_FALSE(animator().presentation(*box));
}

struct Spinners : Component {
    View body() override {
        return VStack(10, {ProgressView().frame({.width = 200}), ProgressView().progressViewStyle(ProgressViewStyle::Circular)})
            .padding(10);
    }
};

// A shadowed card keeps a picture of its content between paints; what its content presents midway must reach it.
struct ShadowedCard : Component {
    View body() override {
        return ZStack({Rectangle()
                           .fill(on.get() ? Color::hex(0x0000FF) : Color::hex(0xFF0000))
                           .frame(40, 40)
                           .rotationEffect(Angle::degrees(turned.get() ? 45 : 0))})
            .padding(10)
            .shadow(Color::black().opacity(0.5), 4)
            .frame(120, 120);
    }
    State<bool> on{this, false};
    State<bool> turned{this, false};
};

TEST(KeptPicturesTest, AShadowedCardShowsWhatItsContentPresentsMidway) {
    struct Case {
        const char* name;
        std::function<void(ShadowedCard&)> change;
    };
    const Case cases[] = {
        {"a colour", [](ShadowedCard& card) { card.on.set(true); }},
        {"a turn", [](ShadowedCard& card) { card.turned.set(true); }},
    };
    for (const Case& c : cases) {
        // Two hosts play the same change; only the first painted its first frame, and so keeps a picture of it.
        HeadlessHost painted([] { return Make<ShadowedCard>(); }, QSizeF(120, 120));
        HeadlessHost fresh([] { return Make<ShadowedCard>(); }, QSizeF(120, 120));
        for (HeadlessHost* host : {&painted, &fresh}) {
            host->setAnimationsEnabled(true);
            withAnimation(Animation::linear(1.0), [&] { c.change(*host->findComponent<ShadowedCard>()); });
            host->update();
        }
        (void)painted.snapshot(1.0);
        painted.advance(0.5);
        fresh.advance(0.5);
        EXPECT_EQ(painted.snapshot(1.0), fresh.snapshot(1.0)) << c.name;
    }
}

TEST(IndeterminateProgressTest, MovesWithTimeAndKeepsTheHostRedrawing) {
    HeadlessHost host([] { return Make<Spinners>(); }, QSizeF(240, 80));
    host.setAnimationsEnabled(true);
    EXPECT_TRUE(host.animator()->isAnimating()) << "a drawing host keeps repainting while it shows";
    const QImage before = host.snapshot(1.0);
    host.advance(0.3);
    const QImage after = host.snapshot(1.0);
    EXPECT_NE(before, after);
    // The same moment of both cycles (the bar's 1.4 s and the spinner's 0.9 s) draws the same picture.
    host.advance(12.6 - 0.3);
    // Up to a shade on antialiased edges: the phase is computed from a large clock value.
    const QImage again = host.snapshot(1.0);
    ASSERT_EQ(again.size(), before.size());
    int worst = 0;
    for (int y = 0; y < again.height(); ++y) {
        for (int x = 0; x < again.width(); ++x) {
            const QRgb a = again.pixel(x, y), b = before.pixel(x, y);
            worst =
                std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(worst, 4);
}

}  // namespace
}  // namespace plumloft::viewkit
