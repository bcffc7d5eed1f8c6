#include <gtest/gtest.h>

#include "PlumLoft/settings-lock/lock_drawers.h"
#include "PlumLoft/settings-lock/lock_settings_sheet.h"
#include "PlumLoft/settings-lock/lock_settings_square.h"
#include "PlumLoft/settings-lock/settings_gate_view.h"
#include "PlumLoft/settings-lock/settings_lock_gallery.h"
#include "PlumLoft/settings-lock/settings_lock_screen.h"
#include "PlumLoft/settings-lock/system_passcode_prompt.h"
#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::Make;
using viewkit::View;
using viewkit::testing::HeadlessHost;

template <typename T>
std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

// The lock's screens on a headless host, over the fixture's settings and main-window gate.
class LockScreensTest : public testing::LockFixture {
protected:
    LockScreensTest() { plumloft::testing::registerScreenResources(); }

    std::unique_ptr<HeadlessHost> host(std::function<View()> content, QSizeF size = QSizeF(600, 700)) {
        auto settings = unowned(*settings_);
        auto gate = unowned(*gate_);
        return std::make_unique<HeadlessHost>(
            [content, settings, gate] { return content().environmentObject(settings).environmentObject(gate); }, size,
            plumloft::testing::appEnvironment());
    }
    // Taps the switch labelled `label` (not its title, which takes no clicks).
    static void tapSwitch(HeadlessHost& host, const QString& label) {
        for (const auto& node : host.findAll(viewkit::testing::Query::label(label))) {
            if (node.accessibilityTraits() & viewkit::traits::button) {
                node.tap();
                return;
            }
        }
        ADD_FAILURE() << "no switch labelled " << label.toStdString();
    }
    // Types into the prompt's hidden field, waits out the half second it gives the fourth dot and lets a check
    // of the passcode answer.
    void enter(HeadlessHost& host, const QString& digits) {
        host.findId(QStringLiteral("passcode.field")).typeText(digits);
        host.advance(SystemPasscodePromptModel::kCheckDelay);
        awaitPasscodeCheck(host);
    }
    void awaitPasscodeCheck(HeadlessHost& host) {
        settings_->waitForPasscodeWorkForTesting();
        host.advance(0);
    }
};

TEST_F(LockScreensTest, ValidatePromptAcceptsTheStoredPasscodeAndShowsAnErrorForAWrongOne) {
    lock({LockMethod::passcode});
    int successes = 0;
    int cancels = 0;
    SystemPasscodePromptModel::Handlers handlers;
    handlers.verifyCurrent = verifyingSettingsPasscode(unowned(*settings_));
    handlers.onSuccess = [&](const std::optional<QString>& value) {
        EXPECT_FALSE(value);
        ++successes;
    };
    handlers.onCancel = [&] { ++cancels; };
    auto h = host([&] { return Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::validate, true, handlers); });
    EXPECT_TRUE(h->findText(QStringLiteral("Enter passcode")));
    EXPECT_TRUE(h->findText(QStringLiteral("Forgot passcode?")));

    h->findId(QStringLiteral("passcode.field")).typeText(QStringLiteral("11"));
    EXPECT_EQ(h->findLabel(QStringLiteral("Passcode progress")).accessibilityValue(), QStringLiteral("2 of 4 digits entered"));
    h->findId(QStringLiteral("passcode.field")).typeText(QStringLiteral("11"));
    h->advance(SystemPasscodePromptModel::kCheckDelay);
    EXPECT_TRUE(h->findText(QStringLiteral("Checking…"))) << "the answer comes from the passcode worker";
    EXPECT_EQ(h->findLabel(QStringLiteral("Passcode progress")).accessibilityValue(), QStringLiteral("4 of 4 digits entered"));
    awaitPasscodeCheck(*h);
    EXPECT_TRUE(h->findText(QStringLiteral("Incorrect passcode")));
    EXPECT_EQ(h->findLabel(QStringLiteral("Passcode progress")).accessibilityValue(), QStringLiteral("0 of 4 digits entered"));
    h->advance(SystemPasscodePromptModel::kErrorLifetime);
    EXPECT_FALSE(h->findText(QStringLiteral("Incorrect passcode"))) << "the error clears itself";

    enter(*h, QStringLiteral("2580"));
    EXPECT_EQ(successes, 1);
    h->pressKey(Key::Escape);
    EXPECT_EQ(cancels, 1) << "Escape closes through onCancel";
}

