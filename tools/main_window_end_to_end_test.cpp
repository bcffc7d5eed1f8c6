// The real `plumloft` on a fresh profile on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool:
// the first run fills the main window, a site typed there and "Continue" make a group, finishing shows the
// Websites page, and a page asking the local WebSocket server about that site is told to pause. The settings are
// locked by a passcode from the start: the lock screen's passcode row asks for it in a sheet of the main window,
// and typing it unlocks the settings. The group's row in the sidebar opens its page; the apps sheet's "Add app"
// opens the application chooser, where a typed name and Return choose an application that the group then
// holds. The tray menu's "Open PlumLoft" and the show-window hotkey bring the main window back to the front.
// Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/model/group_list_document.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::centreOf;
using testing::eventually;
using testing::Window;

constexpr QRgb kContinueFill = 0x6672FF;  // the primary pill
constexpr char kPasscode[] = "2580";

class MainWindowEndToEndTest : public testing::DesktopTest {
protected:
    MainWindowEndToEndTest() : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("xeyes")}}) {}

    void SetUp() override {
        Defaults& shared = sharedDefaults();
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(testing::seedPasscodeLock(shared, QString::fromLatin1(kPasscode)));
        // An application the chooser lists by its desktop entry.
        ASSERT_TRUE(
            testing::writeFile(desktop().home().dataHome() + QStringLiteral("/applications/org.example.FocusTimer.desktop"),
                               "[Desktop Entry]\nType=Application\nName=Focus Timer\nExec=true\n"));
        DesktopTest::SetUp();
    }

    // Clicks `at` in the main window and waits until what the click set off there has been drawn.
    void clickAndSettle(const Window& main, QPoint at) {
        const QImage before = desktop().screenshot();
        ASSERT_TRUE(desktop().click(main.frame.topLeft() + at));
        EXPECT_TRUE(desktop().waitForChange(before))
            << "nothing changed on the screen after a click at " << at.x() << "," << at.y();
    }
    std::string windows() { return desktop().windowList().toStdString(); }
};

