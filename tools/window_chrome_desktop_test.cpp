// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool: the main window
// moves when its top area is dragged, a sheet opens over it, dark, the
// tray icon is drawn in dark ink on the tray's light panel, Ctrl+click on it opens the tray menu, which is dark, the
// quit-refused alert is dark and reads as a paragraph, and the settings window the alert opens is dark too. Run on
// the plain desktop and on one whose colour scheme and style are light, which must not leak into anything the
// application shows. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;

QRect rectOf(const Geometry& g) {
    return QRect(g.x, g.y, g.width, g.height);
}

// The mean lightness (0-255) of `area` of `image`.
int meanLightness(const QImage& image, const QRect& area) {
    const QRect r = area.intersected(image.rect());
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        for (int x = r.left(); x <= r.right(); x += 2) {
            sum += image.pixelColor(x, y).lightness();
            ++count;
        }
    }
    return count ? int(sum / count) : 255;
}

// A light desktop: KDE's colour scheme file with light colours, which Qt's desktop theme reads, and a light style.
void useLightDesktop(QProcessEnvironment& environment, const testing::TemporaryHome& home) {
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
    environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("Windows"));
    const QByteArray light =
        "[Colors:Window]\nBackgroundNormal=239,240,241\nForegroundNormal=35,38,39\n"
        "[Colors:View]\nBackgroundNormal=252,252,252\nForegroundNormal=35,38,39\n"
        "[Colors:Button]\nBackgroundNormal=239,240,241\nForegroundNormal=35,38,39\n"
        "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=252,252,252\n"
        "[Colors:Tooltip]\nBackgroundNormal=247,247,247\nForegroundNormal=35,38,39\n";
    ASSERT_TRUE(testing::writeFile(home.configHome() + QStringLiteral("/kdeglobals"), light));
}

class WindowChromeDesktopTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer", "tesseract"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));
        auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        if (GetParam()) {
            useLightDesktop(*environment, home_);
        }
        app_.setProcessEnvironment(*environment);
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        // The tray menu's Quit is then refused with an alert that offers the settings window.
        shared.setBool(QStringLiteral("disableQuit"), true);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(testing::binaryDir())
                     .filePath(QStringLiteral("tests/window_chrome_desktop_test.shots/") +
                               (GetParam() ? QStringLiteral("light_desktop") : QStringLiteral("plain_desktop")));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardError().right(6000).constData(),
                         testing::readFile(home_.logFilePath()).right(6000).constData());
        }
    }

    bool running() const { return app_.state() == QProcess::Running; }
    std::vector<uint32_t> windows() { return testing::visibleWindowsOf(session_, app_.processId()); }
    QImage keep(const QString& name) {
        const QImage shot = session_.screenshot();
        shot.save(QDir(shots_).filePath(name + QStringLiteral(".png")));
        return shot;
    }
    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }

    // The app's visible window wider than `minWidth` that is not among `before`.
    std::optional<std::pair<uint32_t, Geometry>> newWindow(const std::vector<uint32_t>& before, int minWidth = 0) {
        std::optional<std::pair<uint32_t, Geometry>> found;
        eventually([&] {
            for (const uint32_t window : windows()) {
                if (std::find(before.begin(), before.end(), window) != before.end()) {
                    continue;
                }
                if (const auto where = testing::geometryOnRoot(session_, window); where && where->width > minWidth) {
                    found = std::pair{window, *where};
                }
            }
            return found || !running();
        });
        return found;
    }

    // Waits until `title` reads in `area`; where it stands.
    std::optional<QRect> waitForTitle(const QRect& area, const QString& title) {
        std::optional<QRect> found;
        eventually([&] { return !running() || (found = testing::titleIn(session_.screenshot(), area, title)).has_value(); });
        return found;
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_P(WindowChromeDesktopTest, WindowsMoveTheDesktopsWayAndEverythingShownIsDark) {
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    const auto main = newWindow({}, 700);
    ASSERT_TRUE(main) << "no main window";
    const auto [mainWindow, mainAt] = *main;
    ASSERT_TRUE(waitForTitle(rectOf(mainAt), QStringLiteral("Websites"))) << "the main window shows no Websites page";
    const QImage first = keep(QStringLiteral("main_window"));
    EXPECT_LT(meanLightness(first, rectOf(mainAt)), 90) << "the main window is dark";

    // A drag of the top area moves the window, as the window manager moves any window.
    const QPoint grab(mainAt.x + mainAt.width / 2, mainAt.y + 12);
    const QPoint by(-140, 90);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grab.x()),
                         QString::number(grab.y()),   QStringLiteral("sleep"),
                         QStringLiteral("0.2"),       QStringLiteral("mousedown"),
                         QStringLiteral("1"),         QStringLiteral("sleep"),
                         QStringLiteral("0.2"),       QStringLiteral("mousemove_relative"),
                         QStringLiteral("--"),        QStringLiteral("-70"),
                         QStringLiteral("45"),        QStringLiteral("sleep"),
                         QStringLiteral("0.2"),       QStringLiteral("mousemove_relative"),
                         QStringLiteral("--"),        QStringLiteral("-70"),
                         QStringLiteral("45"),        QStringLiteral("sleep"),
                         QStringLiteral("0.2"),       QStringLiteral("mouseup"),
                         QStringLiteral("1")}));
    std::optional<Geometry> moved;
    EXPECT_TRUE(eventually(
        [&] {
            moved = testing::geometryOnRoot(session_, mainWindow);
            return moved && moved->x == mainAt.x + by.x() && moved->y == mainAt.y + by.y();
        },
        10000))
        << "the window is at " << (moved ? moved->x : -1) << "," << (moved ? moved->y : -1) << ", not moved by " << by.x() << ","
        << by.y() << " from " << mainAt.x << "," << mainAt.y;
    ASSERT_TRUE(moved);
    const QRect window = rectOf(*moved);
    keep(QStringLiteral("main_window_moved"));

    // A sheet: over the window, dark, with its own title.
    const auto disable = waitForTitle(window, QStringLiteral("Disable blocking"));
    ASSERT_TRUE(disable) << "no Disable blocking button; the window reads: "
                         << testing::textIn(session_.screenshot(), window).toStdString();
    const std::vector<uint32_t> beforeSheet = windows();
    ASSERT_TRUE(testing::click(session_, disable->center()));
    const auto sheet = newWindow(beforeSheet);
    ASSERT_TRUE(sheet) << "no sheet";
    const QRect sheetRect = rectOf(sheet->second);
    ASSERT_TRUE(waitForTitle(sheetRect, QStringLiteral("Disable blocking"))) << "the sheet's title does not read";
    const QImage withSheet = keep(QStringLiteral("sheet"));
    EXPECT_TRUE(window.contains(sheetRect.center())) << "the sheet is over its window";
    EXPECT_LT(meanLightness(withSheet, sheetRect), 90) << "the sheet is dark";

    // The tray menu: dark whatever the desktop; its Quit is refused with an alert.
    const auto tray = testing::geometryOnRoot(session_, session_.clientWindow(QStringLiteral("panel")));
    ASSERT_TRUE(tray);
    // On the tray's light panel the icon is drawn in dark ink.
    const auto darkPixels = [](const QImage& image, const QRect& area) {
        int count = 0;
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                count += image.pixelColor(x, y).lightness() < 100;
            }
        }
        return count;
    };
    ASSERT_GT(meanLightness(session_.screenshot(), rectOf(*tray)), 150) << "the tray's panel is light";
    EXPECT_TRUE(eventually([&] { return darkPixels(session_.screenshot(), rectOf(*tray)) >= 20; }, 10000))
        << "the tray icon does not stand out from the light panel";
    keep(QStringLiteral("tray_icon"));
    const std::vector<uint32_t> beforeMenu = windows();
    // Ctrl with the primary button opens the tray menu, as the secondary button does.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(tray->x + tray->width / 2),
                         QString::number(tray->y + tray->height / 2), QStringLiteral("sleep"), QStringLiteral("0.2"),
                         QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("1"),
                         QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    const auto menu = newWindow(beforeMenu);
    ASSERT_TRUE(menu) << "no tray menu";
    ASSERT_TRUE(waitForTitle(rectOf(menu->second), QStringLiteral("Quit"))) << "the tray menu has no Quit";
    EXPECT_LT(meanLightness(keep(QStringLiteral("tray_menu")), rectOf(menu->second)), 90) << "the tray menu is dark";
    const std::vector<uint32_t> beforeAlert = windows();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}));
    const auto alert = newWindow(beforeAlert, 100);
    ASSERT_TRUE(alert) << "no alert";
    const QRect alertRect = rectOf(alert->second);
    ASSERT_TRUE(waitForTitle(alertRect, QStringLiteral("PlumLoft stays open"))) << "the alert's text does not read";
    const QImage withAlert = keep(QStringLiteral("alert"));
    EXPECT_LT(meanLightness(withAlert, alertRect), 90) << "the alert is dark";
    EXPECT_GE(alertRect.width(), 420) << "the alert is a narrow column";
    EXPECT_LE(alertRect.height(), 260) << "the alert's text wraps into many lines";

    // Its second button opens the settings window, dark too.
    const std::vector<uint32_t> beforeSettings = windows();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")}));
    const auto settings = newWindow(beforeSettings, 700);
    ASSERT_TRUE(settings) << "no settings window";
    const QRect settingsRect = rectOf(settings->second);
    ASSERT_TRUE(waitForTitle(settingsRect, QStringLiteral("General")))
        << "the settings window reads: " << testing::textIn(session_.screenshot(), settingsRect).toStdString();
    EXPECT_LT(meanLightness(keep(QStringLiteral("settings_window")), settingsRect), 90) << "the settings window is dark";
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowChromeDesktopTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("LightDesktop") : std::string("PlainDesktop");
});

}  // namespace
}  // namespace plumloft
