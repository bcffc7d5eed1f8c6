#include "PlumLoft/legacy-settings/application_picker_view.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::testing::HeadlessHost;

InstalledApplication installedApp(const char* id, const char* name) {
    return {QString::fromUtf8(id), QString::fromUtf8(name),
            QStringLiteral("/usr/share/applications/") + QString::fromUtf8(id) + QStringLiteral(".desktop"),
            QStringLiteral("icon")};
}

QIcon square(QColor colour) {
    QPixmap pixels(64, 64);
    pixels.fill(colour);
    return QIcon(pixels);
}

// Three installed applications, two with icons, and the picker's window content over them.
class ApplicationPickerViewTest : public ::testing::Test {
protected:
    ApplicationPickerViewTest() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        for (const auto& application :
             {installedApp("org.example.Mail", "Mail"), installedApp("com.google.Chrome", "Google Chrome"),
              installedApp("org.example.Notes", "Notes")}) {
            workspace_.addInstalled(application);
        }
        workspace_.setIcon(installedApp("org.example.Mail", "").location, square(QColor(0x3B, 0x82, 0xF6)));
        workspace_.setIcon(installedApp("com.google.Chrome", "").location, square(QColor(0xF5, 0x9E, 0x0B)));
        model_ = std::make_shared<ApplicationPickerModel>(
            workspace_, [this](std::optional<BlockedAppInfo> chosen) { answers_.push_back(std::move(chosen)); });
        host_ =
            std::make_unique<HeadlessHost>([this] { return viewkit::Make<ApplicationPickerView>(model_, [this] { ++closes_; }); },
                                           QSizeF(520, 560), plumloft::testing::appEnvironment());
    }

    // The answer the caller got, after the turn it comes in.
    std::optional<BlockedAppInfo> answer() {
        loop_.runUntilIdle();
        EXPECT_EQ(answers_.size(), 1u);
        return answers_.empty() ? std::nullopt : answers_.back();
    }
    void expectGolden(const QString& name) {
        const QString path =
            testing::sourceDir() + QStringLiteral("/PlumLoft/legacy-settings/testdata/") + name + QStringLiteral(".png");
        const auto result = viewkit::testing::compareWithGolden(host_->snapshot(), path);
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeWorkspace workspace_;
    std::shared_ptr<ApplicationPickerModel> model_;
    std::unique_ptr<HeadlessHost> host_;
    std::vector<std::optional<BlockedAppInfo>> answers_;
    int closes_ = 0;
};

TEST_F(ApplicationPickerViewTest, TypingANameAndReturnChooseTheFirstMatch) {
    EXPECT_TRUE(host_->findLabel(QStringLiteral("Mail")).accessibilityTraits() & viewkit::traits::selected);
    expectGolden(QStringLiteral("application_picker"));

    host_->findId(QStringLiteral("picker.search")).typeText(QStringLiteral("no"));
    EXPECT_FALSE(host_->findLabel(QStringLiteral("Mail")));
    EXPECT_TRUE(host_->findLabel(QStringLiteral("Notes")).accessibilityTraits() & viewkit::traits::selected);
    host_->pressKey(Key::Return);
    const auto chosen = answer();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->appBundle, QStringLiteral("org.example.Notes"));
    EXPECT_EQ(closes_, 1);
}