TEST_F(LockScreensTest, ForgotPasscodeAsksBeforeErasing) {
    lock({LockMethod::passcode});
    int erased = 0;
    SystemPasscodePromptModel::Handlers handlers;
    handlers.verifyCurrent = [](const QString&, SystemPasscodePromptModel::VerifyAnswer done) { done(false); };
    handlers.onSuccess = [](const std::optional<QString>&) {};
    handlers.onCancel = [] {};
    handlers.eraseAllSettings = [&] { ++erased; };
    auto h = host([&] { return Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::validate, true, handlers); });
    h->findText(QStringLiteral("Forgot passcode?")).tap();
    ASSERT_TRUE(h->alert());
    EXPECT_EQ(h->alert()->title, QStringLiteral("Erase all settings?"));
    EXPECT_TRUE(h->tapAlertButton(QStringLiteral("Cancel")));
    EXPECT_EQ(erased, 0);
    h->findText(QStringLiteral("Forgot passcode?")).tap();
    EXPECT_TRUE(h->tapAlertButton(QStringLiteral("Erase all settings")));
    EXPECT_EQ(erased, 1);
}

// A gate card closed while its passcode is being checked: the answer reaches neither the torn-down screen nor
// the gate (run under AddressSanitizer, a touched screen is a use after free).
TEST_F(LockScreensTest, AGateCardGoneBeforeTheAnswerIsNotTouched) {
    lock({LockMethod::passcode});
    bool unlocked = false;
    gate_->requestAccess([&] { unlocked = true; });
    auto h = host([&] { return Make<SystemSettingsGateView>(SystemSettingsGateModel::Window{[] { return true; }, [] {}}); });
    h->findId(QStringLiteral("passcode.field")).typeText(QStringLiteral("2580"));
    h->advance(SystemPasscodePromptModel::kCheckDelay);
    ASSERT_TRUE(h->findText(QStringLiteral("Checking…")));
    h.reset();
    settings_->waitForPasscodeWorkForTesting();
    loop_.runUntilIdle();
    EXPECT_FALSE(unlocked);
    EXPECT_FALSE(*gate_->passwordEnteredInThisSession);
}

