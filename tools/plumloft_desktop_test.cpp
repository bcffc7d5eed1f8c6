// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool as a user would:
// a group pauses xeyes, bringing it to the front puts the pause window over the whole screen, the unlock after
// the countdown brings it back and is recorded, and once the unlock has run out the window comes back, now
// blocking, since that open reached the group's goal of one. The tray item's menu opens. Screenshots of the
// pause window (waiting, counting down, blocked) and the menu are kept in the build tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <algorithm>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::centreOf;
using testing::eventually;
using ::testing::HasSubstr;
using testing::Window;

constexpr QRgb kUnlockButton = 0x6672FF;  // the pause screen's unlock button, undimmed
const QRect kScreen(0, 0, 1280, 800);

// A group that pauses the application named by its window class for `pauseSeconds`, then unlocks it for
// `unlockSeconds`.
RizovOdurivInstance pausingGroup(const QString& name, const QString& windowClass, int pauseSeconds, int unlockSeconds) {
    RizovOdurivInstance group = plumloft::testing::group(name, {});
    group.apps = {plumloft::testing::app(windowClass, windowClass)};
    group.pauseTimeIndex = GroupSettingOptions::kCustomPauseTimeIndex;
    group.customPauseTime = pauseSeconds;
    group.unlockTimeIndex = GroupSettingOptions::kCustomUnlockTimeIndex;
    group.customUnlockTimeMinutes = unlockSeconds / 60;
    group.customUnlockTimeSeconds = unlockSeconds % 60;
    return group;
}

// The group list of the application's next start, with Quit allowed and no relaunch after it.
bool saveGroup(const RizovOdurivInstance& group) {
    Defaults& shared = sharedDefaults();
    GroupListDocument::save(shared, {group});
    shared.setBool(QStringLiteral("disableQuit"), false);
    shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
    return shared.synchronize();
}

class PlumLoftDesktopTest : public testing::DesktopTest {
protected:
    PlumLoftDesktopTest() : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("xeyes")}}) {}

    void SetUp() override {
        // A group that pauses xeyes (named by its window class) for 2 s, unlocks it for 6 s, and blocks it once
        // today's one open is made.
        RizovOdurivInstance group = pausingGroup(QStringLiteral("Eyes"), QStringLiteral("XEyes"), 2, 6);
        group.dailyOpenGoalIndex = 1;
        group.blockAfterMaxOpens = true;
        ASSERT_TRUE(saveGroup(group));
        DesktopTest::SetUp();
    }

    // A window of PlumLoft that covers the whole screen.
    std::optional<Window> fullScreenWindow() {
        return desktop().windowWhere([](const Window& w) { return w.frame == kScreen; });
    }
};

