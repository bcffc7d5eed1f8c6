#include "PlumLoft/legacy-settings/application_picker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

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
    static InstalledApplication named(const ApplicationPickerModel& picker, const QString& name) {
        for (const InstalledApplication& application : picker.applications()) {
            if (application.localizedName == name) {
                return application;
            }
        }
        ADD_FAILURE() << "no " << name.toStdString();
        return {};
    }
    // A program file the workspace can be asked about.
    QString program(const char* name) {
        const QString path = home_.path() + QStringLiteral("/bin/") + QLatin1String(name);
        EXPECT_TRUE(testing::writeFile(path, "#!/bin/sh\n"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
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
    picker->choose(named(*picker, QStringLiteral("Google Chrome")));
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

// The applications that have a window open now but no desktop entry (xeyes, a program run from a terminal) are
// listed too, by their window class, as the front-application backend names them; PlumLoft's own windows are not.
TEST_F(ApplicationPickerTest, OpenApplicationsWithoutAnEntryAreListedByTheirWindow) {
    workspace_.launch(
        {QStringLiteral("XEyes"), QStringLiteral("XEyes"), 4343, std::nullopt, std::nullopt, QStringLiteral("/usr/bin/xeyes")});
    workspace_.launch({QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), 4444,
                       installed("org.example.Mail", "Mail").location, std::nullopt, std::nullopt});
    workspace_.launch({QStringLiteral("com.quenbrook.plumloftapp"), QStringLiteral("PlumLoft"),
                       QCoreApplication::applicationPid(), std::nullopt, std::nullopt, std::nullopt});
    auto picker = open();
    std::vector<QString> names;
    for (const InstalledApplication& application : picker->applications()) {
        names.push_back(application.localizedName +
                        (picker->isListedByItsWindow(application) ? QStringLiteral(" (window)") : QString()));
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Mail"), QStringLiteral("Google Chrome"), QStringLiteral("Notes"),
                                           QStringLiteral("XEyes (window)")}));
    picker->query = QStringLiteral("eyes");
    ASSERT_EQ(picker->matches().size(), 1u);
    picker->choose(picker->matches()[0]);
    loop_.runUntilIdle();
    ASSERT_TRUE(answers_.back());
    EXPECT_EQ(*answers_.back(),
              BlockedAppInfo::make(QStringLiteral("/usr/bin/xeyes"), QStringLiteral("XEyes"), QStringLiteral("XEyes")));
}

// A file chosen by its path: a desktop entry, or a program, which is known by the entry that runs it or by its open
// window. What cannot be taken is said, and the picker stays open for another choice.
TEST_F(ApplicationPickerTest, FilesChosenByPathAreTakenOrRefusedWithAReason) {
    InstalledApplication unnamed = installed("org.example.Tool", "");
    unnamed.location = QStringLiteral("/opt/tool/org.example.Tool.desktop");
    workspace_.addUnlistedDesktopFile(unnamed);
    InstalledApplication noId = installed("", "Nameless");
    noId.location = QStringLiteral("/opt/odd.desktop");
    workspace_.addUnlistedDesktopFile(noId);
    const QString clock = program("xclock");
    workspace_.launch({QStringLiteral("XClock"), QStringLiteral("XClock"), 4545, std::nullopt, std::nullopt, clock});
    const QString closed = program("xlogo");
    const QString text = home_.path() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(testing::writeFile(text, "just text"));

    struct Case {
        QString path;
        std::optional<QString> bundle;
        // The name of what is taken, or the start of the refusal.
        const char* text;
    };
    const Case cases[] = {
        // An entry without a name is named after its file.
        {unnamed.location, QStringLiteral("org.example.Tool"), "org.example.Tool"},
        {clock, QStringLiteral("XClock"), "XClock"},
        {noId.location, std::nullopt, "\u201Codd.desktop\u201D is not an application"},
        {QStringLiteral("/opt/nothing.desktop"), std::nullopt, "\u201Cnothing.desktop\u201D is not an application"},
        {text, std::nullopt, "\u201Cnotes.txt\u201D is not an application"},
        {closed, std::nullopt, "\u201Cxlogo\u201D has no desktop entry and no window open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The picker of the case before, dropped, has answered nothing meanwhile.
        loop_.runUntilIdle();
        answers_.clear();
        auto picker = open();
        const std::optional<QString> refusal = picker->chooseFile(c.path);
        loop_.runUntilIdle();
        if (c.bundle) {
            EXPECT_FALSE(refusal);
            ASSERT_EQ(answers_.size(), 1u);
            ASSERT_TRUE(answers_[0]);
            EXPECT_EQ(answers_[0]->appBundle, *c.bundle);
            EXPECT_EQ(answers_[0]->appName, QString::fromUtf8(c.text));
            EXPECT_EQ(answers_[0]->appUrl, c.path);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_TRUE(refusal->startsWith(QString::fromUtf8(c.text))) << refusal->toStdString();
            EXPECT_TRUE(answers_.empty()) << "a refused file answers nothing: the picker stays";
            EXPECT_FALSE(picker->isFinished());
        }
    }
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
    shown->choose(named(*shown, QStringLiteral("Mail")));
    shown.reset();
    loop_.runUntilIdle();
    ASSERT_EQ(answers_.size(), 3u);
    EXPECT_EQ(answers_[2]->appBundle, QStringLiteral("org.example.Mail"));
    setApplicationPickerPresenter(nullptr, nullptr);
}

}  // namespace
}  // namespace plumloft