// The settings window's card: the passcode first, then the timer counting down while the window is key, then the
// unlock; Escape closes the window.
TEST_F(LockScreensTest, GateCardTakesThePasscodeThenWaitsOutTheTimer) {
    lock({LockMethod::passcode, LockMethod::timer});
    bool unlocked = false;
    int closes = 0;
    gate_->requestAccess([&] { unlocked = true; });
    auto h = host([&] {
        return Make<SystemSettingsGateView>(SystemSettingsGateModel::Window{[] { return true; }, [&] { ++closes; }});
    });
    EXPECT_TRUE(h->findText(QStringLiteral("Enter passcode")));
    enter(*h, QStringLiteral("2580"));
    EXPECT_TRUE(h->findText(QStringLiteral("Settings locked")));
    EXPECT_TRUE(h->findText(QStringLiteral("Wait out 15s")));
    h->advance(1);
    EXPECT_TRUE(h->findText(QStringLiteral("Wait out 14s")));
    EXPECT_FALSE(unlocked);
    h->advance(14);
    EXPECT_TRUE(unlocked);
    EXPECT_FALSE(h->findText(QStringLiteral("Settings locked")));

    gate_->lockTimerCompletedInThisSession.set(false);
    gate_->requestAccess([] {});
    h->update();
    h->pressKey(Key::Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(LockScreensTest, GateCardShowsTheKivoLockAndOkClosesTheWindow) {
    kivo_.setSettingsLockingKivo(kivoWithLock(QStringLiteral("passcode")));
    int closes = 0;
    gate_->requestAccessCheckingKivoLock(kivo_.settingsLockingKivo(), [] {});
    auto h = host([&] {
        return Make<SystemSettingsGateView>(SystemSettingsGateModel::Window{[] { return true; }, [&] { ++closes; }});
    });
    EXPECT_TRUE(h->findText(*gate_->kivoLockTitle));
    h->findText(QStringLiteral("OK")).tap();
    EXPECT_EQ(closes, 1);
    h->pressKey(Key::Return);
    EXPECT_EQ(closes, 2);
}

TEST_F(LockScreensTest, LockScreenListsTheLocksAndTurnsBlockingBackOn) {
    lock({LockMethod::passcode, LockMethod::timer});
    settings_->lockSettingsTimesIndex.set(3);  // 60 s
    gate_->setLockTimerStartToNow();
    loop_.advance(15);
    settings_->blockingDisabledUntil.set(Clock::current().now() + 240);
    int broadcasts = 0;
    Published<bool> quickDisableRequested{nullptr, false};
    auto h = host([&] {
        return Make<SettingsLockScreen>(SettingsLockScreenModel::Services{[&] { ++broadcasts; }, &quickDisableRequested});
    });
    EXPECT_TRUE(h->findText(QStringLiteral("Settings locked")));
    EXPECT_TRUE(h->findText(QStringLiteral("Wait out 0:45")));
    h->advance(1);
    EXPECT_TRUE(h->findText(QStringLiteral("Wait out 0:44")));
    EXPECT_TRUE(h->findText(QStringLiteral("4 mins")));

    h->findText(QStringLiteral("Enter your passcode")).tap();
    EXPECT_TRUE(*gate_->showPasswordPrompt) << "the row asks the gate for the passcode alone";
    gate_->passcodeAccepted();
    h->update();
    EXPECT_TRUE(h->findText(QStringLiteral("Passcode entered")));

    quickDisableRequested.set(true);
    h->update();
    EXPECT_FALSE(*quickDisableRequested) << "a quick-disable request is dropped while the screen is up";

    h->findText(QStringLiteral("Blocking disabled")).tap();
    ASSERT_TRUE(h->alert());
    EXPECT_EQ(h->alert()->title, QStringLiteral("Turn blocking back on?"));
    EXPECT_TRUE(h->tapAlertButton(QStringLiteral("Turn blocking on")));
    EXPECT_EQ(broadcasts, 1);
    EXPECT_FALSE(settings_->isBlockingDisabled());
    EXPECT_FALSE(h->findText(QStringLiteral("Blocking disabled")));
}

// The settings window takes over from the sheet: it must not open with the sheet still up behind it.
TEST_F(LockScreensTest, CustomizeLockClosesTheSheetBeforeOpeningTheSettings) {
    auto sheetState = std::make_shared<LockSettingsSheetState>();
    std::vector<bool> sheetOpenWhenCustomizing;
    auto h = host(
        [&] {
            return Make<LockSettingsSquare>([&] { sheetOpenWhenCustomizing.push_back(*sheetState->isOpen); }, sheetState)
                .frame({.width = 200});
        },
        QSizeF(700, 800));
    h->findText(QStringLiteral("Lock settings")).tap();
    ASSERT_EQ(h->sheetCount(), 1u);
    h->findText(QStringLiteral("Customize lock")).tap();
    EXPECT_EQ(sheetOpenWhenCustomizing, std::vector<bool>{false});
    EXPECT_EQ(h->sheetCount(), 0u);
}

// The tile asks the gate first; the sheet it opens sets a first passcode straight from the passcode tile.
TEST_F(LockScreensTest, TileOpensTheSheetWhereAFirstPasscodeIsSet) {
    auto sheetState = std::make_shared<LockSettingsSheetState>();
    auto h = host([&] { return Make<LockSettingsSquare>([] {}, sheetState).frame({.width = 200}); }, QSizeF(700, 800));
    EXPECT_TRUE(h->findText(QStringLiteral("Off")));
    h->findText(QStringLiteral("Lock settings")).tap();
    ASSERT_TRUE(*sheetState->isOpen) << "no lock: the sheet opens at once";
    EXPECT_EQ(h->sheetCount(), 1u);
    EXPECT_TRUE(h->findText(QStringLiteral("Set a timer or passcode to turn on the lock")));

    h->findLabel(QStringLiteral("Passcode")).tap();
    EXPECT_EQ(h->sheetCount(), 2u);
    EXPECT_TRUE(h->findText(QStringLiteral("Enter a new passcode")));
    enter(*h, QStringLiteral("1234"));
    EXPECT_TRUE(h->findText(QStringLiteral("Re-enter passcode")));
    enter(*h, QStringLiteral("1234"));
    EXPECT_EQ(h->sheetCount(), 1u);
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("1234")));
    EXPECT_TRUE(settings_->passcodeLockOn());
    EXPECT_TRUE(h->findText(QStringLiteral("\u2022 \u2022 \u2022 \u2022")));

    h->findText(QStringLiteral("Done")).tap();
    EXPECT_FALSE(*sheetState->isOpen);
    EXPECT_TRUE(h->findText(QStringLiteral("Passcode"))) << "the tile's status follows the lock";
    gate_->passwordEnteredInThisSession.set(false);  // a new window session
    h->findText(QStringLiteral("Lock settings")).tap();
    EXPECT_FALSE(*sheetState->isOpen) << "the passcode is asked first";
    EXPECT_TRUE(*gate_->showPasswordPrompt);
}

