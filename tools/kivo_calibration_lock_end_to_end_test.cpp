// The real `plumloft` on a private X11 desktop with a recorded radio: a Kivo paired on the desk (its set-up skipped
// calibrating this computer) and a second one heard beside it, and PlumLoft's settings locked by a passcode. A
// calibration changes every Kivo's distances, so the pairing sheet's set-up refuses "Calibrate" while the lock holds
// and says why; once the passcode is typed on the main window's lock screen, the same step calibrates. Words are
// read with OCR; screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

constexpr char kPasscode[] = "2580";
const QString kNewKivoId = QStringLiteral("PL-B2C3D4E5F6A1");
constexpr QRgb kPrimaryPill = 0x6672FF;
constexpr int kSheetWidth = 640;
// The middle of the first row of heard Kivos, under the sheet's title and its Bluetooth line.
constexpr int kFirstCandidateRow = 140;
constexpr int kBelowProgress = 40;
constexpr int kPillMinWidth = 400;
constexpr int kPillMinHeight = 10;
// The calibration step's row of "Skip" and the "Calibrate" pill, inside the sheet's padding.
constexpr int kRowSpacing = 12;
constexpr int kSheetPadding = 24;
// How long a refused calibration is given to start anyway before it counts as refused.
constexpr int kRefusedWithinMs = 4000;

// The paired desk Kivo and a new one, both about a metre away, twice a second each, over and over.
QByteArray twoKivosRecording() {
    QByteArray text = "{\"at\": 0, \"state\": \"poweredOn\"}\n";
    for (int i = 1; i <= 11; ++i) {
        for (const auto& [peripheral, instance] :
             {std::pair{"C0:FF:EE:00:00:01", "A1B2C3D4E5F6"}, std::pair{"C0:FF:EE:00:00:02", "B2C3D4E5F6A1"}}) {
            // An Eddystone UID frame: the namespace, then the Kivo's six-byte instance.
            const QString frame = QStringLiteral("00EE00112233445566778899") + QLatin1String(instance) + QStringLiteral("0000");
            text += QStringLiteral("{\"at\": %1, \"peripheral\": \"%2\", \"rssi\": -58, \"serviceData\": {\"FEAA\": \"%3\"}}\n")
                        .arg(i * 0.5)
                        .arg(QLatin1String(peripheral), frame)
                        .toUtf8();
        }
    }
    return text + "{\"loop\": 0.5}\n";
}

class KivoCalibrationLockEndToEndTest : public testing::DesktopTest {
protected:
    KivoCalibrationLockEndToEndTest()
        : DesktopTest({.tray = testing::TrayPlace::bottomLeft, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        const QString radio = desktop().home().path() + QStringLiteral("/radio.jsonl");
        ASSERT_TRUE(testing::writeFile(radio, twoKivosRecording()));
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"), radio);
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(testing::seedPairedKivos(shared, {testing::deskKivo()}));
        ASSERT_TRUE(testing::seedPasscodeLock(shared, QString::fromLatin1(kPasscode)));
        DesktopTest::SetUp();
    }

    std::string windows() { return desktop().windowList().toStdString(); }
    // Clicks `at` and waits until what it set off in `area` has been drawn.
    void clickAndSettle(QPoint at, const QRect& area) {
        const QImage before = desktop().screenshot();
        ASSERT_TRUE(desktop().click(at));
        EXPECT_TRUE(desktop().waitForChange(before, area)) << "nothing changed after a click at " << at.x() << "," << at.y();
    }
    // The middle of the enabled primary pill in the sheet (see the pairing test).
    static std::optional<QPoint> pill(const QImage& shot, const QRect& sheet) {
        return testing::pillBand(shot, sheet.adjusted(0, kBelowProgress, 0, 0), {kPrimaryPill}, kPillMinWidth, kPillMinHeight);
    }

    // From the main window's Kivo page: "Add kivo", the new Kivo's row, and the set-up wizard's first two steps,
    // to the calibration step. The sheet.
    std::optional<Window> openCalibrationStep(const Window& main, const QString& shotPrefix) {
        testing::Desktop& desktop = this->desktop();
        EXPECT_TRUE(desktop.click(testing::sidebarRow(main.frame, 1)));
        const QRect page = main.frame.adjusted(testing::kSidebarWidth, 0, 0, 0);
        EXPECT_TRUE(desktop.clickPhrase(page, QStringLiteral("Add kivo"))) << "no Add kivo on the Kivo page";
        const auto sheet = desktop.focusWindow(testing::sheetOfWidth(kSheetWidth));
        EXPECT_TRUE(sheet) << "no pairing sheet\n" << windows();
        if (!sheet) {
            return std::nullopt;
        }
        const QRect area = sheet->frame;
        EXPECT_TRUE(desktop.waitForPhrase(area, kNewKivoId)) << "the sheet does not list the new Kivo";
        desktop.keep(desktop.stillScreen(area), shotPrefix + QStringLiteral("pairing_sheet"));
        clickAndSettle({area.x() + area.width() / 2, area.y() + kFirstCandidateRow}, area);
        // The Desk tile, then the floors: each step's choice, then its Continue.
        for (const QPoint choice : {QPoint(170, 315), QPoint(320, 110)}) {
            clickAndSettle(area.topLeft() + choice, area);
            std::optional<QPoint> next;
            EXPECT_TRUE(eventually([&] { return (next = pill(desktop.screenshot(), area)).has_value(); }))
                << "no Continue in the wizard";
            if (!next) {
                return std::nullopt;
            }
            clickAndSettle(*next, area);
        }
        EXPECT_TRUE(desktop.waitForPhrase(area, QStringLiteral("Calibrate this computer"))) << "no calibration step";
        return sheet;
    }
    // "Calibrate", the pill right of "Skip" on the step (dimmed while locked, too faint to read).
    void clickCalibrate(const Window& sheet) {
        const auto skip = desktop().waitForPhrase(sheet.frame, QStringLiteral("Skip"));
        ASSERT_TRUE(skip) << "no Skip beside Calibrate";
        const int pillLeft = skip->right() + kRowSpacing;
        ASSERT_TRUE(desktop().click({(pillLeft + sheet.frame.right() - kSheetPadding) / 2, skip->center().y()}));
    }
};

TEST_F(KivoCalibrationLockEndToEndTest, CalibratingFromThePairingSheetWaitsForThePasscode) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    ASSERT_TRUE(desktop.waitForLog("Playing Bluetooth recording"));
    ASSERT_TRUE(desktop.key(QStringLiteral("alt+shift+s")));
    const auto main = desktop.focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << windows();
    ASSERT_TRUE(desktop.waitForPhrase(testing::sidebarOf(main->frame), QStringLiteral("Websites"))) << "no sidebar";

