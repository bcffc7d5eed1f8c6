// The real `plumloft` on a private X11 desktop with no Kivo paired and its radio played from a recorded
// advertisement file: the main window's Kivo page offers pairing, its pairing sheet lists the Kivo heard on the
// desk, and choosing it walks the set-up wizard to its end: this computer's calibration and the spot measurement
// from the recorded signal, a blocked site, a schedule, and the finish, after which the Kivo is stored and the
// sidebar lists it. No cloud is configured, so pairing asks for no sign-in. Buttons are found by the words on
// them (OCR); screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::phraseIn;
using testing::XvfbSession;

constexpr QRgb kPrimaryPill = 0x6672FF;
// "Pair kivo" stands a pill and a gap (50 + 16 points) under "See how kivo works".
constexpr int kPairBelowShop = 66;
constexpr int kSheetWidth = 640;
// The middle of the first row of heard Kivos, under the sheet's title and its Bluetooth line.
constexpr int kFirstCandidateRow = 140;
constexpr int kBelowProgress = 40;
constexpr int kPillMinWidth = 400;
constexpr int kPillMinHeight = 10;

// The Kivo advertising about a metre away twice a second, over and over.
QByteArray deskRecording() {
    QByteArray text = "{\"at\": 0, \"state\": \"poweredOn\"}\n";
    for (int i = 1; i <= 11; ++i) {
        text += QStringLiteral(
                    "{\"at\": %1, \"peripheral\": \"C0:FF:EE:00:00:01\", \"rssi\": -58, \"serviceData\": "
                    "{\"FEAA\": \"00EE00112233445566778899A1B2C3D4E5F60000\"}}\n")
                    .arg(i * 0.5)
                    .toUtf8();
    }
    return text + "{\"loop\": 0.5}\n";
}

class KivoPairingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        session_.startClient(
            QStringLiteral("trayer"),
            {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("left"),
             QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
        ASSERT_TRUE(eventually([&] { return session_.clientWindow(QStringLiteral("panel")) != 0; }));
        auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        const QString radio = home_.path() + QStringLiteral("/radio.jsonl");
        ASSERT_TRUE(plumloft::testing::writeFile(radio, deskRecording()));
        environment->insert(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"), radio);
        app_.setProcessEnvironment(*environment);
        app_.setProcessChannelMode(QProcess::MergedChannels);

        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/kivo_pairing_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        if (HasFailure()) {
            keep(session_.screenshot(), QStringLiteral("failure"));
        }
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAll().constData(),
                         plumloft::testing::readFile(home_.logFilePath()).constData());
        }
    }

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    // The main window, told from the status item's window (also "PlumLoft") by its size.
    std::optional<Geometry> mainWindow() {
        const auto out = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(app_.processId()),
                                                                  QStringLiteral("--name"), QStringLiteral("^PlumLoft$")});
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (const auto frame = testing::geometryOnRoot(session_, line.trimmed().toUInt()); frame && frame->width > 400) {
                return frame;
            }
        }
        return std::nullopt;
    }
    // The pairing sheet: the application's window as wide as the sheet.
    std::optional<Geometry> sheetWindow() {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), QStringLiteral(".*")});
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (const auto frame = testing::geometryOnRoot(session_, line.trimmed().toUInt());
                frame && frame->width == kSheetWidth) {
                return frame;
            }
        }
        return std::nullopt;
    }
    // The middle of the enabled primary pill in the sheet: the tallest band of rows filled with its colour across
    // most of the sheet (a selected card's outline is as wide but a row or two high; the progress bar is higher up).
    static std::optional<QPoint> pill(const QImage& shot, const Geometry& sheet) {
        return testing::pillBand(shot, QRect(sheet.x, sheet.y + kBelowProgress, sheet.width, sheet.height - kBelowProgress),
                                 {kPrimaryPill}, kPillMinWidth, kPillMinHeight);
    }
    // The paired Kivos as the application stored them: a data value of the shared suite's file.
    QByteArray storedKivos() const {
        const QJsonObject suite =
            QJsonDocument::fromJson(
                plumloft::testing::readFile(home_.configHome() + QStringLiteral("/PlumLoft/group.PlumLoft.macos.json")))
                .object();
        const QJsonValue value = suite.value(QStringLiteral("macKivos_v1"));
        for (const QJsonValue& field : value.toObject()) {
            return QByteArray::fromBase64(field.toString().toLatin1());
        }
        return value.toString().toUtf8();
    }
    std::optional<QRect> waitForPhrase(const QRect& area, const QString& phrase, int milliseconds = 30000) {
        return testing::waitForPhrase(session_, area, phrase, milliseconds);
    }
    // Clicks `phrase` once it can be read in `area`.
    bool clickPhrase(const QRect& area, const QString& phrase) {
        const auto found = waitForPhrase(area, phrase);
        return found && click(found->center());
    }
    bool click(QPoint at) { return testing::click(session_, at); }
    void keep(const QImage& shot, const QString& name) { shot.save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(KivoPairingEndToEndTest, TheKivoHeardNearbyIsSetUpThroughTheWizardAndListedInTheSidebar) {
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Playing Bluetooth recording"));
    ASSERT_TRUE(waitForLog("Status item uses popover"));
    // The show-window hotkey asks for the main window.
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+shift+s")}).has_value());
    std::optional<Geometry> frame;
    ASSERT_TRUE(eventually([&] { return (frame = mainWindow()).has_value(); })) << "no main window";
    testing::runEventsFor(1000);
    keep(session_.screenshot(), QStringLiteral("main_window"));

    // The Kivo row of the sidebar shows the empty page; a loaded machine may still be laying the window out when
    // the first click comes, so click again after a while.
    std::optional<QPoint> shop;
    QImage shot;
    for (int attempt = 0; attempt < 4 && !shop; ++attempt) {
        ASSERT_TRUE(click(
            {frame->x + testing::kSidebarFirstRow.x(), frame->y + testing::kSidebarFirstRow.y() + testing::kSidebarRowPitch}));
        eventually(
            [&] {
                shot = session_.screenshot();
                return (shop = testing::centreOf(shot, kPrimaryPill)).has_value();
            },
            5000);
    }
    keep(shot, QStringLiteral("empty_page"));
    ASSERT_TRUE(shop) << "no empty Kivo page with its shop pill";

    ASSERT_TRUE(click({shop->x(), shop->y() + kPairBelowShop}));
    // The sheet's row of the heard Kivo asks the cloud about its claim when it shows; without a cloud that fails.
    ASSERT_TRUE(waitForLog("Claim lookup PL-A1B2C3D4E5F6")) << "the pairing sheet does not list the Kivo on the desk";
    testing::runEventsFor(800);
    keep(session_.screenshot(), QStringLiteral("pairing_sheet"));

    // Choosing the row starts the set-up wizard in the sheet.
    std::optional<Geometry> sheet;
    ASSERT_TRUE(eventually([&] { return (sheet = sheetWindow()).has_value(); }));
    ASSERT_TRUE(click({sheet->x + sheet->width / 2, sheet->y + kFirstCandidateRow}));
    testing::runEventsFor(1000);
    keep(session_.screenshot(), QStringLiteral("wizard_location"));

    // Each step: a choice where the step asks for one, then "Continue".
    const auto step = [&](const QString& name, std::optional<QPoint> choice) {
        if (choice) {
            EXPECT_TRUE(click({sheet->x + choice->x(), sheet->y + choice->y()}));
        }
        std::optional<QPoint> next;
        EXPECT_TRUE(eventually([&] { return (next = pill(session_.screenshot(), *sheet)).has_value(); }, 20000))
            << "no Continue on " << name.toStdString();
        keep(session_.screenshot(), QStringLiteral("wizard_") + name);
        if (next) {
            EXPECT_TRUE(click(*next));
        }
        testing::runEventsFor(800);
    };
    // The Desk tile; the Kivo takes its name.
    step(QStringLiteral("location"), QPoint(170, 315));
    step(QStringLiteral("floors"), QPoint(320, 110));
    // This computer's calibration comes next: twenty seconds of the Kivo on the desk.
    const QRect area(sheet->x, sheet->y, sheet->width, sheet->height);
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Calibrate"))) << "no Calibrate on the calibration step";
    ASSERT_TRUE(waitForLog("Computer calibration started with PL-A1B2C3D4E5F6")) << "Calibrate started no calibration";
    keep(session_.screenshot(), QStringLiteral("wizard_calibrating"));
    ASSERT_TRUE(waitForLog("Computer calibration applied", 60000)) << "the calibration did not succeed";
    ASSERT_TRUE(waitForPhrase(area, QStringLiteral("calibrated"))) << "the step does not show the calibration's success";
    keep(session_.screenshot(), QStringLiteral("wizard_calibrated"));
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Continue")));

    // Three pages of placement advice.
    for (const char* button : {"Next", "Next", "Continue"}) {
        ASSERT_TRUE(clickPhrase(area, QLatin1String(button))) << "no " << button << " in the placement advice";
        testing::runEventsFor(500);
    }

    // The spot measurement: fifteen seconds, then the range it sets.
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Measure"))) << "no Measure on the measurement step";
    ASSERT_TRUE(waitForLog("Calibration started for PL-A1B2C3D4E5F6")) << "Measure started no measurement";
    keep(session_.screenshot(), QStringLiteral("wizard_measuring"));
    ASSERT_TRUE(waitForPhrase(area, QStringLiteral("Range set to about"), 60000)) << "the measurement set no range";
    keep(session_.screenshot(), QStringLiteral("wizard_measured"));
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Continue")));

    // Blocking style: block what is listed, here one site typed into the websites field.
    const auto field = waitForPhrase(area, QStringLiteral("ex:"));
    ASSERT_TRUE(field) << "no website field on the apps step";
    ASSERT_TRUE(click(field->center()));
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                                         QStringLiteral("video.example")}));
    keep(session_.screenshot(), QStringLiteral("wizard_apps"));
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Continue")));

    // The schedule: all the time.
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("All the time"))) << "no schedule step";
    keep(session_.screenshot(), QStringLiteral("wizard_schedule"));
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Continue")));

    // The summary; its Continue pairs the Kivo and closes the sheet.
    ASSERT_TRUE(waitForPhrase(area, QStringLiteral("You're all set!"))) << "no completion step";
    keep(session_.screenshot(), QStringLiteral("wizard_completion"));
    ASSERT_TRUE(clickPhrase(area, QStringLiteral("Continue")));
    ASSERT_TRUE(waitForLog("kivoSetupCompleted")) << "the wizard did not finish";
    EXPECT_TRUE(eventually([&] { return !sheetWindow(); })) << "the pairing sheet stayed open";
    const QByteArray stored = storedKivos();
    EXPECT_TRUE(stored.contains("\"PL-A1B2C3D4E5F6\"")) << "the paired Kivo is not stored: " << stored.constData();
    EXPECT_TRUE(stored.contains("video.example")) << "the typed site is not stored with the Kivo";

    // The main window's sidebar lists the paired Kivo under "Kivos".
    const QRect sidebar(frame->x, frame->y, 260, frame->height);
    EXPECT_TRUE(waitForPhrase(sidebar, QStringLiteral("KIVOS"))) << "no Kivos section in the sidebar";
    EXPECT_TRUE(phraseIn(session_.screenshot(), sidebar, QStringLiteral("Desk"))) << "the paired Kivo is not in the sidebar";
    keep(session_.screenshot(), QStringLiteral("paired"));
}

}  // namespace
}  // namespace plumloft