TEST_F(PlumLoftDesktopTest, PausesAnApplicationUnlocksItAndRelocksIt) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    ASSERT_TRUE(desktop.waitForLog("Status item in the system tray")) << "the item is in the tray";

    // The tray item's menu.
    const auto tray = desktop.tray();
    ASSERT_TRUE(tray);
    const std::vector<Window> before = desktop.windows();
    const QImage beforeMenu = desktop.screenshot();
    ASSERT_TRUE(desktop.click(tray->center(), 3));
    const auto menu = desktop.waitForWindow([&](const Window& w) {
        return std::none_of(before.begin(), before.end(), [&](const Window& old) { return old.id == w.id; });
    });
    ASSERT_TRUE(menu) << "the menu did not open";
    desktop.waitForChange(beforeMenu, menu->frame);
    desktop.keep(QStringLiteral("tray_menu"));
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    ASSERT_TRUE(eventually([&] { return desktop.windows().size() == before.size(); })) << "the menu closed";

    // xeyes comes to the front: it is hidden and the pause window covers the screen.
    const uint32_t eyes = desktop.startClientWindow(QStringLiteral("xeyes"));
    ASSERT_NE(eyes, 0u) << "no xeyes window";
    // The application hides xeyes as soon as it is in front, so nothing waits for it to stay there.
    desktop.session().requestActivation(eyes);
    ASSERT_TRUE(desktop.waitForLog("{ APP} Blocking app"));
    std::optional<Window> pause;
    ASSERT_TRUE(eventually([&] { return (pause = fullScreenWindow()).has_value(); })) << "no window over the screen";
    EXPECT_TRUE(eventually([&] { return desktop.session().wmState(eyes) == 3; })) << "xeyes was not hidden";
    EXPECT_TRUE(eventually([&] { return desktop.session().activeWindow() == pause->id; })) << "the pause window has the focus";
    // The window may be mapped before it is painted: look until the unlock button shows.
    std::optional<QPoint> unlock;
    ASSERT_TRUE(eventually([&] { return (unlock = centreOf(desktop.screenshot(), kUnlockButton)).has_value(); }))
        << "no unlock button on the pause window";
    // The picture once the tower has climbed to today's opens.
    desktop.keep(desktop.stillScreen(), QStringLiteral("pause_window"));

    // Unlock: the countdown runs (the button dims), the window goes, xeyes comes back, and the unlock and the
    // open are recorded.
    QElapsedTimer sinceUnlock;
    sinceUnlock.start();
    ASSERT_TRUE(desktop.click(*unlock));
    ASSERT_TRUE(desktop.waitForLog("appUnlocked"));
    const QImage countdownShot = desktop.screenshot();
    if (fullScreenWindow()) {
        desktop.keep(countdownShot, QStringLiteral("pause_window_countdown"));
        EXPECT_FALSE(centreOf(countdownShot, kUnlockButton)) << "the unlock button did not dim for the countdown";
    }
    ASSERT_TRUE(eventually([&] { return !fullScreenWindow(); })) << "the window stayed";
    EXPECT_TRUE(eventually([&] { return desktop.session().wmState(eyes) == 1; })) << "xeyes did not come back";
    EXPECT_TRUE(eventually([&] {
        sharedDefaults().synchronize();
        return sharedDefaults()
            .dataForKey(QStringLiteral("dailyOpensByAppBundleId"))
            .value_or(QByteArray())
            .contains("\"XEyes\":1");
    })) << "today's opens hold no open of xeyes";

    // The unlock runs out (6 s, plus a second) with xeyes in front: the window comes back.
    EXPECT_TRUE(desktop.focus(eyes)) << "xeyes did not come to the front";
    // On a loaded machine the steps above may outlast the unlock; the check means something only within it.
    if (sinceUnlock.elapsed() < 5000) {
        EXPECT_EQ(desktop.log().count("{ APP} Blocking app"), 1) << "an unlocked application is let through";
    }
    ASSERT_TRUE(desktop.waitForLog("{ APP} Blocking app", 2));
    EXPECT_TRUE(eventually([&] { return fullScreenWindow().has_value(); })) << "no relock";
    EXPECT_TRUE(eventually([&] { return desktop.session().wmState(eyes) == 3; }));
    // The goal is reached: fully blocked, nothing to unlock. The picture once the tower has climbed.
    const QImage blockedShot = desktop.stillScreen();
    desktop.keep(blockedShot, QStringLiteral("pause_window_blocked"));
    EXPECT_FALSE(centreOf(blockedShot, kUnlockButton)) << "a blocked screen offers an unlock";

    EXPECT_TRUE(desktop.endApplication()) << "the application did not end by itself with status 0";
    EXPECT_THAT(desktop.log().toStdString(), HasSubstr("{ APP} Application will terminate"));
}

