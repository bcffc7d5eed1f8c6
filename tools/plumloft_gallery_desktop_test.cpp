// The real `plumloft --gallery` on a private X11 desktop (Xvfb and Openbox), driven with xdotool as a user would: the
// settings passcode prompt takes the keyboard when it appears, a wrong passcode typed into it shows its error, and
// "Forgot passcode?" asks in a real message box before anything is erased, which Escape dismisses; the live Kivo scan
// page listens to the radio, here a recorded one; a Kivo's zone card switches to blocking away from the Kivo and its
// radius slider follows a drag. Screenshots are kept in the build tree.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/testing/xvfb_session.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::XvfbSession;

// Colours of the light appearance the gallery opens in.
constexpr QRgb kAccentText = 0x4F5BEF;   // "Forgot passcode?"
constexpr QRgb kWarningText = 0xB7791F;  // the prompt's error line
// Colours of the Kivo scan page's theme.
constexpr QRgb kScanningText = 0x4A9D52;  // the status "Scanning", on a radio that is on (small text: few exact pixels)
constexpr QRgb kSignalText = 0x6672FF;    // a Kivo card's last signal, the chart's median line, the suggestions
// Colours of the Kivo zone card, which is drawn dark.
constexpr QRgb kSelectorThumb = 0x6672FF;  // the chosen option of a two-option selector
constexpr QRgb kSliderFill = 0x0A84FF;     // the radius slider's fill

class GalleryDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        QProcessEnvironment environment = session_.environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        app_.setProcessEnvironment(environment);
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/plumloft_gallery_desktop_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\n%s\n", app_.readAllStandardError().constData(),
                         app_.readAllStandardOutput().constData());
        }
    }

    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    std::vector<uint32_t> visibleWindows() {
        const auto out = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(app_.processId())});
        std::vector<uint32_t> windows;
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (!line.trimmed().isEmpty()) {
                windows.push_back(line.trimmed().toUInt());
            }
        }
        return windows;
    }
    QImage screenshot() {
        QImage shot = session_.screenshot();
        EXPECT_FALSE(shot.isNull()) << "no screenshot";
        return shot;
    }
    // The bounds of the pixels of `color` in `image` (antialiasing leaves only the glyphs' cores exact), within
    // `area` when one is given.
    static std::optional<QRect> boundsOf(const QImage& image, QRgb color, int atLeast = 30, QRect area = {}) {
        return boundsAndCount(image, color, atLeast, area).first;
    }
    static std::pair<std::optional<QRect>, int> boundsAndCount(const QImage& image, QRgb color, int atLeast = 30,
                                                               QRect area = {}) {
        if (area.isNull()) {
            area = image.rect();
        }
        QRect found;
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                    found |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        return {count >= atLeast ? std::optional<QRect>(found) : std::nullopt, count};
    }
    bool click(QPoint point) {
        return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                        QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")});
    }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(GalleryDesktopTest, ThePasscodePromptTakesTypingAndAsksBeforeErasing) {
    // A page named alone opens the gallery on it.
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"),
               {QStringLiteral("--gallery-page"), QStringLiteral("Lock: prompts")});
    ASSERT_TRUE(eventually([&] { return visibleWindows().size() == 1; }, 30000)) << "the gallery window";
    // The prompt's link is drawn once the window has painted.
    std::optional<QRect> link;
    ASSERT_TRUE(eventually([&] { return (link = boundsOf(screenshot(), kAccentText)).has_value(); }, 10000))
        << "no \"Forgot passcode?\" on the page";
    EXPECT_FALSE(boundsOf(screenshot(), kWarningText)) << "no error before anything was typed";

    // Each prompt's hidden field takes the keyboard as it appears, so the last one has it: four wrong digits show
    // its error line.
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QString::number(visibleWindows().front()), QStringLiteral("sleep"),
                         QStringLiteral("0.3"), QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("1111")}));
    ASSERT_TRUE(eventually([&] { return boundsOf(screenshot(), kWarningText).has_value(); }, 5000))
        << "no \"Incorrect passcode\"";
    screenshot().save(shots_ + QStringLiteral("/wrong_passcode.png"));

    // "Forgot passcode?" asks first, in a message box of its own; Escape answers "Cancel" and erases nothing.
    const QPoint centre = link->center();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                         QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(eventually([&] { return visibleWindows().size() == 2; })) << "no confirmation";
    screenshot().save(shots_ + QStringLiteral("/erase_confirmation.png"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(eventually([&] { return visibleWindows().size() == 1; })) << "the confirmation stays";
    EXPECT_EQ(app_.state(), QProcess::Running) << "nothing was erased and relaunched";
}

TEST_F(GalleryDesktopTest, TheLiveScanPageHearsTheRadio) {
    QProcessEnvironment environment = app_.processEnvironment();
    environment.insert(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"),
                       plumloft::testing::sourceDir() + QStringLiteral("/PlumLoft/kivo-engine/testdata/kivo_on_desk.jsonl"));
    app_.setProcessEnvironment(environment);
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"),
               {QStringLiteral("--gallery"), QStringLiteral("--gallery-page"), QStringLiteral("Kivo scan: live")});
    ASSERT_TRUE(eventually([&] { return visibleWindows().size() == 1; }, 30000)) << "the gallery window";
    EXPECT_TRUE(eventually([&] { return boundsOf(screenshot(), kScanningText, 5).has_value(); }, 10000))
        << "the page did not start scanning on a powered radio";
    EXPECT_TRUE(eventually([&] { return boundsOf(screenshot(), kSignalText, 60).has_value(); }, 10000)) << "no Kivo heard";
    screenshot().save(shots_ + QStringLiteral("/kivo_scan_live.png"));
}

