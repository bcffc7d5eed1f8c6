// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool: the main window
// moves when its top area is dragged, its More menu is dark, a sheet opens over it with no frame of the window
// manager and the length picker it presents shows over it, the tray icon is drawn in dark ink on the tray's light
// panel, Ctrl+click on it opens the tray menu, which is dark, the quit-refused alert is dark and reads as a
// paragraph, and the settings window the alert opens is dark too. Each is found by its text, read from the screen.
// Run on the plain desktop and on one whose colour scheme and style are light (a plain Qt program there is
// light), which must not leak into anything the application shows. Screenshots are kept in the build tree.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QProcess>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/x11_connection.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::meanLightness;
using testing::Window;

// How many pixels of `area` of `image` are dark: ink.
int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            count += image.pixelColor(x, y).lightness() < 100;
        }
    }
    return count;
}

// A window wider than `minWidth`.
testing::WindowTest widerThan(int minWidth) {
    return [minWidth](const Window& window) { return window.frame.width() > minWidth; };
}

// A light desktop: KDE's colour scheme file with light colours, which Qt's desktop theme reads, and a light style.
void useLightDesktop(testing::Desktop& desktop) {
    desktop.unsetEnvironment(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    desktop.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    desktop.setEnvironment(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
    desktop.setEnvironment(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    desktop.setEnvironment(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("Windows"));
    const QByteArray light =
        "[Colors:Window]\nBackgroundNormal=239,240,241\nForegroundNormal=35,38,39\n"
        "[Colors:View]\nBackgroundNormal=252,252,252\nForegroundNormal=35,38,39\n"
        "[Colors:Button]\nBackgroundNormal=239,240,241\nForegroundNormal=35,38,39\n"
        "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=252,252,252\n"
        "[Colors:Tooltip]\nBackgroundNormal=247,247,247\nForegroundNormal=35,38,39\n";
    ASSERT_TRUE(testing::writeFile(desktop.home().configHome() + QStringLiteral("/kdeglobals"), light));
}

class WindowChromeDesktopTest : public testing::DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    WindowChromeDesktopTest() : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        if (GetParam()) {
            useLightDesktop(desktop());
            ASSERT_FALSE(HasFatalFailure());
        }
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        // The tray menu's Quit is then refused with an alert that offers the settings window.
        shared.setBool(QStringLiteral("disableQuit"), true);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    // Keeps the screen now as `name`, apart for each desktop; the screen kept.
    QImage keep(const QString& name) {
        const QImage shot = desktop().screenshot();
        desktop().keep(shot, (GetParam() ? QStringLiteral("light_desktop_") : QStringLiteral("plain_desktop_")) + name);
        return shot;
    }
};

TEST_P(WindowChromeDesktopTest, WindowsMoveTheDesktopsWayAndEverythingShownIsDark) {
    // What the desktop hands a Qt program that keeps to it; the light desktop must really be light.
    QProcess plain;
    plain.setProcessEnvironment(desktop().applicationEnvironment());
    plain.start(testing::binaryDir() + QStringLiteral("/tests/qt_host_probe"), {QStringLiteral("desktop")});
    ASSERT_TRUE(plain.waitForFinished(testing::Desktop::kDeadlineMs)) << "the probe did not end";
    const QString told = QString::fromUtf8(plain.readAllStandardOutput()).trimmed();
    std::printf("A plain Qt program on this desktop: %s\n", qPrintable(told));
    const QStringList fields = told.split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 7) << told.toStdString();
    if (GetParam()) {
        EXPECT_GT(fields[2].toInt(), 200) << "the light desktop gives no light window colour: " << told.toStdString();
        EXPECT_LT(fields[4].toInt(), 80) << "the light desktop gives no dark text: " << told.toStdString();
        EXPECT_EQ(fields[6], QStringLiteral("windows")) << told.toStdString();
    }

    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const auto main = desktop().waitForWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << desktop().windowList().toStdString();
    const QRect mainAt = main->frame;
    ASSERT_TRUE(desktop().waitForPhrase(mainAt, QStringLiteral("Websites"))) << "the main window shows no Websites page";
    const QImage first = keep(QStringLiteral("main_window"));
    EXPECT_LT(meanLightness(first, mainAt), 90) << "the main window is dark";

    // The More menu: dark, over the window's sidebar.
    const auto more = desktop().waitForPhrase(testing::sidebarOf(mainAt), QStringLiteral("More"));
    ASSERT_TRUE(more) << "no More in the sidebar";
    const std::vector<Window> beforeMore = desktop().windows();
    ASSERT_TRUE(desktop().click(more->center()));
    const auto moreMenu = desktop().waitForWindow(testing::newSince(beforeMore));
    ASSERT_TRUE(moreMenu) << "no More menu\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(desktop().waitForPhrase(moreMenu->frame, QStringLiteral("Test a website"))) << "the More menu does not read";
    EXPECT_LT(meanLightness(keep(QStringLiteral("more_menu")), moreMenu->frame), 90) << "the More menu is dark";
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitUntilGone(*moreMenu)) << "the More menu stayed";

    // A drag of the top area moves the window, as the window manager moves any window.
    const QPoint grab(mainAt.center().x(), mainAt.y() + 12);
    const QPoint by(-140, 90);
    std::optional<Window> moved;
    EXPECT_TRUE(desktop().dragUntil(grab, grab + by,
                                    [&] {
                                        moved = desktop().session().viewable(main->id);
                                        return moved && moved->frame.topLeft() == mainAt.topLeft() + by;
                                    }))
        << "the window is at " << (moved ? moved->frame.x() : -1) << "," << (moved ? moved->frame.y() : -1) << ", not moved by "
        << by.x() << "," << by.y() << " from " << mainAt.x() << "," << mainAt.y();
    ASSERT_TRUE(moved);
    const QRect window = moved->frame;
    keep(QStringLiteral("main_window_moved"));

    // A sheet: over the window, dark, with its own title and no frame of the window manager around it.
    const auto disable = desktop().waitForPhrase(window, QStringLiteral("Disable blocking"));
    ASSERT_TRUE(disable) << "no Disable blocking button; the window reads: "
                         << testing::textIn(desktop().screenshot(), window).toStdString();
    const std::vector<Window> beforeSheet = desktop().windows();
    ASSERT_TRUE(desktop().click(disable->center()));
    const auto sheet = desktop().waitForWindow(testing::newSince(beforeSheet));
    ASSERT_TRUE(sheet) << "no sheet\n" << desktop().windowList().toStdString();
    const QRect sheetRect = sheet->frame;
    ASSERT_TRUE(desktop().waitForPhrase(sheetRect, QStringLiteral("Disable blocking"))) << "the sheet's title does not read";
    const QImage withSheet = keep(QStringLiteral("sheet"));
    EXPECT_TRUE(window.contains(sheetRect.center())) << "the sheet is over its window";
    EXPECT_LT(meanLightness(withSheet, sheetRect), 90) << "the sheet is dark";
    X11Connection& x = desktop().session().inspector();
    const auto extents = x.cardinalProperty(sheet->id, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    ASSERT_TRUE(extents && extents->size() == 4) << "the window manager does not say how it framed the sheet";
    EXPECT_EQ(*extents, std::vector<uint32_t>(4, 0)) << "the window manager frames the sheet (left, right, top, bottom)";
    EXPECT_LT(meanLightness(withSheet, QRect(sheetRect.left(), sheetRect.top() - 22, sheetRect.width(), 20)), 90)
        << "a light title bar of the window manager sits on the sheet";

    // The sheet's length picker opens over the sheet: its lengths are on the screen where the sheet is.
    const auto length = desktop().waitForPhrase(sheetRect, QStringLiteral("minutes"));
    ASSERT_TRUE(length) << "no length button in the sheet";
    const std::vector<Window> beforePicker = desktop().windows();
    ASSERT_TRUE(desktop().click(length->center()));
    const auto picker = desktop().waitForWindow(testing::newSince(beforePicker));
    ASSERT_TRUE(picker) << "no length picker\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(picker->frame.intersects(sheetRect)) << "the picker is not over the sheet";
    // Where the picker and the sheet overlap, the sheet itself shows no length: one read there is the picker's
    // (its minutes when it opens below the button, its hours when it opens above it for want of room below).
    const QRect overSheet = picker->frame.intersected(sheetRect);
    QString overlap;
    ASSERT_TRUE(testing::eventually([&] {
        overlap = testing::textIn(desktop().stillScreen(overSheet), overSheet);
        return overlap.contains(QStringLiteral("minutes")) || overlap.contains(QStringLiteral("hours"));
    })) << "the picker's lengths do not show over the sheet; there reads: "
        << overlap.toStdString();
    EXPECT_LT(meanLightness(keep(QStringLiteral("sheet_picker")), picker->frame), 90) << "the picker is dark";
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitUntilGone(*picker)) << "the picker stayed";

    // The tray menu: dark whatever the desktop; its Quit is refused with an alert.
    const auto tray = desktop().tray();
    ASSERT_TRUE(tray);
    // On the tray's light panel the icon is drawn in dark ink.
    ASSERT_GT(meanLightness(desktop().screenshot(), *tray), 150) << "the tray's panel is light";
    EXPECT_TRUE(eventually([&] { return darkPixels(desktop().screenshot(), *tray) >= 20; }))
        << "the tray icon does not stand out from the light panel";
    keep(QStringLiteral("tray_icon"));
    const std::vector<Window> beforeMenu = desktop().windows();
    // Ctrl with the primary button opens the tray menu, as the secondary button does.
    ASSERT_TRUE(desktop().click(tray->center(), 1, QStringLiteral("ctrl")));
    const auto menu = desktop().waitForWindow(testing::newSince(beforeMenu));
    ASSERT_TRUE(menu) << "no tray menu\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(desktop().waitForPhrase(menu->frame, QStringLiteral("Quit"))) << "the tray menu has no Quit";
    EXPECT_LT(meanLightness(keep(QStringLiteral("tray_menu")), menu->frame), 90) << "the tray menu is dark";
    const std::vector<Window> beforeAlert = desktop().windows();
    ASSERT_TRUE(desktop().key(QStringLiteral("Up Return")));
    const auto refused = desktop().waitForWindow(testing::newSince(beforeAlert, widerThan(100)));
    ASSERT_TRUE(refused) << "no alert\n" << desktop().windowList().toStdString();
    // Escape dismisses it: it answers "OK", not "Open Settings".
    ASSERT_TRUE(desktop().waitForPhrase(refused->frame, QStringLiteral("PlumLoft stays open")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitUntilGone(*refused)) << "Escape left the alert";

    // Asked again, once the first answer is in: the alert is read and its second button chosen.
    ASSERT_TRUE(desktop().click(tray->center(), 1, QStringLiteral("ctrl")));
    const auto menuAgain = desktop().waitForWindow(testing::newSince(beforeMenu));
    ASSERT_TRUE(menuAgain) << "no tray menu the second time\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(desktop().waitForPhrase(menuAgain->frame, QStringLiteral("Quit")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Up Return")));
    const auto alert = desktop().waitForWindow(testing::newSince(beforeAlert, widerThan(100)));
    ASSERT_TRUE(alert) << "no alert\n" << desktop().windowList().toStdString();
    ASSERT_TRUE(desktop().waitForLog("Showing quit disabled alert", 2));
    EXPECT_FALSE(desktop().log().contains("Quit disabled alert: Open Settings")) << "Escape opened the settings";
    const QRect alertRect = alert->frame;
    ASSERT_TRUE(desktop().waitForPhrase(alertRect, QStringLiteral("PlumLoft stays open"))) << "the alert's text does not read";
    const QImage withAlert = keep(QStringLiteral("alert"));
    EXPECT_LT(meanLightness(withAlert, alertRect), 90) << "the alert is dark";
    EXPECT_GE(alertRect.width(), 420) << "the alert is a narrow column";
    EXPECT_LE(alertRect.height(), 260) << "the alert's text wraps into many lines";

    // Its second button opens the settings window, dark too.
    const std::vector<Window> beforeSettings = desktop().windows();
    ASSERT_TRUE(desktop().key(QStringLiteral("Tab space")));
    const auto settings = desktop().waitForWindow(testing::newSince(beforeSettings, widerThan(700)));
    ASSERT_TRUE(settings) << "no settings window\n" << desktop().windowList().toStdString();
    const QRect settingsRect = settings->frame;
    ASSERT_TRUE(desktop().waitForPhrase(settingsRect, QStringLiteral("General")))
        << "the settings window reads: " << testing::textIn(desktop().screenshot(), settingsRect).toStdString();
    EXPECT_LT(meanLightness(keep(QStringLiteral("settings_window")), settingsRect), 90) << "the settings window is dark";
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowChromeDesktopTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("LightDesktop") : std::string("PlainDesktop");
});

}  // namespace
}  // namespace plumloft
