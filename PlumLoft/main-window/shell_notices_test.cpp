#include "PlumLoft/main-window/shell_notices.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "PlumLoft/main-window/testing/main_window_fixture.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

const SetAsideFile kGroups{QStringLiteral("Your groups"), QStringLiteral("/home/ada/.config/PlumLoft/group.PlumLoft.macos.json"),
                           QStringLiteral("rizovOdurivInstances.unreadable-20261216-070509"),
                           QStringLiteral("group 0: \"pauseTimeIndex\" is not an integer")};
const QString kCrashReport = QStringLiteral("/home/ada/.local/share/PlumLoft/crash-reports/PlumLoft-1765868709-4242.crash");

// What was set aside and a crash report are told above the main window's content until the user dismisses them;
// the path can be copied and shown in its folder, and a crash report leads to the bug report.
class ShellNoticesTest : public testing::MainWindowFixture {
protected:
    void start(const std::vector<RizovOdurivInstance>& groups) {
        startWindow(groups);
        notices_ = std::make_shared<ShellNotices>(SetAsideFiles::shared());
        shell_->notices = notices_;
        shell_->workspace = &workspace_;
    }

    std::shared_ptr<ShellNotices> notices_;
    FakePasteboard pasteboard_;
};

TEST_F(ShellNoticesTest, GroupsSetAsideAreToldOverTheFirstRunWithWhereTheyAreUntilDismissed) {
    // The groups did not read: the engine has none, and the first run shows as for a new user.
    start({});
    SetAsideFiles::shared().add(kGroups);
    loop_.runUntilIdle();
    auto& host = mountRoot();
    ASSERT_TRUE(host.findText(QStringLiteral("Your groups could not be read")));
    EXPECT_TRUE(
        host.findText(QStringLiteral("Nothing is lost: it is kept unchanged under "
                                     "\u201CrizovOdurivInstances.unreadable-20261216-070509\u201D in the file below. "
                                     "PlumLoft goes on without it (group 0: \"pauseTimeIndex\" is not an integer).")));
    EXPECT_TRUE(host.findText(kGroups.path));
    EXPECT_TRUE(host.findText(QStringLiteral("Pick websites to limit")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Report a bug"))) << "nothing to report";
    expectGolden(QStringLiteral("notice_groups_set_aside"));

    host.findLabel(QStringLiteral("Copy path")).tap();
    EXPECT_EQ(pasteboard_.string(), kGroups.path);
    host.findLabel(QStringLiteral("Show in folder")).tap();
    ASSERT_FALSE(workspace_.openedURLs().empty());
    EXPECT_EQ(workspace_.openedURLs().back(), QUrl::fromLocalFile(QStringLiteral("/home/ada/.config/PlumLoft")));

    host.findLabel(QStringLiteral("Dismiss")).tap();
    EXPECT_FALSE(host.findText(QStringLiteral("Your groups could not be read")));
    EXPECT_TRUE(SetAsideFiles::shared().files().empty());
    EXPECT_TRUE(host.findText(QStringLiteral("Pick websites to limit")));
}

TEST_F(ShellNoticesTest, ACrashReportLeadsToTheBugReportAndIsToldOnce) {
    start({groupWithSites({QStringLiteral("news.example")}, QStringLiteral("Evenings"))});
    sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
    shell_->tools[ShellTool::reportBug] = [] { return viewkit::Text(QStringLiteral("The bug report")); };
    int told = 0;
    notices_->setCrashReport(kCrashReport, [&] { ++told; });
    auto& host = mountRoot();
    ASSERT_TRUE(host.findText(QStringLiteral("PlumLoft quit unexpectedly")));
    EXPECT_TRUE(host.findText(kCrashReport));
    expectGolden(QStringLiteral("notice_crash_report"));

    host.findLabel(QStringLiteral("Report a bug")).tap();
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("The bug report")));
    EXPECT_FALSE(host.findText(QStringLiteral("PlumLoft quit unexpectedly")));
    EXPECT_EQ(told, 1);

    // Dismissed without a report, and where no bug report can be made, nothing leads to one.
    shell_->tools.erase(ShellTool::reportBug);
    notices_->setCrashReport(kCrashReport, [&] { ++told; });
    auto& again = mountRoot();
    ASSERT_TRUE(again.findText(QStringLiteral("PlumLoft quit unexpectedly")));
    EXPECT_FALSE(again.findLabel(QStringLiteral("Report a bug")));
    again.findLabel(QStringLiteral("Dismiss")).tap();
    EXPECT_FALSE(again.findText(QStringLiteral("PlumLoft quit unexpectedly")));
    EXPECT_EQ(told, 2);
}

// The relaunch helper stopped reopening PlumLoft: the next start says that nothing was blocked meanwhile, with no
// file to show and nothing to report, until the user dismisses it.
TEST_F(ShellNoticesTest, AStoppedRelaunchIsToldUntilDismissed) {
    start({groupWithSites({QStringLiteral("news.example")}, QStringLiteral("Evenings"))});
    sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
    shell_->tools[ShellTool::reportBug] = [] { return viewkit::Text(QStringLiteral("The bug report")); };
    notices_->setRelaunchStopped();
    auto& host = mountRoot();
    ASSERT_TRUE(host.findText(QStringLiteral("Blocking was off until now")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Copy path")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Show in folder")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Report a bug")));
    expectGolden(QStringLiteral("notice_relaunch_stopped"));

    host.findLabel(QStringLiteral("Dismiss")).tap();
    EXPECT_FALSE(host.findText(QStringLiteral("Blocking was off until now")));
    EXPECT_TRUE(notices_->notices().empty());
}

}  // namespace
}  // namespace plumloft
