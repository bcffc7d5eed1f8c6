// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool as a user would:
// a group pauses xeyes, bringing it to the front puts the pause window over the whole screen, the unlock after
// the countdown brings it back and is recorded, and once the unlock has run out the window comes back, now
// blocking, since that open reached the group's goal of one. The tray item's menu opens. Screenshots of the
// pause window (waiting, counting down, blocked) and the menu are kept in the build tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/testing/xvfb_session.h"
#include "platform/x11/x11_connection.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::centreOf;
using testing::eventually;
using testing::Geometry;
using ::testing::HasSubstr;
using testing::XvfbSession;

constexpr QRgb kUnlockButton = 0x6672FF;  // the pause screen's unlock button, undimmed

class PlumLoftDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "xeyes", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));

        // No user service manager: relaunch after a forced quit is off, and systemctl refuses everything.
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);

        // A group that pauses xeyes (named by its window class) for 2 s, unlocks it for 6 s, and blocks it once
        // today's one open is made.
        RizovOdurivInstance group = plumloft::testing::group(QStringLiteral("Eyes"), {});
        group.apps = {plumloft::testing::app(QStringLiteral("XEyes"), QStringLiteral("XEyes"))};
        group.pauseTimeIndex = GroupSettingOptions::kCustomPauseTimeIndex;
        group.customPauseTime = 2;
        group.unlockTimeIndex = GroupSettingOptions::kCustomUnlockTimeIndex;
        group.customUnlockTimeMinutes = 0;
        group.customUnlockTimeSeconds = 6;
        group.dailyOpenGoalIndex = 1;
        group.blockAfterMaxOpens = true;
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {group});
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/plumloft_desktop_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\n%s\nlog:\n%s\n", app_.readAllStandardError().constData(),
                         app_.readAllStandardOutput().constData(), plumloft::testing::readFile(home_.logFilePath()).constData());
        }
    }

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int count = 1, int milliseconds = 30000) {
        return eventually([&] { return log().count(text) >= count || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().count(text) >= count;
    }

    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    bool click(int x, int y, int button = 1) {
        // Not --sync: it waits for the pointer to move, which never happens when it is already there.
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("sleep"),
                        QStringLiteral("0.2"), QStringLiteral("click"), QString::number(button)});
    }
    bool focus(uint32_t window) { return xdotool({QStringLiteral("windowfocus"), QString::number(window)}); }
    std::vector<uint32_t> visibleWindowsOfApp() {
        const auto out = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(app_.processId())});
        std::vector<uint32_t> windows;
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (!line.trimmed().isEmpty()) {
                windows.push_back(line.trimmed().toUInt());
            }
        }
        return windows;
    }
    std::optional<Geometry> geometryOnRoot(uint32_t window) { return testing::geometryOnRoot(session_, window); }
    // A window of PlumLoft that covers the whole 1280×800 screen.
    std::optional<uint32_t> fullScreenWindow() {
        for (uint32_t window : visibleWindowsOfApp()) {
            const auto g = geometryOnRoot(window);
            if (g && g->x == 0 && g->y == 0 && g->width == 1280 && g->height == 800) {
                return window;
            }
        }
        return std::nullopt;
    }
    QImage screenshot() {
        QImage shot = session_.screenshot();
        EXPECT_FALSE(shot.isNull()) << "no screenshot";
        return shot;
    }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(PlumLoftDesktopTest, PausesAnApplicationUnlocksItAndRelocksIt) {
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Status item in the system tray")) << "the item is in the tray";
    ASSERT_TRUE(waitForLog("Status item uses popover"));

    // The tray item's menu.
    const uint32_t panel = session_.clientWindow(QStringLiteral("panel"));
    const auto tray = geometryOnRoot(panel);
    ASSERT_TRUE(tray);
    const size_t windowsBefore = visibleWindowsOfApp().size();
    ASSERT_TRUE(click(tray->x + tray->width / 2, tray->y + tray->height / 2, 3));
    ASSERT_TRUE(eventually([&] { return visibleWindowsOfApp().size() > windowsBefore; })) << "the menu opened";
    // Gives the menu a moment to paint for the picture a person looks at; nothing is read from it.
    testing::runEventsFor(400);
    const QImage menu = screenshot();
    ASSERT_TRUE(menu.save(QDir(shots_).filePath(QStringLiteral("tray_menu.png"))));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(eventually([&] { return visibleWindowsOfApp().size() == windowsBefore; })) << "the menu closed";

    // xeyes comes to the front: it is hidden and the pause window covers the screen.
    session_.startClient(QStringLiteral("xeyes"));
    ASSERT_TRUE(eventually([&] { return session_.clientWindow(QStringLiteral("xeyes")) != 0; }));
    const uint32_t eyes = session_.clientWindow(QStringLiteral("xeyes"));
    // xeyes takes no keyboard input, so window managers never activate it themselves: the user's focus does.
    ASSERT_TRUE(focus(eyes));
    ASSERT_TRUE(waitForLog("{ APP} Blocking app"));
    std::optional<uint32_t> pause;
    ASSERT_TRUE(eventually([&] { return (pause = fullScreenWindow()).has_value(); })) << "no window over the screen";
    EXPECT_TRUE(eventually([&] { return session_.wmState(eyes) == 3; })) << "xeyes was not hidden";
    EXPECT_TRUE(eventually([&] { return session_.activeWindow() == *pause; })) << "the pause window has the focus";
    // The window may be mapped before it is painted: look until the unlock button shows.
    std::optional<QPoint> unlock;
    ASSERT_TRUE(eventually([&] { return (unlock = centreOf(screenshot(), kUnlockButton)).has_value(); }))
        << "no unlock button on the pause window";
    // The picture once the tower has climbed to today's opens.
    testing::runEventsFor(2000);
    const QImage pauseShot = screenshot();
    ASSERT_TRUE(pauseShot.save(QDir(shots_).filePath(QStringLiteral("pause_window.png"))));

    // Unlock: the countdown runs (the button dims), the window goes, xeyes comes back, and the unlock and the
    // open are recorded.
    QElapsedTimer sinceUnlock;
    sinceUnlock.start();
    ASSERT_TRUE(click(unlock->x(), unlock->y()));
    ASSERT_TRUE(waitForLog("appUnlocked"));
    const QImage countdownShot = screenshot();
    if (fullScreenWindow()) {
        ASSERT_TRUE(countdownShot.save(QDir(shots_).filePath(QStringLiteral("pause_window_countdown.png"))));
        EXPECT_FALSE(centreOf(countdownShot, kUnlockButton)) << "the unlock button did not dim for the countdown";
    }
    ASSERT_TRUE(eventually([&] { return !fullScreenWindow(); })) << "the window stayed";
    EXPECT_TRUE(eventually([&] { return session_.wmState(eyes) == 1; })) << "xeyes did not come back";
    EXPECT_TRUE(eventually([&] {
        sharedDefaults().synchronize();
        return sharedDefaults()
            .dataForKey(QStringLiteral("dailyOpensByAppBundleId"))
            .value_or(QByteArray())
            .contains("\"XEyes\":1");
    })) << "today's opens hold no open of xeyes";

    // The unlock runs out (6 s, plus a second) with xeyes in front: the window comes back.
    ASSERT_TRUE(focus(eyes));
    EXPECT_TRUE(eventually([&] { return session_.activeWindow() == eyes; }));
    // On a loaded machine the steps above may outlast the unlock; the check means something only within it.
    if (sinceUnlock.elapsed() < 5000) {
        EXPECT_EQ(log().count("{ APP} Blocking app"), 1) << "an unlocked application is let through";
    }
    ASSERT_TRUE(waitForLog("{ APP} Blocking app", 2));
    EXPECT_TRUE(eventually([&] { return fullScreenWindow().has_value(); })) << "no relock";
    EXPECT_TRUE(eventually([&] { return session_.wmState(eyes) == 3; }));
    // The goal is reached: fully blocked, nothing to unlock. The picture once the tower has climbed.
    testing::runEventsFor(2000);
    const QImage blockedShot = screenshot();
    ASSERT_TRUE(blockedShot.save(QDir(shots_).filePath(QStringLiteral("pause_window_blocked.png"))));
    EXPECT_FALSE(centreOf(blockedShot, kUnlockButton)) << "a blocked screen offers an unlock";

    ASSERT_EQ(::kill(static_cast<pid_t>(app_.processId()), SIGTERM), 0);
    ASSERT_TRUE(app_.waitForFinished(30000));
    EXPECT_EQ(app_.exitCode(), 0);
    EXPECT_THAT(log().toStdString(), HasSubstr("{ APP} Application will terminate"));
}

