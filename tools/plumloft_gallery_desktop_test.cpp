// The real `plumloft --gallery` on a private X11 desktop (Xvfb and Openbox), driven with xdotool as a user would: the
// settings passcode prompt takes the keyboard when it appears, a wrong passcode typed into it shows its error, and
// "Forgot passcode?" asks in a real message box before anything is erased, which Escape dismisses; the live Kivo scan
// page listens to the radio, here a recorded one. Screenshots are kept in the build tree.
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
    // The bounds of the pixels of `color` in `image` (antialiasing leaves only the glyphs' cores exact).
    static std::optional<QRect> boundsOf(const QImage& image, QRgb color, int atLeast = 30) {
        QRect found;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                    found |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        return count >= atLeast ? std::optional<QRect>(found) : std::nullopt;
    }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(GalleryDesktopTest, ThePasscodePromptTakesTypingAndAsksBeforeErasing) {
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"),
               {QStringLiteral("--gallery"), QStringLiteral("--gallery-page"), QStringLiteral("Lock: prompts")});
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

}  // namespace
}  // namespace plumloft
