// The real `plumloft` on a private X11 desktop (Xvfb and Openbox) with one stored group, driven with xdotool and
// read back with OCR: the quick-disable tile's wait, which the user asked for before the drawer opens, is owed
// again each time the application comes back to the front, not only when the tile was first made; and a daily
// limit of opens typed into the group's "Custom" field is the one the group keeps. Screenshots are kept in the
// build tree.
#include <gtest/gtest.h>

#include <QImage>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

// A wait of a minute, twice the desktop's deadline: a loaded machine may take a whole deadline to show the window
// and read it, and the wait must still be running then.
constexpr int kWaitIndex = 3;
constexpr int kWaitMs = 60000;
constexpr int kCustomOpens = 7;

class WebsitesPageEndToEndTest : public testing::DesktopTest {
protected:
    WebsitesPageEndToEndTest() : DesktopTest({.programs = {QStringLiteral("tesseract"), QStringLiteral("xeyes")}}) {}

    void SetUp() override {
        RizovOdurivInstance news;
        news.groupName = QStringLiteral("News");
        news.timeWindows.reset();
        news.alwaysActive = true;
        news.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news.example"), RuleAction::block)};
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {news});
        testing::seedReturningUser(shared);
        shared.setBool(QString::fromLatin1(SettingsKeys::lockQuickDisableButtonEnabled), true);
        shared.setInteger(QString::fromLatin1(SettingsKeys::lockQuickDisableTimesIndex), kWaitIndex);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    // Brings the main window forward with the show-window hotkey; it, once active.
    std::optional<Window> showMainWindow() {
        if (!desktop().key(QStringLiteral("alt+shift+s"))) {
            return std::nullopt;
        }
        return desktop().focusWindow(testing::isMainWindow);
    }
    // The page beside the sidebar.
    static QRect pageOf(const Window& main) { return main.frame.adjusted(testing::kSidebarWidth, 0, 0, 0); }

    // Clicks `phrase` in `area` once it can be read there, and waits until what it set off has been drawn.
    void clickAndSettle(const QRect& area, const QString& phrase) {
        const auto found = desktop().waitForPhrase(area, phrase);
        ASSERT_TRUE(found) << "no \"" << phrase.toStdString() << "\" on the screen";
        const QImage before = desktop().screenshot();
        ASSERT_TRUE(desktop().click(found->center()));
        EXPECT_TRUE(desktop().waitForChange(before)) << "nothing changed after a click on " << phrase.toStdString();
    }
};

TEST_F(WebsitesPageEndToEndTest, TheQuickDisableWaitIsOwedAgainEachTimeTheApplicationComesForward) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    auto main = showMainWindow();
    ASSERT_TRUE(main) << "no main window\n" << desktop.windowList().toStdString();
    // The tile: its title, and its second line under it.
    const auto title = desktop.waitForPhrase(pageOf(*main), QStringLiteral("Disable blocking"));
    ASSERT_TRUE(title) << "no quick-disable tile";
    const QRect tile = title->adjusted(-40, -10, 40, 40);
    ASSERT_TRUE(desktop.waitForPhrase(tile, QStringLiteral("Opens in"))) << "the tile does not wait when the window opens";
    desktop.keep(QStringLiteral("tile_waiting"));
    // Waited out, the tile offers the drawer with its length.
    ASSERT_TRUE(desktop.waitForPhrase(tile, QStringLiteral("2 mins"), kWaitMs + testing::Desktop::kDeadlineMs))
        << "the wait did not end";
    desktop.keep(QStringLiteral("tile_ready"));

    // Another application comes to the front, then PlumLoft again: the wait is owed once more.
    const int resigned = desktop.log().count("Application resigned active");
    const uint32_t other = desktop.startClientWindow(QStringLiteral("xeyes"));
    ASSERT_NE(other, 0u) << "no other application";
    ASSERT_TRUE(desktop.focus(other));
    ASSERT_TRUE(desktop.waitForLog("Application resigned active", resigned + 1)) << "PlumLoft did not go to the back";
    main = showMainWindow();
    ASSERT_TRUE(main) << "the main window did not come back\n" << desktop.windowList().toStdString();
    const auto again = desktop.waitForPhrase(tile, QStringLiteral("Opens in"));
    desktop.keep(QStringLiteral("tile_waiting_again"));
    ASSERT_TRUE(again) << "the tile did not wait again when the application came back to the front";

    // Waited out again, the drawer opens; its wait is chosen from the list the websites pages use, and a shorter
    // wait is kept at once.
    ASSERT_TRUE(desktop.waitForPhrase(tile, QStringLiteral("2 mins"), kWaitMs + testing::Desktop::kDeadlineMs))
        << "the second wait did not end";
    clickAndSettle(tile, QStringLiteral("Disable blocking"));
    ASSERT_FALSE(HasFatalFailure());
    const auto drawer = desktop.focusWindow(testing::sheetOf(*main));
    ASSERT_TRUE(drawer) << "no quick-disable drawer\n" << desktop.windowList().toStdString();
    clickAndSettle(drawer->frame, QStringLiteral("60 seconds"));
    ASSERT_FALSE(HasFatalFailure());
    desktop.keep(QStringLiteral("drawer_wait_list"));
    clickAndSettle(desktop.screenshot().rect(), QStringLiteral("15 seconds"));
    ASSERT_FALSE(HasFatalFailure());
    desktop.keep(QStringLiteral("drawer_wait_chosen"));
    EXPECT_TRUE(eventually([] {
        Defaults& shared = sharedDefaults();
        shared.synchronize();
        return shared.integerForKey(QString::fromLatin1(SettingsKeys::lockQuickDisableTimesIndex)) == 0;
    })) << "the shorter wait was not kept";
}

