// The real `plumloft` on a private X11 desktop at twice the scale, as on a small high-density screen: the main
// window, designed for a larger screen, opens inside the screen with its title strip and sidebar on it, and so
// does the sheet a first start puts over it; the tray popover opens whole on the screen with its arrow at the icon.
#include <gtest/gtest.h>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::Window;

// Xvfb's screen, in device pixels.
const QRect kScreen(0, 0, 1280, 800);

// Whether the profile is a returning user's (the main window alone) or a first start's (a sheet over it).
class ScaledWindowsDesktopTest : public testing::DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Defaults& shared = sharedDefaults();
        if (GetParam()) {
            testing::seedReturningUser(shared);
        } else {
            GroupListDocument::save(shared,
                                    {plumloft::testing::group(QStringLiteral("Focus"),
                                                              {plumloft::testing::contains(QStringLiteral("news.example"))})});
        }
        ASSERT_TRUE(shared.synchronize());
        desktop().setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        DesktopTest::SetUp();
    }
};

TEST_P(ScaledWindowsDesktopTest, AtTwiceTheScaleEveryWindowOpensInsideTheScreen) {
    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const size_t expected = GetParam() ? 1 : 2;  // the main window, and the first start's sheet over it
    const auto large = [&] {
        std::vector<Window> windows = desktop().windows();
        std::erase_if(windows, [](const Window& w) { return w.frame.width() < 200; });  // the tray icon
        return windows;
    };
    ASSERT_TRUE(testing::eventually([&] { return large().size() >= expected; })) << "not every window came\n"
                                                                                 << desktop().windowList().toStdString();
    desktop().keep(desktop().stillScreen(),
                   GetParam() ? QStringLiteral("main_window_at_2x") : QStringLiteral("first_sheet_at_2x"));
    for (const Window& window : large()) {
        EXPECT_TRUE(kScreen.contains(window.frame)) << "window " << window.id << " runs off the screen\n"
                                                    << desktop().windowList().toStdString();
    }
}

// The tray at the screen's top right corner, the application at twice the scale.
class ScaledTrayPopoverDesktopTest : public testing::DesktopTest {
protected:
    ScaledTrayPopoverDesktopTest() : DesktopTest({.tray = testing::TrayPlace::topRight}) {}
    void SetUp() override {
        testing::seedReturningUser(sharedDefaults());
        ASSERT_TRUE(sharedDefaults().synchronize());
        desktop().setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        DesktopTest::SetUp();
    }
};

// Where the popover's outline begins: the middle of the topmost row of `frame` in which the screen differs from what
// it showed before the popover opened (outside its outline the popover's window shows what is behind it).
std::optional<QPoint> topmostChange(const QImage& before, const QImage& after, const QRect& frame) {
    const QRect area = frame & QRect(QPoint(0, 0), after.size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int first = -1;
        int last = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0) {
            return QPoint((first + last) / 2, y);
        }
    }
    return std::nullopt;
}

TEST_F(ScaledTrayPopoverDesktopTest, ThePopoverOpensWholeOnTheScreenWithItsArrowAtTheIcon) {
    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const auto tray = desktop().tray();
    ASSERT_TRUE(tray) << "no tray";
    // At this scale the main window fills the screen, over a tray that reserves no room: closed, as a user would.
    const auto main = desktop().focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << desktop().windowList().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("alt+F4")) && desktop().waitUntilGone(*main)) << "the main window stayed";
    const QImage before = desktop().stillScreen();
    const std::vector<Window> windows = desktop().windows();
    const QByteArray opening = "Opening menu bar popover";
    ASSERT_TRUE(desktop().click(tray->center()) && desktop().waitForLog(opening)) << "the tray icon opened no popover";
    const auto popover =
        desktop().waitForWindow(testing::newSince(windows, [&](const Window& w) { return w.frame.bottom() > tray->bottom(); }));
    ASSERT_TRUE(popover) << desktop().windowList().toStdString();
    const QImage after = desktop().stillScreen();
    desktop().keep(after, QStringLiteral("tray_popover_at_2x"));

    // The outline (the body and its arrow) is what must be on the screen; the shadow's margin around it may not be.
    const auto tip = topmostChange(before, after, popover->frame);
    ASSERT_TRUE(tip) << "nothing of the popover was drawn";
    QRect drawn;
    for (int y = popover->frame.top(); y <= popover->frame.bottom() && y < after.height(); ++y) {
        for (int x = std::max(0, popover->frame.left()); x <= popover->frame.right() && x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_TRUE(kScreen.contains(popover->frame.marginsRemoved(QMargins(12, 0, 12, 12)))) << "the popover runs off the screen\n"
                                                                                          << desktop().windowList().toStdString();
    EXPECT_GE(kScreen.right() - drawn.right(), 0) << "clipped at the right edge";
    EXPECT_LE(drawn.bottom(), kScreen.bottom()) << "clipped at the bottom";
    // The tip stands under the icon's middle, to a device pixel or two, and just below the tray.
    EXPECT_NEAR(tip->x(), tray->center().x(), 3) << "the arrow does not point at the icon";
    EXPECT_GE(tip->y(), tray->bottom());
    EXPECT_LE(tip->y(), tray->bottom() + 12);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScaledWindowsDesktopTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("ReturningUser") : std::string("FirstStart");
});

}  // namespace
}  // namespace plumloft