TEST_F(GalleryDesktopTest, TheZoneCardSwitchesToScrollZoneAndItsSliderFollowsADrag) {
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"),
               {QStringLiteral("--gallery"), QStringLiteral("--gallery-page"), QStringLiteral("Kivo zone radar card")});
    ASSERT_TRUE(eventually([&] { return visibleWindows().size() == 1; }, 30000)) << "the gallery window";
    // Two cards side by side: the left one blocks inside its range (one chosen option), the right one away from it,
    // near home (two chosen options).
    std::optional<QRect> thumbs;
    ASSERT_TRUE(eventually([&] { return (thumbs = boundsOf(screenshot(), kSelectorThumb, 500)).has_value(); }, 10000))
        << "no zone selector on the page";
    const QRect left(0, 0, thumbs->center().x(), screenshot().height());
    const auto [blockZone, before] = boundsAndCount(screenshot(), kSelectorThumb, 500, left);
    ASSERT_TRUE(blockZone) << "the left card's selector";

    // "Scroll zone" is the other half of the selector the thumb lies under.
    ASSERT_TRUE(click(blockZone->center() + QPoint(blockZone->width(), 0)));
    EXPECT_TRUE(eventually([&] { return boundsAndCount(screenshot(), kSelectorThumb, 500, left).second > before * 3 / 2; }, 5000))
        << "no away choice after choosing the scroll zone";

    std::optional<QRect> fill;
    ASSERT_TRUE(eventually([&] { return (fill = boundsOf(screenshot(), kSliderFill, 10, left)).has_value(); }, 5000))
        << "no radius slider";
    const int start = fill->width();
    const QPoint knob(fill->right() + 4, fill->center().y());
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(knob.x()), QString::number(knob.y()), QStringLiteral("sleep"),
                 QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                 QString::number(knob.x() + 120), QString::number(knob.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                 QStringLiteral("mousemove"), QString::number(knob.x() + 240), QString::number(knob.y()), QStringLiteral("sleep"),
                 QStringLiteral("0.2"), QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(eventually(
        [&] {
            const auto after = boundsOf(screenshot(), kSliderFill, 10, left);
            return after && after->width() > start + 200;
        },
        5000))
        << "the fill did not follow the drag";
    screenshot().save(shots_ + QStringLiteral("/kivo_zone_card.png"));
    EXPECT_EQ(app_.state(), QProcess::Running);
}

}  // namespace
}  // namespace plumloft