// The show-window hotkey as recorded with Ctrl and Alt is grabbed as Ctrl and Alt (not Super), and after a
// keyboard layout change it follows its key symbol to the key that now types it.
TEST_F(PlumLoftDesktopTest, TheHotkeyIsTheCombinationAsRecordedAndFollowsTheLayout) {
    if (XvfbSession::missingPrograms({"setxkbmap"})) {
        GTEST_SKIP() << "setxkbmap is not installed";
    }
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
        // The log goes on across launches: every wait counts from what the earlier ones left.
        const auto launched = int(log().count("Status item uses popover"));
        const auto moved = int(log().count("hotkey moved to key"));
        app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
        ASSERT_TRUE(app_.waitForStarted(10000));
        ASSERT_TRUE(waitForLog("Status item uses popover", launched + 1));
        if (c.layout) {
            ASSERT_TRUE(session_.run(QStringLiteral("setxkbmap"), {QString::fromLatin1(c.layout)}));
            // The application takes the new map when the display tells it; keys typed before that find the old key.
            ASSERT_TRUE(waitForLog("hotkey moved to key", moved + 1)) << "the hotkey stayed on the key of the old layout";
        }
        const qsizetype before = log().count("{SETT} Opening settings window");
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(c.notPressed)}));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(c.pressed)}));
        ASSERT_TRUE(waitForLog("{SETT} Opening settings window", int(before) + 1)) << "the hotkey did not open the window";
        EXPECT_EQ(log().count("{SETT} Opening settings window"), before + 1) << "another combination opened it too";
        testing::endApplication(app_);
        if (c.layout) {
            ASSERT_TRUE(session_.run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        }
    }
}

}  // namespace
}  // namespace plumloft
