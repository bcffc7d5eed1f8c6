#include "PlumLoft/kivo-kit-ui/kivo_focus_card.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/kivo_focus_panel.h"
#include "PlumLoft/ui-kit/testing/golden.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/manual_run_loop.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;
using Kind = KivoFocusMoment::Kind;

// A window that is always there, so the panel keeps its card.
class StillWindow final : public KivoFocusPanelWindow {
public:
    bool isVisible() const override { return true; }
    void place() override {}
    void orderFrontWithoutActivating() override {}
    void setAlpha(double) override {}
    void fadeTo(double, double, std::function<void()>) override {}
    void orderOut() override {}
    double height() const override { return height_; }
    void setHeightKeepingTop(double height) override { height_ = height; }
    double height_ = 150;
};

KivoFocusMoment moment(Kind kind) {
    KivoFocusMoment made;
    made.kind = kind;
    made.kivoId = kind == Kind::ended ? QString() : QStringLiteral("K1");
    made.title = QStringLiteral("Desk");
    made.sessionId = QStringLiteral("S1");
    return made;
}

class KivoFocusCardTest : public ::testing::Test {
protected:
    KivoFocusCardTest() { viewkit::qt::registerApplicationResources(); }

    std::unique_ptr<HeadlessHost> showPanel(const KivoFocusMoment& shown) {
        auto host = std::make_unique<HeadlessHost>([this] { return viewkit::Make<KivoFocusPanelView>(panel_); },
                                                   QSizeF(KivoFocusPanel::kWidth, 200), plumloft::testing::appEnvironment());
        panel_->show(shown);
        host->update();
        return host;
    }
    Date now() const { return Clock::current().now(); }

    ManualRunLoop loop_;
    std::vector<QString> calls_;
    StillWindow* window_ = nullptr;
    std::shared_ptr<KivoFocusPanel> panel_ = std::make_shared<KivoFocusPanel>(
        loop_,
        [this](KivoFocusPanel&) {
            auto made = std::make_unique<StillWindow>();
            window_ = made.get();
            return made;
        },
        KivoFocusPanel::Actions{[this](const QString& kivo, const QString& session) {
                                    calls_.push_back(QStringLiteral("stop %1 %2").arg(kivo, session));
                                },
                                [this](const QString& kivo, qint64 minutes) {
                                    calls_.push_back(QStringLiteral("start %1 %2").arg(kivo).arg(minutes));
                                },
                                [this](const QString& kivo) { calls_.push_back(QStringLiteral("notNow %1").arg(kivo)); }});
};

TEST_F(KivoFocusCardTest, ARunningSessionCountsDownAndStopsFromTheCard) {
    KivoFocusMoment running = moment(Kind::running);
    running.endsAt = now().addingTimeInterval(25 * 60);
    running.body = QStringLiteral("Apps on Desk are blocked.");
    running.stop = true;
    auto host = showPanel(running);
    EXPECT_EQ(host->findId(QString::fromLatin1(kivofocusids::timer)).text(), QStringLiteral("0:25:00"));
    EXPECT_TRUE(host->findText(QStringLiteral("FOCUS")));
    testing::expectMatchesGolden(host->snapshot(), QStringLiteral("PlumLoft/kivo-kit-ui/testdata/focus_running.png"));

    host->advance(61);
    EXPECT_EQ(host->findId(QString::fromLatin1(kivofocusids::timer)).text(), QStringLiteral("0:23:59"));
    host->advance(3600);
    EXPECT_EQ(host->findId(QString::fromLatin1(kivofocusids::timer)).text(), QStringLiteral("0:00:00")) << "stands at zero";

    host->findId(QString::fromLatin1(kivofocusids::stop)).tap();
    EXPECT_EQ(calls_, std::vector<QString>{QStringLiteral("stop K1 S1")});
}