TEST_F(LockScreensTest, SheetRefusesToTurnOnWithNothingChosenAndConfirmsTurningOff) {
    auto h = host([&] { return Make<LockSettingsSheet>([] {}, [] {}); });
    auto* sheet = h->findComponent<LockSettingsSheet>();
    ASSERT_NE(sheet, nullptr);
    tapSwitch(*h, QStringLiteral("Lock"));
    EXPECT_TRUE(*sheet->model().refusing) << "the switch flips on while the tiles shake";
    h->advance(LockSettingsSheetModel::kRefusalHold);
    EXPECT_FALSE(*sheet->model().refusing);
    EXPECT_TRUE(settings_->activeLockMethods().empty());

    lock({LockMethod::timer});
    h->update();
    tapSwitch(*h, QStringLiteral("Lock"));
    ASSERT_EQ(h->sheetCount(), 1u);
    EXPECT_TRUE(h->findText(QStringLiteral("Turn off the settings lock?")));
    h->pressKey(Key::Return);
    EXPECT_EQ(h->sheetCount(), 1u) << "a destructive question needs a click";
    h->findText(QStringLiteral("Turn off")).tap();
    EXPECT_EQ(h->sheetCount(), 0u);
    EXPECT_TRUE(settings_->activeLockMethods().empty());
    EXPECT_TRUE(h->findText(QStringLiteral("Choose how you get back in"))) << "the kept timer stays listed";
}

TEST_F(LockScreensTest, TimerDrawerConfirmsLengtheningAChosenTimer) {
    lock({LockMethod::timer});
    settings_->setLockTimerIndex(3);
    int closes = 0;
    auto h = host([&] { return Make<LockTimerDrawer>([&] { ++closes; }); });
    auto* drawer = h->findComponent<LockTimerDrawer>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(h->findText(QStringLiteral("Remove")));
    drawer->model().chooseLength(5);
    h->update();
    EXPECT_TRUE(h->findText(QStringLiteral("Use this timer?")));
    h->findText(QStringLiteral("Never mind")).tap();
    EXPECT_EQ(*settings_->lockSettingsTimesIndex, 3);
    drawer->model().chooseLength(5);
    h->update();
    h->pressKey(Key::Return);
    EXPECT_EQ(*settings_->lockSettingsTimesIndex, 5) << "Return confirms a primary question";
    EXPECT_EQ(closes, 0) << "the drawer stays open after lengthening";

    h->findText(QStringLiteral("Remove")).tap();
    EXPECT_TRUE(h->findText(QStringLiteral("Remove the timer?")));
    h->findText(QStringLiteral("Yes, remove")).tap();
    EXPECT_TRUE(settings_->activeLockMethods().empty());
    EXPECT_EQ(closes, 1) << "closes once the question has gone";
}

TEST_F(LockScreensTest, PasscodeDrawerOffersWhatTheStoredPasscodeAllows) {
    int closes = 0;
    auto h = host([&] { return Make<LockPasscodeDrawer>([&] { ++closes; }); });
    EXPECT_TRUE(h->findText(QStringLiteral("Set passcode")));
    EXPECT_FALSE(h->findText(QStringLiteral("Change passcode")));

    lock({LockMethod::passcode, LockMethod::timer});
    h->update();
    EXPECT_TRUE(h->findLabel(QStringLiteral("Change passcode")));
    ASSERT_TRUE(*settings_->allowForgotPasscodeEnabled) << "allowed unless turned off";
    tapSwitch(*h, QStringLiteral("Allow forgot passcode"));
    EXPECT_FALSE(*settings_->allowForgotPasscodeEnabled);
    EXPECT_EQ(events().back(), QStringLiteral("globalSettingsAllowForgotPasscodeEnabled"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("enabled")), QVariant(false));

    h->findText(QStringLiteral("Remove")).tap();
    EXPECT_EQ(closes, 1) << "with the timer still on, no question";
    EXPECT_EQ(settings_->activeLockMethods(), std::vector<LockMethod>{LockMethod::timer});
    EXPECT_TRUE(h->findText(QStringLiteral("Use this passcode")));
}

// Every lock screen in its main states, on both appearances; a person has looked at each picture.
TEST_F(LockScreensTest, GalleryPagesMatchTheirPicturesInLightAndDark) {
    for (const GalleryPage& page : settingsLockGalleryPages()) {
        for (const auto scheme : {viewkit::ColorScheme::Light, viewkit::ColorScheme::Dark}) {
            QString name = page.title.toLower()
                               .replace(QStringLiteral(": "), QStringLiteral("_"))
                               .replace(QLatin1Char(' '), QLatin1Char('_'));
            name += scheme == viewkit::ColorScheme::Dark ? QStringLiteral("_dark") : QStringLiteral("_light");
            SCOPED_TRACE(name.toStdString());
            HeadlessHost h(page.make, page.size, plumloft::testing::appEnvironment(scheme));
            plumloft::testing::expectMatchesGolden(h, __FILE__, name);
            if (name == QStringLiteral("lock_sheet_just_set_dark")) {
                plumloft::testing::expectMatchesGolden(h, __FILE__, name + QStringLiteral("_2x"), 2.0);
            }
        }
    }
}

}  // namespace
}  // namespace plumloft
