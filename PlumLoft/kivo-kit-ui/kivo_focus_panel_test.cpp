#include "PlumLoft/kivo-kit-ui/kivo_focus_panel.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/kivo_engine_focus_host.h"
#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

// A window that records what the panel did and fades at once after its duration.
class RecordingWindow final : public KivoFocusPanelWindow {
public:
    explicit RecordingWindow(RunLoop& loop) : loop_(loop) {}
    bool isVisible() const override { return visible; }
    void place() override { ++placements; }
    void orderFrontWithoutActivating() override { visible = true; }
    void setAlpha(double value) override { alpha = value; }
    void fadeTo(double value, double seconds, std::function<void()> done) override {
        ++fades;
        fade_ = loop_.scheduleOnce(seconds, [this, value, done] {
            alpha = value;
            if (done) {
                done();
            }
        });
    }
    void orderOut() override { visible = false; }
    double height() const override { return heightValue; }
    void setHeightKeepingTop(double value) override {
        heightValue = value;
        ++resizes;
    }

    bool visible = false;
    double alpha = 1;
    int placements = 0;
    int fades = 0;
    int resizes = 0;
    double heightValue = 150;

private:
    RunLoop& loop_;
    TimerHandle fade_;
};

KivoFocusMoment panelMoment(KivoFocusMoment::Kind kind, const char* kivoId = "K1", bool stop = false) {
    KivoFocusMoment made;
    made.kind = kind;
    made.kivoId = kind == KivoFocusMoment::Kind::ended ? QString() : QString::fromLatin1(kivoId);
    made.title = QStringLiteral("Desk");
    made.stop = stop;
    return made;
}

class KivoFocusPanelTest : public ::testing::Test {
protected:
    bool shown() const { return panel_.moment.get().has_value(); }

    ManualRunLoop loop_;
    RecordingWindow* window_ = nullptr;
    KivoFocusPanel panel_{loop_,
                          [this](KivoFocusPanel&) {
                              auto made = std::make_unique<RecordingWindow>(loop_);
                              window_ = made.get();
                              return made;
                          },
                          {}};
};

TEST_F(KivoFocusPanelTest, EachCardHidesAfterItsOwnDelay) {
    using Kind = KivoFocusMoment::Kind;
    struct Case {
        const char* name;
        KivoFocusMoment shown;
        std::optional<double> delay;
    };
    const Case cases[] = {
        {"running with stop", panelMoment(Kind::running, "K1", true), std::nullopt},
        {"running", panelMoment(Kind::running), 8},
        {"break", panelMoment(Kind::breakTime), 60},
        {"ended", panelMoment(Kind::ended), 6},
        {"not started", panelMoment(Kind::notStarted), 8},
        {"offer", panelMoment(Kind::offer), 8},
    };
    for (const Case& c : cases) {
        panel_.show(c.shown);
        if (!c.delay) {
            loop_.advance(3600);
            EXPECT_TRUE(shown()) << c.name;
            panel_.hide();
            loop_.advance(1);
            continue;
        }
        loop_.advance(*c.delay - 0.01);
        EXPECT_TRUE(shown()) << c.name;
        loop_.advance(0.01);
        EXPECT_FALSE(shown()) << c.name;
        loop_.advance(1);
        EXPECT_FALSE(window_->visible) << c.name << ": ordered out after the fade";
    }
}

TEST_F(KivoFocusPanelTest, ASecondCardReplacesTheFirstInPlaceAndRestartsTheDelay) {
    panel_.show(panelMoment(KivoFocusMoment::Kind::running));
    loop_.advance(1);
    EXPECT_EQ(window_->placements, 1);
    loop_.advance(6);
    panel_.show(panelMoment(KivoFocusMoment::Kind::ended));
    EXPECT_EQ(window_->placements, 1) << "a visible window keeps its place";
    loop_.advance(2);
    EXPECT_TRUE(shown()) << "the first card's timer does not hide the second";
    loop_.advance(4);
    EXPECT_FALSE(shown());
}