TEST_F(KivoFocusCardTest, AHeadlineTakesThePlaceOfTheCountdown) {
    KivoFocusMoment running = moment(Kind::running);
    running.endsAt = now().addingTimeInterval(3600);
    running.headline = QStringLiteral("Rest of day");
    running.body = QStringLiteral("Apps unblock at 11:59 PM.");
    auto host = showPanel(running);
    EXPECT_TRUE(host->findText(QStringLiteral("Rest of day")));
    EXPECT_FALSE(host->findId(QString::fromLatin1(kivofocusids::timer)));
    EXPECT_FALSE(host->findId(QString::fromLatin1(kivofocusids::stop)));
}

TEST_F(KivoFocusCardTest, ABreakOffersTwoLengthsAndNotNow) {
    struct Case {
        std::vector<qint64> lengths;
        QStringList pills;
    };
    const Case cases[] = {
        {{25, 50, 90}, {QStringLiteral("25 min"), QStringLiteral("50 min")}},
        {{30, -1}, {QStringLiteral("30 min"), QStringLiteral("Rest of day")}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        KivoFocusMoment pause = moment(Kind::breakTime);
        pause.since = now().addingTimeInterval(-90);
        pause.lengths = c.lengths;
        auto host = showPanel(pause);
        EXPECT_TRUE(host->findText(QStringLiteral("BREAK")));
        EXPECT_EQ(host->findId(QString::fromLatin1(kivofocusids::timer)).text(), QStringLiteral("0:01:30"));
        for (const QString& title : c.pills) {
            EXPECT_TRUE(host->findText(title)) << title.toStdString();
        }
        EXPECT_FALSE(host->findText(QStringLiteral("90 min")));
        if (c.lengths.size() == 3) {
            testing::expectMatchesGolden(host->snapshot(), QStringLiteral("PlumLoft/kivo-kit-ui/testdata/focus_break.png"));
            host->findText(QStringLiteral("50 min")).tap();
        }
        host->findId(QString::fromLatin1(kivofocusids::notNow)).tap();
    }
    EXPECT_EQ(calls_, (std::vector<QString>{QStringLiteral("start K1 50"), QStringLiteral("notNow K1"),
                                            QStringLiteral("notNow K1"), QStringLiteral("notNow K1")}));
}

TEST_F(KivoFocusCardTest, EndedNotStartedAndOfferCardsSayWhatHappened) {
    struct Case {
        Kind kind;
        const char* body;
        const char* golden;
    };
    const Case cases[] = {
        {Kind::ended, "Focus is over.", "focus_ended.png"},
        {Kind::notStarted, "Focus didn't start. Check your internet connection, then try again.", "focus_not_started.png"},
        {Kind::offer, "Pick a length to block this Kivo's apps.", "focus_offer.png"},
    };
    for (const Case& c : cases) {
        KivoFocusMoment shown = moment(c.kind);
        shown.lengths = {25, 50};
        auto host = showPanel(shown);
        EXPECT_TRUE(host->findText(QString::fromLatin1(c.body))) << c.golden;
        testing::expectMatchesGolden(host->snapshot(),
                                     QStringLiteral("PlumLoft/kivo-kit-ui/testdata/") + QString::fromLatin1(c.golden));
        if (c.kind == Kind::offer) {
            host->findText(QStringLiteral("25 min")).tap();
            host->findId(QString::fromLatin1(kivofocusids::notNow)).tap();
            EXPECT_TRUE(calls_.empty()) << "the offer card's buttons do nothing";
        }
    }
}

TEST_F(KivoFocusCardTest, ThePanelReportsItsHeightAndThePointerHoldsIt) {
    auto host = showPanel(moment(Kind::ended));
    ASSERT_TRUE(window_);
    EXPECT_GT(window_->height_, 60);
    EXPECT_LT(window_->height_, 150);
    host->findText(QStringLiteral("Focus is over.")).hover();
    EXPECT_TRUE(panel_->isHovering());
    host->moveMouse(QPointF(-10, -10));
    EXPECT_FALSE(panel_->isHovering());
}

}  // namespace
}  // namespace plumloft