// The show-window hotkey as recorded with Ctrl and Alt is grabbed as Ctrl and Alt (not Super), and after a
// keyboard layout change it follows its key symbol to the key that now types it.
TEST_F(PlumLoftDesktopTest, TheHotkeyIsTheCombinationAsRecordedAndFollowsTheLayout) {
    if (testing::XvfbSession::missingPrograms({QStringLiteral("setxkbmap")})) {
        GTEST_SKIP() << "setxkbmap is not installed";
    }
    testing::Desktop& desktop = this->desktop();
    struct Case {
        const char* name;
        uint32_t keyCode;
        const char* layout;  // set before pressing; null: the session's
        const char* pressed;
        const char* notPressed;
    };
    // Control 4096 and Option 2048, as the recorder stores Ctrl and Alt; K is 40, Z is 6 (Y on a German layout).
    const Case cases[] = {
        {"Ctrl+Alt+K", 40, nullptr, "ctrl+alt+k", "super+alt+k"},
        {"Ctrl+Alt+Z after switching to a German layout", 6, "de", "ctrl+alt+z", "ctrl+alt+y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults& shared = sharedDefaults();
        shared.setInteger(QStringLiteral("showWindowHotKeyKeyCode"), c.keyCode);
        shared.setInteger(QStringLiteral("showWindowHotKeyModifiers"), 4096 | 2048);
        ASSERT_TRUE(shared.synchronize());
        ASSERT_TRUE(desktop.startApplication());
        if (c.layout) {
            const auto moved = int(desktop.log().count("hotkey moved to key"));
            ASSERT_TRUE(desktop.session().run(QStringLiteral("setxkbmap"), {QString::fromLatin1(c.layout)}));
            // The application takes the new map when the display tells it; keys typed before that find the old key.
            ASSERT_TRUE(desktop.waitForLog("hotkey moved to key", moved + 1)) << "the hotkey stayed on the key of the old layout";
        }
        const qsizetype before = desktop.log().count("{SETT} Opening settings window");
        ASSERT_TRUE(desktop.key(QString::fromLatin1(c.notPressed)));
        ASSERT_TRUE(desktop.key(QString::fromLatin1(c.pressed)));
        ASSERT_TRUE(desktop.waitForLog("{SETT} Opening settings window", int(before) + 1))
            << "the hotkey did not open the window";
        EXPECT_EQ(desktop.log().count("{SETT} Opening settings window"), before + 1) << "another combination opened it too";
        desktop.endApplication();
        if (c.layout) {
            ASSERT_TRUE(desktop.session().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        }
    }
}

// An application of several windows, each its own process (two xcalc here, as a terminal or a document viewer
// may run): the pause hides the window the user brought to the front, and the unlock brings that window back
// with the focus, not another window of the application.
class UnlockDesktopTest : public testing::DesktopTest {
protected:
    UnlockDesktopTest()
        : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("xcalc"), QStringLiteral("xlogo")}}) {}

    void SetUp() override {
        // Paused for 1 s, then unlocked for longer than the test runs.
        ASSERT_TRUE(saveGroup(pausingGroup(QStringLiteral("Calculators"), QStringLiteral("XCalc"), 1, 300)));
        DesktopTest::SetUp();
    }

    // Starts `program` with the X instance name `name` and waits until its window is shown; that window, or 0.
    uint32_t startNamed(const QString& program, const QString& name) {
        desktop().session().startClient(program, {QStringLiteral("-name"), name});
        uint32_t window = 0;
        eventually([&] {
            window = desktop().session().clientWindow(name);
            return window != 0 && desktop().session().viewable(window) && desktop().session().wmState(window) == 1;
        });
        return window;
    }

    std::optional<Window> fullScreenWindow() {
        return desktop().windowWhere([](const Window& w) { return w.frame == kScreen; });
    }
};

TEST_F(UnlockDesktopTest, TheUnlockBringsBackTheWindowThatWasInFront) {
    testing::Desktop& desktop = this->desktop();
    // Started before PlumLoft, so that no start is paused; another program is in front when it starts.
    const uint32_t first = startNamed(QStringLiteral("xcalc"), QStringLiteral("first"));
    const uint32_t second = startNamed(QStringLiteral("xcalc"), QStringLiteral("second"));
    const uint32_t other = startNamed(QStringLiteral("xlogo"), QStringLiteral("other"));
    ASSERT_TRUE(first && second && other);
    ASSERT_TRUE(desktop.focus(other));
    ASSERT_TRUE(desktop.startApplication());

    desktop.session().requestActivation(second);
    ASSERT_TRUE(eventually([&] { return fullScreenWindow().has_value(); })) << "no pause window";
    EXPECT_TRUE(eventually([&] { return desktop.session().wmState(second) == 3; })) << "the window in front was not hidden";
    std::optional<QPoint> unlock;
    ASSERT_TRUE(eventually([&] { return (unlock = centreOf(desktop.screenshot(), kUnlockButton)).has_value(); }));
    ASSERT_TRUE(desktop.click(*unlock));
    ASSERT_TRUE(desktop.waitForLog("appUnlocked"));
    ASSERT_TRUE(eventually([&] { return !fullScreenWindow(); })) << "the pause window stayed";

    // Once the re-activation has run and the screen holds still, the window the user had in front has the focus.
    ASSERT_TRUE(eventually([&] { return desktop.session().wmState(second) == 1; })) << "the window did not come back";
    desktop.stillScreen();
    EXPECT_EQ(desktop.session().activeWindow(), second) << desktop.windowList().toStdString();
    EXPECT_EQ(desktop.session().wmState(second), 1u);

    EXPECT_TRUE(desktop.endApplication());
}

}  // namespace
}  // namespace plumloft
