#include <gtest/gtest.h>

#include "PlumLoft/main-window/shell_gate_presenter.h"
#include "PlumLoft/main-window/shell_gate_prompt.h"
#include "PlumLoft/main-window/testing/fake_gate_window.h"
#include "PlumLoft/main-window/testing/main_window_fixture.h"
#include "PlumLoft/settings-lock/system_passcode_prompt_model.h"

namespace plumloft {
namespace {

// The main window with its gate presenter, over a group and a first run already done.
class ShellGateSheetTest : public testing::MainWindowFixture {
protected:
    ShellGateSheetTest() {
        startWindow({groupWithSites({QStringLiteral("news.example")}, QStringLiteral("Evenings"))});
        sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
        presenter_ = std::make_shared<ShellGatePresenter>(*gate_, *settings_, std::make_shared<testing::FakeGateWindow>());
        shell_->gatePresenter = presenter_;
        mount([p = presenter_] { return viewkit::Make<ShellGateSheetHost>(p, viewkit::Make<RedesignRootView>()); });
    }
    void requestEdit() {
        gate_->requestAccess([this] { ++edits_; });
        host_->advance(0);
    }
    QString frontSheetText() const {
        const auto sheets = host_->layers(viewkit::LayerKind::Sheet);
        return sheets.empty() ? QString() : viewkit::textOf(*sheets.back()->root);
    }

    std::shared_ptr<ShellGatePresenter> presenter_;
    int edits_ = 0;
};

TEST_F(ShellGateSheetTest, APasscodeLockAsksInASheetAndTheEditRunsOnceItIsTyped) {
    lockWithPasscode();
    requestEdit();
    ASSERT_EQ(host_->sheetCount(), 1u);
    EXPECT_TRUE(frontSheetText().contains(QStringLiteral("Enter passcode")));
    expectGolden(QStringLiteral("gate_passcode_sheet"));

    host_->findId(QStringLiteral("passcode.field")).typeText(QStringLiteral("2580"));
    host_->advance(SystemPasscodePromptModel::kCheckDelay);
    settings_->waitForPasscodeWorkForTesting();
    host_->advance(0);
    host_->advance(0);
    EXPECT_EQ(edits_, 1);
    EXPECT_EQ(host_->sheetCount(), 0u);
}

TEST_F(ShellGateSheetTest, TheTimerPromptCountsDownAndItsCloseButtonCancels) {
    settings_->setLockTimerIndex(0);  // 15 s
    settings_->enableLockMethods({LockMethod::timer}, *gate_);
    gate_->lockTimerCompletedInThisSession.set(false);
    requestEdit();
    ASSERT_EQ(host_->sheetCount(), 1u);
    EXPECT_TRUE(frontSheetText().contains(QStringLiteral("Wait out 15s")));
    host_->advance(5);
    EXPECT_TRUE(frontSheetText().contains(QStringLiteral("Wait out 10s")));
    expectGolden(QStringLiteral("gate_timer_sheet"));

    host_->findLabel(QStringLiteral("Close")).tap();
    host_->advance(0);
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_TRUE(log().contains(QStringLiteral("Cancel clicked")));
    host_->advance(20);
    EXPECT_EQ(edits_, 0);
}

TEST_F(ShellGateSheetTest, OverAToolSheetThePromptStacksOnItAndLeavesItWhenDone) {
    lockWithPasscode();
    ASSERT_TRUE(host_->findLabel(QStringLiteral("More")).openMenu());
    ASSERT_TRUE(host_->chooseMenuItem(QStringLiteral("Check browser permissions")));
    host_->advance(0);
    ASSERT_EQ(host_->sheetCount(), 1u);

    requestEdit();
    ASSERT_EQ(host_->sheetCount(), 2u);
    EXPECT_TRUE(frontSheetText().contains(QStringLiteral("Enter passcode")));
    host_->findId(QStringLiteral("passcode.field")).typeText(QStringLiteral("2580"));
    host_->advance(SystemPasscodePromptModel::kCheckDelay);
    settings_->waitForPasscodeWorkForTesting();
    host_->advance(0);
    host_->advance(0);
    EXPECT_EQ(edits_, 1);
    ASSERT_EQ(host_->sheetCount(), 1u);
    EXPECT_TRUE(frontSheetText().contains(QStringLiteral("Check browser permissions")));
}

}  // namespace
}  // namespace plumloft
