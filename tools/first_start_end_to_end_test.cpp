// The real `plumloft` started for the first time on a private X11 desktop (Xvfb, Openbox and a tray) by a user whose
// groups came with them: no first run, so the main window opens with the "Check browser permissions" sheet over it.
// The sheet is made while the main window is being built, before that window is first shown, and showing a window
// whose level changed makes Qt replace its native window; the sheet has to stand over the window that is on the
// screen, hold the focus and read as itself, and once it is closed the main window takes clicks. Screenshots are
// kept in the build tree.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <algorithm>
#include <optional>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "platform/x11/x11_connection.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

class FirstStartEndToEndTest : public testing::DesktopTest {
protected:
    FirstStartEndToEndTest() : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        // Nothing of PlumLoft's own but a group that limits a website, as a user of the older design has one.
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(
            shared,
            {plumloft::testing::group(QStringLiteral("Focus"), {plumloft::testing::contains(QStringLiteral("news.example"))})});
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    // The window the application asked to stand over another (WM_TRANSIENT_FOR), or 0.
    uint32_t transientFor(uint32_t window) {
        X11Connection& x = desktop().session().inspector();
        const auto parent = x.cardinalProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        return parent && !parent->empty() ? parent->front() : 0;
    }
    // The main window: the application's largest window on the screen.
    std::optional<Window> mainWindow() {
        const std::vector<Window> windows = desktop().windows();
        const auto largest = std::max_element(windows.begin(), windows.end(), [](const Window& a, const Window& b) {
            return a.frame.width() * a.frame.height() < b.frame.width() * b.frame.height();
        });
        return largest == windows.end() ? std::nullopt : std::optional(*largest);
    }
    uint32_t mainWindowId() { return mainWindow().value_or(Window{}).id; }
    // The application's window that stands over another one of its windows: the sheet.
    bool isSheet(const Window& window) {
        const uint32_t parent = transientFor(window.id);
        return parent != 0 && parent != window.id && transientFor(parent) == 0 && window.frame.width() > 100;
    }
    // Position in the window manager's stacking order, bottom first; -1 when not stacked.
    int stackingIndex(uint32_t window) {
        // Openbox stacks the frame; the client list names the client window.
        const std::vector<uint32_t> order = desktop().session().stackingOrder();
        const auto found = std::find(order.begin(), order.end(), window);
        return found == order.end() ? -1 : int(found - order.begin());
    }
    // The middle of the round button right of the title: the first stretch of its fill on the title's row, the
    // cross drawn in it included.
    static std::optional<QPoint> closeButtonRightOf(const QImage& shot, const QRect& title, int right) {
        constexpr QRgb kCloseFill = 0x1B1B1F;
        constexpr int kDiameter = 32;
        const int y = title.center().y();
        std::optional<int> first;
        int last = 0;
        for (int x = title.right() + 1; x <= std::min(right, shot.width() - 1); ++x) {
            if ((shot.pixel(x, y) & 0xFFFFFF) != kCloseFill) {
                continue;
            }
            if (first && x - *first > kDiameter) {
                break;
            }
            first = first.value_or(x);
            last = x;
        }
        return first && last - *first >= kDiameter / 2 ? std::optional<QPoint>(QPoint((*first + last) / 2, y)) : std::nullopt;
    }
};

TEST_F(FirstStartEndToEndTest, TheFirstSheetStandsOverTheLiveMainWindowWhichWorksOnceItCloses) {
    ASSERT_TRUE(desktop().startApplication());
    ASSERT_TRUE(desktop().waitForLog("{INFO} onboardingHomeTriggered")) << "not a first appearance";
    const auto over = desktop().waitForWindow([&](const Window& w) { return isSheet(w); });
    ASSERT_TRUE(over) << "no sheet over a window\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(eventually([&] { return mainWindowId() != 0 && mainWindowId() != over->id; })) << "no main window";

    // Over the window that is on the screen, above it, with the focus, and showing what it is.
    EXPECT_TRUE(eventually([&] { return transientFor(over->id) == mainWindowId(); }))
        << "the sheet stands over window " << transientFor(over->id) << ", the main window is " << mainWindowId();
    EXPECT_TRUE(eventually([&] { return stackingIndex(over->id) > stackingIndex(mainWindowId()); }))
        << "the sheet is under the main window";
    EXPECT_TRUE(eventually([&] { return desktop().session().activeWindow() == over->id; }))
        << "the sheet does not have the focus; window " << desktop().session().activeWindow() << " has it\n"
        << desktop().windowList().toStdString();
    const auto title = desktop().waitForPhrase(over->frame, QStringLiteral("Check browser permissions"));
    desktop().keep(QStringLiteral("sheet_over_main_window"));
    EXPECT_TRUE(title) << "the sheet's title cannot be read where the sheet is";

    // A click on the main window beside the sheet leaves the focus with the sheet, which stands over it.
    ASSERT_TRUE(title);
    const auto under = mainWindow();
    ASSERT_TRUE(under);
    ASSERT_TRUE(desktop().click(QPoint(under->frame.x() + 60, under->frame.bottom() - 60)));
    EXPECT_TRUE(eventually([&] { return desktop().session().activeWindow() == over->id; }))
        << "the sheet lost the focus to a click on the main window; window " << desktop().session().activeWindow() << " has it";

    // Its close button, the round button after the title, closes it.
    const auto close = closeButtonRightOf(desktop().screenshot(), *title, over->frame.right());
    ASSERT_TRUE(close) << "no close button beside the title";
    ASSERT_TRUE(desktop().click(*close));
    ASSERT_TRUE(eventually([&] { return !desktop().windowWhere([&](const Window& w) { return isSheet(w); }); }))
        << "the sheet did not close";
    const auto main = mainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(eventually([&] { return desktop().session().activeWindow() == main->id; }))
        << "the main window does not have the focus";
    const QRect page(main->frame.x() + 300, main->frame.y(), main->frame.width() - 300, 240);
    // The sidebar's third row is the daily goal, which a fresh profile has not set up.
    ASSERT_TRUE(desktop().click(testing::sidebarRow(main->frame, 2)));
    const auto dailyGoal = desktop().waitForPhrase(page, QStringLiteral("daily screen time goal"));
    desktop().keep(QStringLiteral("main_window_after_sheet"));
    EXPECT_TRUE(dailyGoal) << "the main window did not take the click";
}

}  // namespace
}  // namespace plumloft
