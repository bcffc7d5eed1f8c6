#include "PlumLoft/settings-lock/classic_passcode_views.h"

#include <gtest/gtest.h>

#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/unowned.h"
#include "viewkit/controls.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::Make;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

// The passcode row of the older settings page on a headless host, over the fixture's settings.
class ClassicPasscodeViewsTest : public testing::LockFixture {
protected:
    ClassicPasscodeViewsTest() { plumloft::testing::registerScreenResources(); }

    void mountRow() {
        auto settings = unownedShared(*settings_);
        auto theme = theme_;
        host_ = std::make_unique<HeadlessHost>(
            [settings, theme] { return Make<PasscodeSettingView>().environmentObject(settings).environmentObject(theme); },
            QSizeF(480, 320), plumloft::testing::appEnvironment());
    }
    void tapSwitch() {
        host_
            ->find(Query::predicate(QStringLiteral("the switch"),
                                    [](const viewkit::Element& e) { return e.kind() == viewkit::NodeKind::Toggle; }))
            .tap();
    }
    // Types into the front sheet's field, presses Return and lets a check of the passcode answer.
    void enter(const QString& text) {
        host_->findId(QStringLiteral("classicPasscode.field")).typeText(text);
        host_->pressKey(Key::Return);
        awaitPasscodeCheck();
    }
    void awaitPasscodeCheck() {
        settings_->waitForPasscodeWorkForTesting();
        host_->advance(0);
    }
    QString frontSheet() const {
        const auto sheets = host_->layers(viewkit::LayerKind::Sheet);
        return sheets.empty() ? QString() : viewkit::textOf(*sheets.back()->root);
    }
    std::vector<QVariantMap> passcodeEvents() const {
        std::vector<QVariantMap> found;
        for (const auto& event : selfHosted_.events()) {
            if (event.name == QStringLiteral("Passcode")) {
                found.push_back(event.properties.value_or(QVariantMap()));
            }
        }
        return found;
    }
    static QVariantMap switched(const char* answer) {
        return {{QStringLiteral("passcode_setting_enabled"), QString::fromLatin1(answer)}};
    }

    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(ClassicPasscodeViewsTest, SwitchingOnWithoutAPasscodeAsksForOneAndClosingSwitchesBackOff) {
    mountRow();
    tapSwitch();
    ASSERT_EQ(host_->sheetCount(), 1u);
    EXPECT_TRUE(frontSheet().contains(QStringLiteral("Enter New Passcode")));

    for (const char* refused : {"123", "12a4"}) {
        SCOPED_TRACE(refused);
        enter(QString::fromLatin1(refused));
        EXPECT_TRUE(host_->findText(QStringLiteral("Invalid passcode. Please enter 4 digits.")));
        EXPECT_FALSE(settings_->hasPasscode());
        for (int i = 0; i < 4; ++i) {
            host_->pressKey(Key::Backspace);
        }
    }
    host_->findLabel(QStringLiteral("Close")).tap();
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_FALSE(*settings_->passcodeSettingEnabled);
    EXPECT_EQ(passcodeEvents(), (std::vector<QVariantMap>{switched("Yes"), switched("No")}));
    EXPECT_TRUE(*settings_->processingOnSubWindow);
    loop_.advance(2.5);
    EXPECT_FALSE(*settings_->processingOnSubWindow) << "cleared two seconds after the flow ended";
}

TEST_F(ClassicPasscodeViewsTest, ANewPasscodeIsStoredFromFourDigitsAndAFifthIsNeverTyped) {
    mountRow();
    tapSwitch();
    host_->findId(QStringLiteral("classicPasscode.field")).typeText(QStringLiteral("25801"));
    EXPECT_EQ(host_->findId(QStringLiteral("classicPasscode.field")).text(), QStringLiteral("2580"));
    host_->pressKey(Key::Return);
    EXPECT_TRUE(host_->findText(QStringLiteral("Saving…")));
    awaitPasscodeCheck();
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("2580")));
    EXPECT_TRUE(*settings_->passcodeSettingEnabled);
    EXPECT_EQ(events().back(), QStringLiteral("newPasswordGenerated"));
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("classic_passcode_row"));
}

TEST_F(ClassicPasscodeViewsTest, TheNewPasscodePromptSaysWhenThePasscodeWasNotSet) {
    auto theme = theme_;
    host_ = std::make_unique<HeadlessHost>(
        [theme] { return Make<NewPasscodePromptView>([](const QString&) {}, [] {}, false, true).environmentObject(theme); },
        QSizeF(320, 200), plumloft::testing::appEnvironment());
    EXPECT_TRUE(host_->findText(QStringLiteral("The passcode could not be saved, so it was not set.")));
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("classic_new_passcode_not_set"));
}

TEST_F(ClassicPasscodeViewsTest, SwitchingOffAsksForTheCurrentPasscodeAndCancelKeepsItOn) {
    lock({LockMethod::passcode});
    mountRow();
    tapSwitch();
    ASSERT_TRUE(frontSheet().contains(QStringLiteral("Enter Current Passcode")));
    enter(QStringLiteral("1111"));
    EXPECT_TRUE(host_->findText(QStringLiteral("Invalid passcode. Please try again with correct Passcode.")));
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("classic_current_passcode_error"));
    host_->findLabel(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_TRUE(*settings_->passcodeSettingEnabled);

    tapSwitch();
    host_->findId(QStringLiteral("classicPasscode.field")).typeText(QStringLiteral("2580"));
    host_->pressKey(Key::Return);
    EXPECT_TRUE(host_->findText(QStringLiteral("Checking…"))) << "the answer comes from the passcode worker";
    host_->pressKey(Key::Return);
    EXPECT_EQ(host_->sheetCount(), 1u);
    awaitPasscodeCheck();
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_FALSE(*settings_->passcodeSettingEnabled);
    EXPECT_EQ(log().count(QStringLiteral("PasscodeSettingView: Submit clicked")), 2)
        << "Return submits once, and not again while the check runs";
}

TEST_F(ClassicPasscodeViewsTest, ChangePasscodeTakesTheCurrentThenANewOneAndStaysOn) {
    lock({LockMethod::passcode});
    mountRow();
    host_->findLabel(QStringLiteral("Change Passcode")).tap();
    enter(QStringLiteral("2580"));
    ASSERT_EQ(host_->sheetCount(), 1u);
    ASSERT_TRUE(frontSheet().contains(QStringLiteral("Enter New Passcode")));
    enter(QStringLiteral("1357"));
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("1357")));
    EXPECT_TRUE(*settings_->passcodeSettingEnabled);
    EXPECT_EQ(events().back(), QStringLiteral("passwordChanged"));
}

}  // namespace
}  // namespace plumloft
