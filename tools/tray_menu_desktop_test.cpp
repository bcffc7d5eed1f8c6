// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool: every item of the
// tray popover's menu, as the application builds it for this profile, is clicked in turn, and the pointer then
// moves on as a person's would. Each item does what it says (the main window, the quick disable, the alert of a
// quit that is turned off) and the application lives on through all of them. Screenshots are kept in the build
// tree.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>

#include "PlumLoft/settings-window/menu_bar_popover_menu.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;
using Action = MenuBarPopoverMenuItem::Action;

// What choosing an item leaves in the log, and whether it raises an alert that has to be answered.
struct Outcome {
    Action action;
    const char* logged;
    bool alert;
};
constexpr Outcome kOutcomes[] = {
    {Action::openWindow, "{SETT} Opening settings window", false},
    {Action::disableBlocking, "Disable blocking requested from the menu bar", false},
    {Action::quit, "Quit blocked because disableQuit is enabled", true},
    {Action::installUpdate, "Update and Restart selected", false},
};
// A click on the tray icon this soon after the popover closed is the one that closed it, and opens nothing (a
// little more than the application waits).
constexpr qint64 kReopenDelayMs = 400;

class TrayMenuDesktopTest : public testing::DesktopTest {
protected:
    TrayMenuDesktopTest() : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        // Quitting is turned off: its item explains why in an alert.
        shared.setBool(QStringLiteral("disableQuit"), true);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    bool running() { return desktop().application().state() == QProcess::Running; }

    // Clicks the tray icon once the popover that was open has gone long enough for a click to open it again; the
    // popover, hanging below the tray.
    std::optional<Window> openPopover(const QRect& tray) {
        if (lastPopover_) {
            if (!desktop().waitUntilGone(*lastPopover_)) {
                ADD_FAILURE() << "the last popover stayed";
                return std::nullopt;
            }
            QElapsedTimer gone;
            gone.start();
            eventually([&] { return gone.elapsed() >= kReopenDelayMs; });
        }
        const std::vector<Window> before = desktop().windows();
        const QByteArray opening = "Opening menu bar popover";
        const int opened = int(desktop().log().count(opening));
        if (!desktop().click(tray.center()) || !desktop().waitForLog(opening, opened + 1)) {
            ADD_FAILURE() << "the tray icon's click opened no popover";
            return std::nullopt;
        }
        lastPopover_ =
            desktop().waitForWindow(testing::newSince(before, [&](const Window& w) { return w.frame.bottom() > tray.bottom(); }));
        return lastPopover_;
    }

    std::optional<Window> lastPopover_;
};

TEST_F(TrayMenuDesktopTest, EveryItemOfThePopoverMenuDoesItsWorkAndTheApplicationLivesOn) {
    // The items as the popover builds them for this profile: no update waiting, blocking on, quitting turned off.
    const std::vector<MenuBarPopoverMenuItem> items = menuBarPopoverMenu(false, false, true);
    ASSERT_GE(items.size(), 3u);

    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const auto tray = desktop().tray();
    ASSERT_TRUE(tray);

    for (const MenuBarPopoverMenuItem& item : items) {
        SCOPED_TRACE(item.title.toStdString());
        const auto outcome =
            std::find_if(std::begin(kOutcomes), std::end(kOutcomes), [&](const Outcome& o) { return o.action == item.action; });
        ASSERT_NE(outcome, std::end(kOutcomes)) << "nothing known to check of this item";
        const int before = int(desktop().log().count(outcome->logged));

        const auto popover = openPopover(*tray);
        ASSERT_TRUE(popover) << "the tray icon opened no popover\n" << desktop().windowList().toStdString();
        const QRect area = popover->frame;
        const auto title = desktop().waitForPhrase(area, item.title);
        ASSERT_TRUE(running()) << "the application ended";
        ASSERT_TRUE(title) << "the popover does not show the item";
        if (item.action == Action::openWindow) {
            // On X11 the application grabs the key itself, so the popover names it.
            EXPECT_TRUE(desktop().waitForPhrase(area, QStringLiteral("Alt+Shift+S"))) << "the key in force is not shown";
        }
        desktop().keep(QStringLiteral("popover_before_") + QString::number(int(item.action)));
        const std::vector<Window> shown = desktop().windows();
        ASSERT_TRUE(desktop().click(title->center()));
        ASSERT_TRUE(desktop().waitForLog(outcome->logged, before + 1)) << "the item did not do its work";

        if (outcome->alert) {
            // The alert: a window that came with the click, smaller than the main window.
            const auto alert =
                desktop().focusWindow(testing::newSince(shown, [](const Window& w) { return w.frame.width() < 700; }));
            ASSERT_TRUE(alert) << "no alert\n" << desktop().windowList().toStdString();
            desktop().keep(QStringLiteral("alert"));
            // Return answers with the default button.
            ASSERT_TRUE(desktop().key(QStringLiteral("Return")));
            ASSERT_TRUE(desktop().waitUntilGone(*alert)) << "the alert stayed";
        }
        // The pointer moves on over where the popover was, and away, as a person's does.
        for (const QPoint at : {area.center(), QPoint(area.left() - 40, area.center().y()), QPoint(200, 400), area.center()}) {
            ASSERT_TRUE(desktop().move(at));
        }
        ASSERT_TRUE(running()) << "the application ended";
    }

    // Still answering after the last item: the popover opens once more.
    EXPECT_TRUE(openPopover(*tray)) << "no popover after the last item";
    desktop().keep(QStringLiteral("popover_after"));
}

// The main window closed with its own close button goes while the pointer is over that button. Opened again from
// the tray, with the pointer on its content, its close button is not lit as if the pointer were still over it.
TEST_F(TrayMenuDesktopTest, TheMainWindowClosedByItsButtonComesBackWithTheButtonDark) {
    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const auto tray = desktop().tray();
    ASSERT_TRUE(tray);
    const auto main = desktop().focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << desktop().windowList().toStdString();
    // The close button sits at the title strip's right end; it turns red under the pointer. The point is inside it,
    // clear of its cross.
    const auto closeButton = [](const QRect& frame) { return QPoint(frame.right() - 16, frame.top() + 14); };
    const auto lit = [&](const QRect& frame) {
        return (desktop().screenshot().pixel(closeButton(frame) - QPoint(0, 8)) & 0xFFFFFF) == 0xC42B1C;
    };
    ASSERT_TRUE(desktop().move(closeButton(main->frame)));
    ASSERT_TRUE(eventually([&] { return lit(main->frame); })) << "the pointer over the close button does not light it";
    ASSERT_TRUE(desktop().click(closeButton(main->frame)));
    ASSERT_TRUE(desktop().waitUntilGone(*main)) << "the close button left the main window open";

    const auto popover = openPopover(*tray);
    ASSERT_TRUE(popover) << "the tray icon opened no popover";
    const auto open = desktop().waitForPhrase(popover->frame, QStringLiteral("Open PlumLoft"));
    ASSERT_TRUE(open) << "the popover does not offer to open the window";
    ASSERT_TRUE(desktop().click(open->center()));
    const auto again = desktop().focusWindow(testing::isMainWindow);
    ASSERT_TRUE(again) << "the main window did not come back\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(desktop().move(again->frame.center()));
    desktop().stillScreen(again->frame);
    desktop().keep(QStringLiteral("main_window_back"));
    EXPECT_FALSE(lit(again->frame)) << "the close button is lit with the pointer on the window's content";
    ASSERT_TRUE(running()) << "the application ended";
}

}  // namespace
}  // namespace plumloft
