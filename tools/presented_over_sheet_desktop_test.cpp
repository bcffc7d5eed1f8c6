// The real `plumloft` on a private X11 desktop (Xvfb and Openbox), driven with xdotool: what a sheet of the main
// window presents over itself opens over it, answers, and leaves the sheet and the application as they were: the
// quick disable sheet's length picker, a picker of the daily-goal settings sheet, and the alert of "Forgot
// passcode?" in the passcode sheet. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::Window;

// The fill of the pages' circle buttons.
constexpr QRgb kCircleButtonFill = 0x1B1B1F;

// The right half of a settings sheet, where its pickers stand at the ends of their rows: read alone, a picker's
// words do not mix with the row's description beside them.
QRect pickersOf(const QRect& sheet) {
    return sheet.adjusted(sheet.width() / 2, 0, 0, 0);
}

class PresentedOverSheetDesktopTest : public testing::DesktopTest {
protected:
    PresentedOverSheetDesktopTest() : DesktopTest({.programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        testing::seedReturningUser(sharedDefaults());
        DesktopTest::SetUp();
    }

    bool running() { return desktop().application().state() == QProcess::Running; }

    // Starts the application and waits for its main window, which it opens on the Websites page.
    std::optional<Window> start() {
        if (!sharedDefaults().synchronize() || !desktop().startApplication()) {
            return std::nullopt;
        }
        return desktop().waitForWindow(testing::isMainWindow);
    }

    // Clicks `title` in `area` and waits for the window it opens.
    std::optional<Window> open(const QRect& area, const QString& title) {
        const auto at = desktop().waitForPhrase(area, title);
        if (!at) {
            ADD_FAILURE() << title.toStdString() << " is not shown";
            return std::nullopt;
        }
        const std::vector<Window> before = desktop().windows();
        return desktop().click(at->center()) ? desktop().waitForWindow(testing::newSince(before)) : std::nullopt;
    }

    // Clicks `title` in `menu` and waits until the menu has closed.
    void choose(const Window& menu, const QString& title) {
        const auto option = desktop().waitForPhrase(menu.frame, title);
        ASSERT_TRUE(option) << "the menu does not list " << title.toStdString();
        ASSERT_TRUE(desktop().click(option->center()));
        EXPECT_TRUE(desktop().waitUntilGone(menu)) << "the menu stayed";
    }

    // The pointer moves on over `area` and away from it, as a person's does.
    void wander(const QRect& area) {
        for (const QPoint at :
             {area.center(), area.topLeft() + QPoint(4, 4), QPoint(area.left() - 30, area.top() - 30), area.center()}) {
            desktop().move(at);
        }
    }
};

// The quick disable sheet's length button opens its popover of lengths over the sheet; a length chosen there
// becomes the sheet's.
TEST_F(PresentedOverSheetDesktopTest, TheQuickDisableSheetsLengthPicker) {
    const auto main = start();
    ASSERT_TRUE(main) << "no main window";
    const RizovOdurivGlobalSettings settings(sharedDefaults());
    const std::vector<WebsitesOption> lengths = settings.disableBlockingTimeLabels();
    const auto current = std::find_if(lengths.begin(), lengths.end(),
                                      [&](const WebsitesOption& o) { return o.index == *settings.disableBlockingTimesIndex; });
    ASSERT_NE(current, lengths.end());
    ASSERT_NE(current + 1, lengths.end());
    const QString chosen = (current + 1)->label;

    const auto sheet = open(main->frame, QStringLiteral("Disable blocking"));
    ASSERT_TRUE(sheet) << "no quick disable sheet";
    desktop().keep(QStringLiteral("quick_disable_sheet"));
    const auto popover = open(sheet->frame, current->label);
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(popover) << "no popover of lengths";
    desktop().keep(QStringLiteral("quick_disable_lengths"));
    wander(popover->frame);

    ASSERT_NO_FATAL_FAILURE(choose(*popover, chosen));
    wander(popover->frame);
    EXPECT_TRUE(desktop().waitForPhrase(sheet->frame, chosen)) << "the sheet does not show the chosen length";
    desktop().keep(QStringLiteral("quick_disable_chosen"));
    ASSERT_TRUE(running()) << "the application ended";
}

// The daily-goal settings sheet's warning picker opens its menu over the sheet; a lead time chosen there becomes
// the sheet's.
TEST_F(PresentedOverSheetDesktopTest, ADailyGoalSettingsSheetPicker) {
    // Set up two days ago with a goal of two hours ("2h" reads more surely than "1h").
    Defaults& shared = sharedDefaults();
    shared.setBool(QString::fromLatin1(daily_goal_keys::onboarded), true);
    shared.setString(QString::fromLatin1(daily_goal_keys::setupDay),
                     ScreenTimeStore::dayKey(dateByAddingDays(-2, Clock::current().now())));
    shared.setInteger(QString::fromLatin1(daily_goal_keys::goalMinutes), 120);
    const auto main = start();
    ASSERT_TRUE(main) << "no main window";
    const QRect window = main->frame;

    const auto row = desktop().waitForPhrase(window, QStringLiteral("Daily goal"));
    ASSERT_TRUE(row) << "no Daily goal row in the sidebar";
    ASSERT_TRUE(desktop().click(row->center()));
    const QRect content = window.adjusted(300, 0, 0, 0);
    const auto heading = desktop().waitForPhrase(content, QStringLiteral("Daily goal"));
    ASSERT_TRUE(heading) << "no daily-goal page";
    desktop().keep(QStringLiteral("daily_goal_page"));
    // The settings button: the circle in the heading's row, right of it.
    const QRect band(heading->right(), heading->top() - 16, content.right() - heading->right(), heading->height() + 32);
    const QImage shot = desktop().screenshot();
    QRect button;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if ((shot.pixel(x, y) & 0xFFFFFF) == kCircleButtonFill) {
                button |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_GE(button.width(), 20) << "no settings button beside the heading";
    const std::vector<Window> before = desktop().windows();
    ASSERT_TRUE(desktop().click(button.center()));
    const auto sheet = desktop().waitForWindow(testing::newSince(before));
    ASSERT_TRUE(sheet) << "no settings sheet";
    desktop().keep(QStringLiteral("daily_goal_settings"));

    // The goal's picker, by the goal it shows; the one after it is chosen. (The warning's picker would do as well,
    // but it is offered only with a notification server, which this desktop has not.)
    const DailyGoalMenuOptions goals = dailyGoalGoalOptions(DailyGoalSettings(shared).goalMinutes());
    ASSERT_LT(goals.selection + 1, goals.labels.size());
    const QString chosen = goals.labels[goals.selection + 1];
    const auto menu = open(pickersOf(sheet->frame), goals.labels[goals.selection]);
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(menu) << "no menu of goals";
    desktop().keep(QStringLiteral("daily_goal_goals"));
    wander(menu->frame);
    ASSERT_NO_FATAL_FAILURE(choose(*menu, chosen));
    wander(menu->frame);
    EXPECT_TRUE(desktop().waitForPhrase(pickersOf(sheet->frame), chosen)) << "the sheet does not show the chosen goal";
    desktop().keep(QStringLiteral("daily_goal_chosen"));
    ASSERT_TRUE(running()) << "the application ended";
}

// With the settings locked by a passcode, the passcode sheet's "Forgot passcode?" asks over the sheet whether to
// erase all settings; Cancel leaves the sheet and the settings as they were.
TEST_F(PresentedOverSheetDesktopTest, ForgotPasscodeInThePasscodeSheet) {
    ASSERT_TRUE(testing::seedPasscodeLock(sharedDefaults(), QStringLiteral("2580")));
    const auto main = start();
    ASSERT_TRUE(main) << "no main window";
    const auto sheet = open(main->frame, QStringLiteral("Enter your passcode"));
    ASSERT_TRUE(sheet) << "no passcode sheet";
    desktop().keep(QStringLiteral("passcode_sheet"));

    const auto alert = open(sheet->frame, QStringLiteral("Forgot passcode?"));
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(alert) << "no alert";
    desktop().keep(QStringLiteral("erase_alert"));
    wander(alert->frame);
    EXPECT_TRUE(desktop().waitForPhrase(alert->frame, QStringLiteral("Erase all settings?"))) << "not the erase alert";

    // Escape answers Cancel.
    ASSERT_TRUE(desktop().focusWindow([&](const Window& w) { return w.id == alert->id; })) << "the alert takes no focus";
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    EXPECT_TRUE(desktop().waitUntilGone(*alert)) << "the alert stayed";
    wander(alert->frame);
    EXPECT_TRUE(desktop().waitForPhrase(sheet->frame, QStringLiteral("Forgot passcode?"))) << "the passcode sheet went";
    desktop().keep(QStringLiteral("erase_cancelled"));
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(sharedDefaults().synchronize());
    EXPECT_TRUE(RizovOdurivGlobalSettings(sharedDefaults()).verifyPasscode(QStringLiteral("2580"))) << "the passcode went";
}

}  // namespace
}  // namespace plumloft
