#include <gtest/gtest.h>

#include "PlumLoft/group-editor/daily_limit_sheet.h"
#include "PlumLoft/group-editor/group_apps_sheet.h"
#include "PlumLoft/group-editor/loft_screen_sheet.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

class EditorSheetsTest : public ::testing::Test {
protected:
    EditorSheetsTest() {
        RunLoop::setMain(&loop_);
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
    }
    ~EditorSheetsTest() override { RunLoop::setMain(nullptr); }

    std::unique_ptr<HeadlessHost> host(std::function<viewkit::View()> sheet, QSizeF size) {
        return std::make_unique<HeadlessHost>(std::move(sheet), size, plumloft::testing::appEnvironment());
    }
    static void expectGolden(HeadlessHost& host, const char* name) {
        const auto result = viewkit::testing::compareWithGolden(host.snapshot(1.0),
                                                                viewkit::testing::goldenPath(__FILE__, QString::fromUtf8(name)));
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
    // Opens a picker row's option list and chooses `option` in it.
    static void choose(HeadlessHost& host, const char* picker, const char* option) {
        // The row's title carries the same words; the value button comes after it.
        host.findAll(viewkit::testing::Query::label(QString::fromUtf8(picker))).back().tap();
        ASSERT_EQ(host.layers(viewkit::LayerKind::Popover).size(), 1u) << picker;
        // Long lists scroll: bring the end of the list into view first.
        host.scroll(host.layers(viewkit::LayerKind::Popover).front()->frame.center(), QPointF(0, 1000));
        host.update();
        const auto choice = host.findText(QString::fromUtf8(option));
        ASSERT_TRUE(choice) << option;
        choice.tap();
        host.update();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    std::vector<GroupLimitSettings> closed_;
};

TEST_F(EditorSheetsTest, TheDailyLimitSheetSummarisesItsChoicesAndRestoresAZeroCustomSessionOnClosing) {
    GroupLimitSettings original;
    original.dailyOpenGoalIndex = 6;  // 10 times
    original.unlockTimeIndex = 6;     // 15 minutes
    auto sheet = host(
        [&] {
            return viewkit::Make<DailyLimitSheet>(
                DailyLimitForm(original, true, 3),
                std::function<void(GroupLimitSettings)>([this](GroupLimitSettings s) { closed_.push_back(s); }));
        },
        QSizeF(460, 520));
    EXPECT_TRUE(sheet->findText("2h 30m each"));
    EXPECT_TRUE(sheet->findText("10 opens x 15 minutes"));
    expectGolden(*sheet, "daily_limit_sheet");

    choose(*sheet, "Daily opens", "Custom");
    sheet->update();
    sheet->findLabel("Custom opens").typeText(QStringLiteral("2500"));
    EXPECT_TRUE(sheet->findText("998 opens x 15 minutes")) << "typed numbers are clamped into 1 to 998 at once";

    choose(*sheet, "Session length", "Custom");
    sheet->update();
    EXPECT_FALSE(sheet->findText("Must be greater than 0")) << "the stored custom session is 7 minutes";
    ASSERT_TRUE(sheet->findLabel("Custom minutes").focus());
    sheet->pressKey(viewkit::Key::Backspace);
    sheet->typeText(QStringLiteral("0"));
    EXPECT_TRUE(sheet->findText("Must be greater than 0"));
    EXPECT_TRUE(sheet->findText("0 minutes each"));
    choose(*sheet, "Full block after", "Daily opens");
    sheet->update();

    sheet->pressKey(viewkit::Key::Escape);
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_EQ(closed_[0].dailyOpenGoalIndex, 11);
    EXPECT_EQ(closed_[0].customDailyOpenGoal, 998);
    EXPECT_EQ(closed_[0].unlockTimeIndex, 14);
    EXPECT_EQ(closed_[0].customUnlockTimeMinutes, 7) << "a zero custom session goes back to the one the sheet opened with";
    EXPECT_TRUE(closed_[0].blockAfterMaxOpens);
}

TEST_F(EditorSheetsTest, TheLoftScreenSheetSwitchesBetweenAPauseAndAnIntervention) {
    GroupLimitSettings settings;
    auto sheet = host(
        [&] {
            return viewkit::Make<LoftScreenSheet>(
                LoftScreenForm(settings),
                std::function<void(GroupLimitSettings)>([this](GroupLimitSettings s) { closed_.push_back(s); }));
        },
        QSizeF(480, 600));
    EXPECT_TRUE(sheet->findText("Show overlay screen before unlocking"));
    EXPECT_TRUE(sheet->findLabel("Reminder"));
    expectGolden(*sheet, "loft_screen_sheet_pause");

    sheet->findLabel("Intervention").tap();
    EXPECT_TRUE(sheet->findText("Choose an intervention to complete during the pause time."));
    sheet->findLabel("Password Copy").tap();
    EXPECT_TRUE(sheet->findLabel("# of Passwords"));
    EXPECT_TRUE(sheet->findText("Increase # of passwords for each Daily Open:"));
    choose(*sheet, "# of Passwords", "Custom");
    sheet->update();
    sheet->findLabel("Custom passwords").typeText(QStringLiteral("25"));
    EXPECT_TRUE(sheet->findText("10 passwords")) << "the tile's detail shows the count clamped to 10";
    expectGolden(*sheet, "loft_screen_sheet_intervention");

    sheet->findLabel("Breathing").tap();
    EXPECT_TRUE(sheet->findLabel("Breathing Times")) << "breathing replaces the pause time";
    EXPECT_FALSE(sheet->findLabel("Pause time"));
    sheet->findLabel("Mindful pause").tap();
    sheet->findLabel("Close").tap();
    ASSERT_EQ(closed_.size(), 1u);
    EXPECT_EQ(closed_[0].alternativeExerciseIndex, 0) << "back to a mindful pause clears the intervention";
    EXPECT_EQ(closed_[0].customPasswordCount, 10);
}

TEST_F(EditorSheetsTest, TheAppsSheetAddsThroughThePickerOnceAndHandsTheListBackOnClosing) {
    RizovOdurivGlobalSettings settings(sharedDefaults());
    const BlockedAppInfo chat = BlockedAppInfo::make(QStringLiteral("/usr/share/applications/chat.desktop"),
                                                     QStringLiteral("Chat"), QStringLiteral("chat"));
    const BlockedAppInfo game = BlockedAppInfo::make(QStringLiteral("/usr/share/applications/game.desktop"),
                                                     QStringLiteral("Game"), QStringLiteral("game"));
    std::vector<std::function<void(std::optional<BlockedAppInfo>)>> pickers;
    std::vector<std::vector<BlockedAppInfo>> results;
    auto sheet = host(
        [&] {
            return viewkit::Make<GroupAppsSheet>(
                std::vector<BlockedAppInfo>{chat}, &settings,
                PresentApplicationPicker([&](auto completion) { pickers.push_back(std::move(completion)); }), AppIconLookup(),
                std::function<void(std::vector<BlockedAppInfo>)>(
                    [&](std::vector<BlockedAppInfo> apps) { results.push_back(apps); }));
        },
        QSizeF(440, 176));
    expectGolden(*sheet, "apps_sheet");

    sheet->findLabel("Add app").tap();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_TRUE(settings.processingOnSubWindow.get()) << "a window of the program is in front while the picker shows";
    pickers[0](game);
    sheet->update();
    EXPECT_TRUE(sheet->findLabel("Remove Game"));
    sheet->findLabel("Add app").tap();
    pickers[1](BlockedAppInfo::make(QStringLiteral("/opt/chat.desktop"), QStringLiteral("Chat 2"), QStringLiteral("chat")));
    sheet->update();
    EXPECT_FALSE(sheet->findLabel("Remove Chat 2")) << "the same identifier at another path is the same app";

    sheet->findLabel("Remove Chat").tap();
    sheet->pressKey(viewkit::Key::Escape);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].size(), 1u);
    EXPECT_EQ(results[0][0].appBundle, QStringLiteral("game"));
}

}  // namespace
}  // namespace plumloft