// An open application without a desktop entry is a row like the others, marked as listed by its open window.
TEST_F(ApplicationPickerViewTest, AnOpenApplicationWithoutAnEntryIsARowMarkedByItsWindow) {
    workspace_.launch(
        {QStringLiteral("XEyes"), QStringLiteral("XEyes"), 4343, std::nullopt, std::nullopt, QStringLiteral("/usr/bin/xeyes")});
    host_.reset();
    model_ = std::make_shared<ApplicationPickerModel>(
        workspace_, [this](std::optional<BlockedAppInfo> chosen) { answers_.push_back(std::move(chosen)); });
    host_ = std::make_unique<HeadlessHost>([this] { return viewkit::Make<ApplicationPickerView>(model_, [this] { ++closes_; }); },
                                           QSizeF(520, 560), plumloft::testing::appEnvironment());
    loop_.runUntilIdle();
    answers_.clear();  // the picker it replaced
    EXPECT_TRUE(host_->findText(QStringLiteral("XEyes \u00B7 window open now")));
    expectGolden(QStringLiteral("application_picker_open_window"));
    host_->findLabel(QStringLiteral("XEyes")).tap();
    host_->findLabel(QStringLiteral("Select Application")).tap();
    const auto chosen = answer();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->appBundle, QStringLiteral("XEyes"));
    EXPECT_EQ(chosen->appUrl, QStringLiteral("/usr/bin/xeyes"));
}

TEST_F(ApplicationPickerViewTest, AClickedRowIsWhatTheButtonChooses) {
    host_->findLabel(QStringLiteral("Google Chrome")).tap();
    EXPECT_TRUE(host_->findLabel(QStringLiteral("Google Chrome")).accessibilityTraits() & viewkit::traits::selected);
    EXPECT_FALSE(host_->findLabel(QStringLiteral("Mail")).accessibilityTraits() & viewkit::traits::selected);
    host_->findLabel(QStringLiteral("Select Application")).tap();
    const auto chosen = answer();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->appName, QStringLiteral("Google Chrome"));
}

TEST_F(ApplicationPickerViewTest, NoMatchLeavesNothingToChooseAndEscapeCancels) {
    host_->findId(QStringLiteral("picker.search")).typeText(QStringLiteral("zzz"));
    EXPECT_TRUE(host_->findText(QStringLiteral("No applications match")));
    EXPECT_FALSE(host_->findLabel(QStringLiteral("Select Application")).isEnabled());
    host_->pressKey(Key::Escape);
    EXPECT_FALSE(answer());
    EXPECT_EQ(closes_, 1);
}

TEST_F(ApplicationPickerViewTest, AFileIsChosenByItsPathAndACancelledDialogOrARefusedFileKeepsThePicker) {
    InstalledApplication tool = installedApp("org.example.Tool", "Tool");
    tool.location = QStringLiteral("/opt/tool/org.example.Tool.desktop");
    workspace_.addUnlistedDesktopFile(tool);

    host_->findLabel(QStringLiteral("Choose File…")).tap();
    ASSERT_TRUE(host_->fileImporter());
    // The dialog says what it takes.
    EXPECT_EQ(host_->fileImporter()->allowedTypes,
              (QStringList{QStringLiteral("Applications (*.desktop)"), QStringLiteral("Programs (*)")}));
    EXPECT_EQ(host_->fileImporter()->title, QStringLiteral("Choose an application: its desktop entry (.desktop) or its program"));
    EXPECT_FALSE(host_->fileImporter()->allowsMultipleSelection);
    ASSERT_TRUE(host_->completeFileImporter(std::nullopt));
    loop_.runUntilIdle();
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(closes_, 0);

    // A file that is no application is refused in the picker, which stays for another choice.
    host_->findLabel(QStringLiteral("Choose File…")).tap();
    ASSERT_TRUE(host_->completeFileImporter(std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/opt/tool/README"))}));
    loop_.runUntilIdle();
    EXPECT_TRUE(host_->findText(
        QStringLiteral("\u201CREADME\u201D is not an application: choose an application\u2019s desktop entry (.desktop) or its "
                       "program.")));
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(closes_, 0);

    host_->findLabel(QStringLiteral("Choose File…")).tap();
    ASSERT_TRUE(host_->completeFileImporter(std::vector<QUrl>{QUrl::fromLocalFile(tool.location)}));
    const auto chosen = answer();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->appBundle, QStringLiteral("org.example.Tool"));
    EXPECT_EQ(chosen->appUrl, tool.location);
    EXPECT_EQ(closes_, 1);
}

}  // namespace
}  // namespace plumloft