TEST_F(KivoFocusPanelTest, ACardShownDuringTheFadeOutKeepsTheWindow) {
    panel_.show(panelMoment(KivoFocusMoment::Kind::running));
    loop_.advance(1);
    panel_.hide();
    loop_.advance(0.1);
    panel_.show(panelMoment(KivoFocusMoment::Kind::notStarted));
    loop_.advance(0.5);
    EXPECT_TRUE(window_->visible);
    EXPECT_EQ(window_->alpha, 1);
}

TEST_F(KivoFocusPanelTest, HoveringHoldsTheCardAndLeavingHidesItFourSecondsLater) {
    panel_.show(panelMoment(KivoFocusMoment::Kind::breakTime));
    panel_.setHovering(true);
    loop_.advance(120);
    EXPECT_TRUE(shown());
    panel_.setHovering(false);
    loop_.advance(3.9);
    EXPECT_TRUE(shown());
    loop_.advance(0.1);
    EXPECT_FALSE(shown());

    panel_.show(panelMoment(KivoFocusMoment::Kind::running, "K1", true));
    panel_.setHovering(true);
    panel_.setHovering(false);
    loop_.advance(60);
    EXPECT_TRUE(shown()) << "a card with a stop button has no delay";
}

TEST_F(KivoFocusPanelTest, OnlyTheShownKivosCardIsTakenDown) {
    panel_.show(panelMoment(KivoFocusMoment::Kind::running, "K1", true));
    panel_.hide(QStringLiteral("K2"));
    EXPECT_TRUE(shown());
    panel_.hide(QStringLiteral("K1"));
    EXPECT_FALSE(shown());
    panel_.show(panelMoment(KivoFocusMoment::Kind::ended));
    panel_.hide(QString());
    EXPECT_TRUE(shown()) << "an ended card belongs to no Kivo";
}

TEST_F(KivoFocusPanelTest, TheWindowFollowsTheContentHeightBeyondHalfAPoint) {
    panel_.updateHeight(120);
    panel_.show(panelMoment(KivoFocusMoment::Kind::ended));
    panel_.updateHeight(150.4);
    EXPECT_EQ(window_->resizes, 0);
    panel_.updateHeight(170);
    EXPECT_EQ(window_->heightValue, 170);
    panel_.updateHeight(0);
    EXPECT_EQ(window_->resizes, 1);
}

// The focus engine asks its host whether a card is up before it brings the away card back; the panel takes cards
// down by itself, and the host must not keep answering for a card that is gone.
class KivoFocusPanelOverTheHostTest : public testing::KivoEngineTest {
protected:
    KivoFocusPanel panel_{loop_, [this](KivoFocusPanel&) { return std::make_unique<RecordingWindow>(loop_); }, {}};
};

TEST_F(KivoFocusPanelOverTheHostTest, TheHostSeesACardThePanelTookDown) {
    using Kind = KivoFocusMoment::Kind;
    struct Case {
        const char* name;
        KivoFocusMoment card;
        std::function<void(KivoFocusPanel&)> meanwhile;
        bool shown;
    };
    const Case cases[] = {
        {"a card after its delay", panelMoment(Kind::offer, "K2"), [](KivoFocusPanel&) {}, false},
        {"a card closed from its button", panelMoment(Kind::running, "K2", true),
         [](KivoFocusPanel& panel) { panel.hide(QStringLiteral("K2")); }, false},
        {"a card without a delay", panelMoment(Kind::running, "K1", true), [](KivoFocusPanel&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivoEngineFocusHost host(engine(), cloud_);
        host.setPanel(&panel_);
        host.showMoment(c.card);
        EXPECT_TRUE(host.panelShowsMoment());
        c.meanwhile(panel_);
        loop_.advance(61);
        EXPECT_EQ(host.panelShowsMoment(), c.shown);
        host.hidePanel();
        loop_.advance(1);
    }
}

}  // namespace
}  // namespace plumloft
