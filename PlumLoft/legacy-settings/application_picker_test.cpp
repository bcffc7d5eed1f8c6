#include "PlumLoft/legacy-settings/application_picker.h"

#include <gtest/gtest.h>

#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

InstalledApplication installed(const char* id, const char* name) {
    return {QString::fromUtf8(id), QString::fromUtf8(name),
            QStringLiteral("/usr/share/applications/") + QString::fromUtf8(id) + QStringLiteral(".desktop"),
            QStringLiteral("icon")};
}

class ApplicationPickerTest : public ::testing::Test {
protected:
    ApplicationPickerTest() {
        workspace_.addInstalled(installed("org.example.Mail", "Mail"));
        workspace_.addInstalled(installed("com.google.Chrome", "Google Chrome"));
        workspace_.addInstalled(installed("org.example.Notes", "Notes"));
    }

    std::unique_ptr<ApplicationPickerModel> open() {
        return std::make_unique<ApplicationPickerModel>(
            workspace_, [this](std::optional<BlockedAppInfo> chosen) { answers_.push_back(std::move(chosen)); });
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeWorkspace workspace_;
    std::vector<std::optional<BlockedAppInfo>> answers_;
};

TEST_F(ApplicationPickerTest, SearchesByNameAndIdentifier) {
    auto picker = open();
    EXPECT_EQ(picker->matches().size(), 3u);
    picker->query = QStringLiteral("  mAIl ");
    ASSERT_EQ(picker->matches().size(), 1u);
    EXPECT_EQ(picker->matches()[0].localizedName, QStringLiteral("Mail"));
    picker->query = QStringLiteral("google");
    ASSERT_EQ(picker->matches().size(), 1u);
    picker->query = QStringLiteral("org.example");
    EXPECT_EQ(picker->matches().size(), 2u);
    EXPECT_EQ(ApplicationPickerModel::prompt(), QStringLiteral("Select Application"));
}

TEST_F(ApplicationPickerTest, AnswersOnceInALaterTurnWithAGroupEntry) {
    auto picker = open();
    picker->choose(picker->applications()[1]);
    picker->cancel();
    EXPECT_TRUE(answers_.empty()) << "the answer comes in a later turn";
    loop_.runUntilIdle();
    ASSERT_EQ(answers_.size(), 1u);
    ASSERT_TRUE(answers_[0]);
    EXPECT_EQ(answers_[0]->appBundle, QStringLiteral("com.google.Chrome"));
    EXPECT_EQ(answers_[0]->appName, QStringLiteral("Google Chrome"));
    EXPECT_EQ(answers_[0]->appUrl, QStringLiteral("/usr/share/applications/com.google.Chrome.desktop"));
    EXPECT_FALSE(answers_[0]->appUrl.startsWith(QStringLiteral("file:"))) << "a plain path";
    EXPECT_EQ(*answers_[0], BlockedAppInfo::make(answers_[0]->appUrl, answers_[0]->appName, answers_[0]->appBundle))
        << "spare fields empty";
    EXPECT_TRUE(picker->isFinished());
}

TEST_F(ApplicationPickerTest, DesktopFilesChosenByPath) {
    InstalledApplication unnamed = installed("org.example.Tool", "");
    unnamed.location = QStringLiteral("/opt/tool/org.example.Tool.desktop");
    workspace_.addUnlistedDesktopFile(unnamed);
    InstalledApplication noId = installed("", "Nameless");
    noId.location = QStringLiteral("/opt/odd.desktop");
    workspace_.addUnlistedDesktopFile(noId);

    const std::pair<QString, std::optional<QString>> cases[] = {
        {unnamed.location, QStringLiteral("org.example.Tool")},
        {noId.location, std::nullopt},
        {QStringLiteral("/opt/nothing.desktop"), std::nullopt},
    };
    for (const auto& [path, bundle] : cases) {
        auto picker = open();
        picker->chooseDesktopFile(path);
        loop_.runUntilIdle();
        ASSERT_TRUE(answers_.back().has_value() == bundle.has_value()) << path.toStdString();
        if (bundle) {
            EXPECT_EQ(answers_.back()->appBundle, *bundle);
            EXPECT_EQ(answers_.back()->appName, QStringLiteral("org.example.Tool")) << "a file without a name is named after it";
        }
    }
    EXPECT_EQ(answers_.size(), 3u);
}

TEST_F(ApplicationPickerTest, EveryPathAnswersExactlyOnce) {
    open().reset();
    loop_.runUntilIdle();
    ASSERT_EQ(answers_.size(), 1u) << "a picker closed without a choice answers nothing";
    EXPECT_FALSE(answers_[0]);

    // Without a presenter (a run without windows) the answer is nothing, still in a later turn.
    setApplicationPickerPresenter(nullptr, nullptr);
    presentApplicationPicker([this](std::optional<BlockedAppInfo> chosen) { answers_.push_back(std::move(chosen)); });
    EXPECT_EQ(answers_.size(), 1u);
    loop_.runUntilIdle();
    ASSERT_EQ(answers_.size(), 2u);
    EXPECT_FALSE(answers_[1]);

    std::shared_ptr<ApplicationPickerModel> shown;
    setApplicationPickerPresenter(&workspace_,
                                  [&](std::shared_ptr<ApplicationPickerModel> picker) { shown = std::move(picker); });
    presentApplicationPicker([this](std::optional<BlockedAppInfo> chosen) { answers_.push_back(std::move(chosen)); });
    ASSERT_TRUE(shown);
    shown->choose(shown->applications()[0]);
    shown.reset();
    loop_.runUntilIdle();
    ASSERT_EQ(answers_.size(), 3u);
    EXPECT_EQ(answers_[2]->appBundle, QStringLiteral("org.example.Mail"));
    setApplicationPickerPresenter(nullptr, nullptr);
}

}  // namespace
}  // namespace plumloft