    // Locked: the step says why and "Calibrate" starts nothing.
    auto sheet = openCalibrationStep(*main, QStringLiteral("locked_"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(desktop.waitForPhrase(sheet->frame, QStringLiteral("Settings are locked"))) << "the step does not say why";
    desktop.keep(desktop.stillScreen(sheet->frame), QStringLiteral("locked_calibration_step"));
    clickCalibrate(*sheet);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(desktop.waitForLog("Computer calibration started", 1, kRefusedWithinMs))
        << "a calibration started while the settings are locked";
    desktop.keep(desktop.stillScreen(sheet->frame), QStringLiteral("locked_calibrate_pressed"));

    // Back out of the wizard and the sheet.
    ASSERT_TRUE(desktop.clickPhrase(sheet->frame, QStringLiteral("Cancel")));
    ASSERT_TRUE(desktop.waitForPhrase(sheet->frame, QStringLiteral("Add your kivo"))) << "the wizard did not give way";
    ASSERT_TRUE(desktop.clickPhrase(sheet->frame, QStringLiteral("Cancel")));
    ASSERT_TRUE(desktop.waitUntilGone(*sheet)) << "the pairing sheet stayed";

    // The passcode, typed on the Websites page's lock screen.
    ASSERT_TRUE(desktop.click(testing::sidebarRow(main->frame, 0)));
    const QRect page = main->frame.adjusted(testing::kSidebarWidth, 0, 0, 0);
    ASSERT_TRUE(desktop.clickPhrase(page, QStringLiteral("Enter your passcode"))) << "no passcode row";
    const auto prompt = desktop.focusWindow(testing::sheetOf(*main));
    ASSERT_TRUE(prompt) << "no passcode sheet\n" << windows();
    ASSERT_TRUE(desktop.type(QString::fromLatin1(kPasscode)));
    ASSERT_TRUE(desktop.waitForLog("passwordUnlock")) << "the passcode did not unlock";
    ASSERT_TRUE(desktop.waitUntilGone(*prompt)) << "the passcode sheet stayed";

    // Unlocked: the same step calibrates.
    sheet = openCalibrationStep(*main, QStringLiteral("unlocked_"));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(testing::phraseIn(desktop.screenshot(), sheet->frame, QStringLiteral("Settings are locked")));
    clickCalibrate(*sheet);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(desktop.waitForLog(QStringLiteral("Computer calibration started with %1").arg(kNewKivoId).toUtf8()))
        << "no calibration after the passcode";
    desktop.keep(QStringLiteral("unlocked_calibrating"));
    ASSERT_TRUE(desktop.waitForLog("Computer calibration applied", 1, 120000)) << "the calibration did not succeed";
    desktop.keep(desktop.stillScreen(sheet->frame), QStringLiteral("unlocked_calibrated"));
}

}  // namespace
}  // namespace plumloft
