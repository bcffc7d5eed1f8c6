// The real `plumloft` on a private X11 desktop with no Kivo paired and its radio played from a recorded
// advertisement file: the main window's Kivo page offers pairing, its pairing sheet lists the Kivo heard on the
// desk, and choosing it walks the set-up wizard to its end: this computer's calibration and the spot measurement
// from the recorded signal, a blocked site, a schedule, and the finish, after which the Kivo is stored and the
// sidebar lists it and opens its page. No cloud is configured, so pairing asks for no sign-in. Buttons are found
// by the words on them (OCR); screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::phraseIn;
using testing::Window;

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

class KivoPairingEndToEndTest : public testing::DesktopTest {
protected:
    KivoPairingEndToEndTest()
        : DesktopTest({.tray = testing::TrayPlace::bottomLeft, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        const QString radio = desktop().home().path() + QStringLiteral("/radio.jsonl");
        ASSERT_TRUE(testing::writeFile(radio, deskRecording()));
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"), radio);
        // With a web store set up the empty page shows its pill to the Kivo's page, which marks where "Pair kivo" is.
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_KIVO_SHOP_HOST"), QStringLiteral("shop.example"));
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    // The middle of the enabled primary pill in the sheet: the tallest band of rows filled with its colour across
    // most of the sheet (a selected card's outline is as wide but a row or two high; the progress bar is higher up).
    static std::optional<QPoint> pill(const QImage& shot, const QRect& sheet) {
        return testing::pillBand(shot, sheet.adjusted(0, kBelowProgress, 0, 0), {kPrimaryPill}, kPillMinWidth, kPillMinHeight);
    }
    // The paired Kivos as the application stored them: a data value of the shared suite's file.
    QByteArray storedKivos() {
        const QJsonObject suite =
            QJsonDocument::fromJson(
                testing::readFile(desktop().home().configHome() + QStringLiteral("/PlumLoft/group.PlumLoft.macos.json")))
                .object();
        const QJsonValue value = suite.value(QStringLiteral("macKivos_v1"));
        for (const QJsonValue& field : value.toObject()) {
            return QByteArray::fromBase64(field.toString().toLatin1());
        }
        return value.toString().toUtf8();
    }
    // Clicks `at` and waits until what it set off in `area` has been drawn.
    void clickAndSettle(QPoint at, const QRect& area) {
        const QImage before = desktop().screenshot();
        ASSERT_TRUE(desktop().click(at));
        EXPECT_TRUE(desktop().waitForChange(before, area)) << "nothing changed after a click at " << at.x() << "," << at.y();
    }
    // Clicks `phrase` once it can be read in `area`, and waits until what it set off there has been drawn.
    void clickPhraseAndSettle(const QRect& area, const QString& phrase) {
        const auto found = desktop().waitForPhrase(area, phrase);
        ASSERT_TRUE(found) << "no \"" << phrase.toStdString() << "\" on the screen";
        clickAndSettle(found->center(), area);
    }
};

TEST_F(KivoPairingEndToEndTest, TheKivoHeardNearbyIsSetUpThroughTheWizardAndListedInTheSidebar) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    ASSERT_TRUE(desktop.waitForLog("Playing Bluetooth recording"));
    // The show-window hotkey asks for the main window.
    ASSERT_TRUE(desktop.key(QStringLiteral("alt+shift+s")));
    const auto main = desktop.focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << desktop.windowList().toStdString();
    const QRect sidebar = testing::sidebarOf(main->frame);

    // The Kivo row of the sidebar shows the empty page.
    ASSERT_TRUE(desktop.waitForPhrase(sidebar, QStringLiteral("Websites"))) << "no sidebar";
    ASSERT_TRUE(desktop.click(testing::sidebarRow(main->frame, 1)));
    std::optional<QPoint> shop;
    QImage shot;
    const bool empty = eventually([&] {
        shot = desktop.screenshot();
        return (shop = testing::centreOf(shot, kPrimaryPill)).has_value();
    });
    desktop.keep(shot, QStringLiteral("empty_page"));
    ASSERT_TRUE(empty) << "no empty Kivo page with its shop pill";

    ASSERT_TRUE(desktop.click({shop->x(), shop->y() + kPairBelowShop}));
    // The sheet's row of the heard Kivo asks the cloud about its claim when it shows; without a cloud that fails.
    ASSERT_TRUE(desktop.waitForLog("Claim lookup PL-A1B2C3D4E5F6")) << "the pairing sheet does not list the Kivo on the desk";
    const auto sheet = desktop.focusWindow(testing::sheetOfWidth(kSheetWidth));
    ASSERT_TRUE(sheet) << "no pairing sheet\n" << desktop.windowList().toStdString();
    const QRect area = sheet->frame;
    desktop.keep(desktop.stillScreen(area), QStringLiteral("pairing_sheet"));

    // Choosing the row starts the set-up wizard in the sheet.
    clickAndSettle({area.x() + area.width() / 2, area.y() + kFirstCandidateRow}, area);
    desktop.keep(QStringLiteral("wizard_location"));

    // Each step: a choice where the step asks for one, then "Continue".
    const auto step = [&](const QString& name, QPoint choice) {
        clickAndSettle(area.topLeft() + choice, area);
        std::optional<QPoint> next;
        ASSERT_TRUE(eventually([&] { return (next = pill(desktop.screenshot(), area)).has_value(); }))
            << "no Continue on " << name.toStdString();
        desktop.keep(QStringLiteral("wizard_") + name);
        clickAndSettle(*next, area);
    };
    // The Desk tile; the Kivo takes its name.
    step(QStringLiteral("location"), QPoint(170, 315));
    ASSERT_FALSE(HasFatalFailure());
    step(QStringLiteral("floors"), QPoint(320, 110));
    ASSERT_FALSE(HasFatalFailure());
    // This computer's calibration comes next: twenty seconds of the Kivo on the desk.
    ASSERT_TRUE(desktop.clickPhrase(area, QStringLiteral("Calibrate"))) << "no Calibrate on the calibration step";
    ASSERT_TRUE(desktop.waitForLog("Computer calibration started with PL-A1B2C3D4E5F6")) << "Calibrate started no calibration";
    desktop.keep(QStringLiteral("wizard_calibrating"));
    ASSERT_TRUE(desktop.waitForLog("Computer calibration applied", 1, 120000)) << "the calibration did not succeed";
    ASSERT_TRUE(desktop.waitForPhrase(area, QStringLiteral("calibrated"))) << "the step does not show the calibration's success";
    desktop.keep(QStringLiteral("wizard_calibrated"));
    clickPhraseAndSettle(area, QStringLiteral("Continue"));

    // Three pages of placement advice.
    for (const char* button : {"Next", "Next", "Continue"}) {
        clickPhraseAndSettle(area, QLatin1String(button));
        ASSERT_FALSE(HasFatalFailure()) << "in the placement advice";
    }

    // The spot measurement: fifteen seconds, then the range it sets.
    ASSERT_TRUE(desktop.clickPhrase(area, QStringLiteral("Measure"))) << "no Measure on the measurement step";
    ASSERT_TRUE(desktop.waitForLog("Calibration started for PL-A1B2C3D4E5F6")) << "Measure started no measurement";
    desktop.keep(QStringLiteral("wizard_measuring"));
    ASSERT_TRUE(desktop.waitForPhrase(area, QStringLiteral("Range set to about"), 120000)) << "the measurement set no range";
    desktop.keep(QStringLiteral("wizard_measured"));
    clickPhraseAndSettle(area, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure());

    // Blocking style: block what is listed, here one site typed into the websites field.
    const auto field = desktop.waitForPhrase(area, QStringLiteral("ex:"));
    ASSERT_TRUE(field) << "no website field on the apps step";
    ASSERT_TRUE(desktop.click(field->center()));
    ASSERT_TRUE(desktop.type(QStringLiteral("video.example")));
    desktop.keep(desktop.stillScreen(area), QStringLiteral("wizard_apps"));
    clickPhraseAndSettle(area, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure());

    // The schedule: all the time.
    clickPhraseAndSettle(area, QStringLiteral("All the time"));
    ASSERT_FALSE(HasFatalFailure()) << "no schedule step";
    desktop.keep(QStringLiteral("wizard_schedule"));
    clickPhraseAndSettle(area, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure());

    // The summary; its Continue pairs the Kivo and closes the sheet.
    ASSERT_TRUE(desktop.waitForPhrase(area, QStringLiteral("You're all set!"))) << "no completion step";
    desktop.keep(QStringLiteral("wizard_completion"));
    ASSERT_TRUE(desktop.clickPhrase(area, QStringLiteral("Continue")));
    ASSERT_TRUE(desktop.waitForLog("kivoSetupCompleted")) << "the wizard did not finish";
    EXPECT_TRUE(eventually([&] { return !desktop.windowWhere(testing::sheetOfWidth(kSheetWidth)); }))
        << "the pairing sheet stayed open";
    const QByteArray stored = storedKivos();
    EXPECT_TRUE(stored.contains("\"PL-A1B2C3D4E5F6\"")) << "the paired Kivo is not stored: " << stored.constData();
    EXPECT_TRUE(stored.contains("video.example")) << "the typed site is not stored with the Kivo";

    // The main window's sidebar lists the paired Kivo under "Kivos".
    EXPECT_TRUE(desktop.waitForPhrase(sidebar, QStringLiteral("KIVOS"))) << "no Kivos section in the sidebar";
    const auto listed = phraseIn(desktop.screenshot(), sidebar, QStringLiteral("Desk"));
    desktop.keep(QStringLiteral("paired"));
    ASSERT_TRUE(listed) << "the paired Kivo is not in the sidebar";

    // Its sidebar row opens the Kivo's own page in this run, also after another page was shown: the Kivo entry's
    // list, which the sidebar shows its Kivos beside, and then the Kivo's row.
    ASSERT_TRUE(desktop.click(testing::sidebarRow(main->frame, 0)));
    const QRect page = main->frame.adjusted(testing::kSidebarWidth, 0, 0, 0);
    ASSERT_TRUE(desktop.waitForPhrase(page, QStringLiteral("Add websites"))) << "the Websites page did not show";
    ASSERT_TRUE(desktop.click(testing::sidebarRow(main->frame, 1)));
    const auto row = desktop.waitForPhrase(sidebar, QStringLiteral("Desk"));
    ASSERT_TRUE(row) << "the sidebar does not list the paired Kivo beside the Kivo page";
    ASSERT_TRUE(desktop.click(row->center()));
    const auto range = desktop.waitForPhrase(page, QStringLiteral("Range"));
    desktop.keep(QStringLiteral("kivo_page"));
    EXPECT_TRUE(range) << "the paired Kivo's page does not open from the sidebar";
    EXPECT_TRUE(phraseIn(desktop.screenshot(), page, QStringLiteral("Members"))) << "the Kivo's page shows no members row";
}

}  // namespace
}  // namespace plumloft