TEST_F(WebsitesPageEndToEndTest, ACustomDailyLimitTypedIntoItsFieldIsKeptByTheGroup) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    const auto main = showMainWindow();
    ASSERT_TRUE(main) << "no main window\n" << desktop.windowList().toStdString();

    // The group's row in the sidebar opens its page; its "Daily limit" card opens the limit's sheet.
    clickAndSettle(testing::sidebarOf(main->frame), QStringLiteral("News"));
    ASSERT_FALSE(HasFatalFailure());
    clickAndSettle(pageOf(*main), QStringLiteral("Daily limit"));
    ASSERT_FALSE(HasFatalFailure());
    const auto sheet = desktop.focusWindow(testing::sheetOf(*main));
    ASSERT_TRUE(sheet) << "no daily limit sheet\n" << desktop.windowList().toStdString();
    desktop.keep(desktop.stillScreen(sheet->frame), QStringLiteral("daily_limit_sheet"));

    // "Daily opens": its menu's last entry, "Custom", shows the field for a number of one's own.
    clickAndSettle(sheet->frame, QStringLiteral("5 times"));
    ASSERT_FALSE(HasFatalFailure());
    desktop.keep(QStringLiteral("daily_opens_menu"));
    // The menu lists every count above "Custom": the wheel brings its end into view.
    const auto listed = desktop.waitForPhrase(desktop.screenshot().rect(), QStringLiteral("10 times"));
    ASSERT_TRUE(listed) << "no daily opens menu";
    for (int tick = 0; tick < 15; ++tick) {
        ASSERT_TRUE(desktop.click(listed->center(), 5));
    }
    clickAndSettle(desktop.screenshot().rect(), QStringLiteral("Custom"));
    ASSERT_FALSE(HasFatalFailure()) << "no Custom in the daily opens menu";
    const auto field = desktop.waitForPhrase(sheet->frame, QStringLiteral("opens"));
    ASSERT_TRUE(field) << "no Custom field for the daily opens";
    // The field keeps its number while it is clicked into and typed over.
    const auto custom = testing::phraseIn(desktop.screenshot(), sheet->frame, QStringLiteral("Custom"));
    ASSERT_TRUE(custom) << "no Custom row";
    ASSERT_TRUE(desktop.click(QPoint(field->left() - 40, custom->center().y())));
    ASSERT_TRUE(desktop.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.type(QString::number(kCustomOpens)));
    ASSERT_TRUE(desktop.key(QStringLiteral("Tab")));
    desktop.keep(desktop.stillScreen(sheet->frame), QStringLiteral("daily_limit_custom"));

    // Closed, the sheet hands the limit to the group, which stores it.
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop.waitUntilGone(*sheet)) << "Escape did not close the sheet";
    EXPECT_TRUE(eventually([&] {
        sharedDefaults().synchronize();
        const auto groups = GroupListDocument::load(sharedDefaults());
        return groups.groups.size() == 1 &&
               groups.groups[0].dailyOpenGoalIndex == GroupSettingOptions::kCustomDailyOpenGoalIndex &&
               groups.groups[0].customDailyOpenGoal == kCustomOpens;
    })) << "the group does not keep the typed limit";
    // The page's row gives the day's total: seven opens of the group's seven-minute sessions.
    EXPECT_TRUE(desktop.waitForPhrase(pageOf(*main), QStringLiteral("49 minutes")))
        << "the group's page does not show the typed limit";
    desktop.keep(QStringLiteral("group_page"));
}

}  // namespace
}  // namespace plumloft
