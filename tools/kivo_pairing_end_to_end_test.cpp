// The real `plumloft` on a private X11 desktop with no Kivo paired and its radio played from a recorded
// advertisement file: the main window's Kivo page offers pairing, and its pairing sheet lists the Kivo heard on
// the desk and starts its set-up when it is chosen. No cloud is configured, so pairing asks for no sign-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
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
    bool click(QPoint at) { return testing::click(session_, at); }
    void keep(const QImage& shot, const QString& name) { shot.save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(KivoPairingEndToEndTest, TheKivoPageListsTheKivoHeardNearbyAndStartsItsSetUp) {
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
    step(QStringLiteral("location"), QPoint(170, 315));
    step(QStringLiteral("floors"), QPoint(320, 110));
    // This computer's calibration comes next; its pill asks for it.
    std::optional<QPoint> calibrate;
    EXPECT_TRUE(eventually([&] { return (calibrate = pill(session_.screenshot(), *sheet)).has_value(); }, 10000));
    keep(session_.screenshot(), QStringLiteral("wizard_calibration"));
}

}  // namespace
}  // namespace plumloft