TEST_F(MainWindowEndToEndTest, FirstRunMakesAGroupThatPausesItsSiteAndTheWindowComesBack) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    ASSERT_TRUE(desktop.waitForLog("{SETT} First run shown")) << "the first run did not show";
    const auto main = desktop.focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << windows();

    // The field sits 70 points above the middle of the Continue pill.
    std::optional<QPoint> next;
    ASSERT_TRUE(eventually([&] { return (next = centreOf(desktop.screenshot(), kContinueFill)).has_value(); }))
        << "no Continue button";
    desktop.keep(desktop.stillScreen(main->frame), QStringLiteral("first_run"));
    ASSERT_TRUE(desktop.click(*next - QPoint(0, 70)));
    ASSERT_TRUE(desktop.type(QStringLiteral("focus.example")));
    desktop.keep(desktop.stillScreen(main->frame), QStringLiteral("typed_site"));
    QImage before = desktop.screenshot();
    ASSERT_TRUE(desktop.click(*next));
    ASSERT_TRUE(desktop.waitForLog("{SETT} First run: group 1 now limits 4 websites"));
    ASSERT_TRUE(desktop.waitForChange(before, main->frame)) << "the first run did not move on";
    desktop.keep(QStringLiteral("browser_step"));

    const auto finish = centreOf(desktop.screenshot(), kContinueFill);
    ASSERT_TRUE(finish) << "no Continue button on the browser step";
    before = desktop.screenshot();
    ASSERT_TRUE(desktop.click(*finish));
    ASSERT_TRUE(desktop.waitForLog("{SETT} First run finished (browsers continued)"));
    ASSERT_TRUE(desktop.waitForChange(before, main->frame)) << "the first run did not end";
    desktop.keep(QStringLiteral("websites_home"));

    // A page asking about the typed site is told to pause.
    const auto port = desktop.webSocketPort();
    ASSERT_TRUE(port) << "the application did not say where its WebSocket server listens";
    auto connection = testing::WebSocketTestClient::connect(*port);
    ASSERT_EQ(connection.status, 101);
    connection.client->sendText(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("getConfig")},
                                                          {QStringLiteral("url"), QStringLiteral("https://focus.example/")}})
                                    .toJson(QJsonDocument::Compact)
                                    .toStdString());
    const auto reply = connection.client->receive(std::chrono::seconds(30));
    ASSERT_TRUE(reply);
    const auto config = PauseConfig::fromJson(QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object());
    ASSERT_TRUE(config) << *reply;
    EXPECT_TRUE(config->activePause) << *reply;
    EXPECT_EQ(config->patternURL, QStringLiteral("focus.example"));
    desktop.keep(desktop.stillScreen(main->frame), QStringLiteral("after_websocket"));

    // The passcode lock covers the page; its passcode row asks for the passcode in a sheet of the main window.
    ASSERT_TRUE(desktop.click(main->frame.topLeft() + QPoint(713, 228)));
    const auto prompt = desktop.focusWindow(testing::sheetOf(*main));
    ASSERT_TRUE(prompt) << "no passcode sheet\n" << windows();
    desktop.keep(desktop.stillScreen(prompt->frame), QStringLiteral("passcode_prompt"));
    ASSERT_TRUE(desktop.type(QString::fromLatin1(kPasscode)));
    ASSERT_TRUE(desktop.waitForLog("passwordUnlock")) << "the passcode did not unlock";
    ASSERT_TRUE(eventually([&] { return !desktop.windowWhere(testing::sheetOf(*main)); })) << "the passcode sheet stays";
    desktop.keep(desktop.stillScreen(main->frame), QStringLiteral("unlocked"));

    // The group's row in the sidebar (under Websites, Kivo and Daily goal) opens its page.
    clickAndSettle(*main, QPoint(120, 249));
    desktop.keep(QStringLiteral("group_page"));

    // The apps card opens the apps sheet.
    ASSERT_TRUE(desktop.click(main->frame.topLeft() + QPoint(713, 537)));
    const auto apps = desktop.focusWindow(testing::sheetOf(*main));
    ASSERT_TRUE(apps) << "no apps sheet\n" << windows();
    desktop.keep(desktop.stillScreen(apps->frame), QStringLiteral("apps_sheet"));

    // "Add app" opens the chooser over the sheet; a typed name and Return choose the first match.
    ASSERT_TRUE(desktop.clickPhrase(apps->frame, QStringLiteral("Add app"))) << "no Add app in the apps sheet";
    const auto chooser = desktop.focusWindow(testing::named(QStringLiteral("Select Application")));
    ASSERT_TRUE(chooser) << "no application chooser\n" << windows();
    EXPECT_LT(testing::meanLightness(desktop.stillScreen(chooser->frame), chooser->frame), 90) << "the chooser is light";
    ASSERT_TRUE(desktop.type(QStringLiteral("Focus Timer")));
    desktop.keep(desktop.stillScreen(chooser->frame), QStringLiteral("chooser"));
    ASSERT_TRUE(desktop.key(QStringLiteral("Return")));
    ASSERT_TRUE(eventually([&] { return !desktop.windowWhere(testing::named(QStringLiteral("Select Application"))); }))
        << "the chooser stays\n"
        << windows();
    // The keyboard goes back to the sheet before Escape may reach it.
    ASSERT_TRUE(desktop.focusWindow([&](const Window& w) { return w.id == apps->id; })) << windows();
    desktop.keep(desktop.stillScreen(apps->frame), QStringLiteral("app_chosen"));

    // Closing the sheet adds the application to the group: a stricter edit, saved at once.
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop.waitForLog("appAdded")) << "the application was not added";
    EXPECT_TRUE(desktop.log().contains("Focus Timer"));
    desktop.keep(desktop.stillScreen(main->frame), QStringLiteral("app_added"));

    // Another window in front; the tray menu's "Open PlumLoft" brings the main window back.
    const uint32_t eyes = desktop.startClientWindow(QStringLiteral("xeyes"));
    ASSERT_NE(eyes, 0u) << "no xeyes window";
    ASSERT_TRUE(desktop.focus(eyes));
    const auto tray = desktop.tray();
    ASSERT_TRUE(tray);
    const size_t shown = desktop.windows().size();
    ASSERT_TRUE(desktop.click(tray->center(), 3));
    ASSERT_TRUE(eventually([&] { return desktop.windows().size() > shown; })) << "no tray menu\n" << windows();
    desktop.keep(desktop.stillScreen(), QStringLiteral("tray_menu"));
    ASSERT_TRUE(desktop.key(QStringLiteral("Down Return")));
    EXPECT_TRUE(eventually([&] { return desktop.session().activeWindow() == main->id; })) << "the tray did not bring it back";

    // Again behind xeyes; the show-window hotkey (Alt+Shift+S) asks for the main window. Whether the window
    // manager then lets it take the focus is its own decision (the grabbed key carries no time Qt saw).
    ASSERT_TRUE(desktop.focus(eyes));
    const qsizetype opened = desktop.log().count("{SETT} Opening settings window");
    ASSERT_TRUE(desktop.key(QStringLiteral("alt+shift+s")));
    EXPECT_TRUE(eventually([&] { return desktop.log().count("{SETT} Opening settings window") > opened; }))
        << "the hotkey did not ask for the main window";
    desktop.keep(desktop.stillScreen(), QStringLiteral("after_hotkey"));
}

}  // namespace
}  // namespace plumloft
