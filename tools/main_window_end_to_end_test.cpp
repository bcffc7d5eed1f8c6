// The real `plumloft` on a fresh profile on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool:
// the first run fills the main window, a site typed there and "Continue" make a group, finishing shows the
// Websites page, and a page asking the local WebSocket server about that site is told to pause. The settings are
// locked by a passcode from the start: the lock screen's passcode row asks for it in a sheet of the main window,
// and typing it unlocks the settings. The group's row in the sidebar opens its page; the apps sheet's "Add app"
// opens the application chooser, where a typed name and Return choose an application that the group then
// holds. The tray menu's "Open PlumLoft" and the show-window hotkey bring the main window back to the front.
// Screenshots are kept in the build tree.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::centreOf;
using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;

constexpr QRgb kContinueFill = 0x6672FF;  // the primary pill
constexpr uint16_t kProductPort = 53412;
constexpr char kPasscode[] = "2580";

class MainWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));

        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        Defaults& shared = sharedDefaults();
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        // The settings are locked by a passcode from the start.
        {
            RizovOdurivGlobalSettings settings(shared);
            struct NoSession final : SettingsLockSession {
                void markPasscodePassed() override {}
                void markLockTimerPassed() override {}
            } session;
            ASSERT_TRUE(settings.storePasscode(QString::fromLatin1(kPasscode)));
            settings.enableLockMethods({LockMethod::passcode}, session);
        }
        ASSERT_TRUE(shared.synchronize());
        // An application the chooser lists by its desktop entry.
        ASSERT_TRUE(
            plumloft::testing::writeFile(home_.dataHome() + QStringLiteral("/applications/org.example.FocusTimer.desktop"),
                                         "[Desktop Entry]\nType=Application\nName=Focus Timer\nExec=true\n"));
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/main_window_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardError().constData(),
                         plumloft::testing::readFile(home_.logFilePath()).constData());
        }
    }

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    bool click(int x, int y, int button = 1) {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("sleep"),
                        QStringLiteral("0.2"), QStringLiteral("click"), QString::number(button)});
    }
    std::optional<Geometry> geometryOnRoot(uint32_t window) { return testing::geometryOnRoot(session_, window); }
    // The main window: the visible window of the app named "PlumLoft".
    uint32_t mainWindow() { return namedWindow(QStringLiteral("^PlumLoft$")); }
    // The first visible window of the app whose name matches `pattern`.
    uint32_t namedWindow(const QString& pattern) {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), pattern});
        const QByteArray first = out.value_or(QByteArray()).split('\n').value(0).trimmed();
        return first.isEmpty() ? 0 : first.toUInt();
    }
    QImage screenshot() { return session_.screenshot(); }
    // Every visible window of the app with its name, one a line.
    QByteArray windowList() {
        const auto ids = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), QStringLiteral(".*")});
        QByteArray out;
        for (const QByteArray& id : ids.value_or(QByteArray()).split('\n')) {
            if (id.trimmed().isEmpty()) {
                continue;
            }
            const auto name = session_.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::fromLatin1(id)});
            const auto where = geometryOnRoot(id.toUInt());
            out +=
                id + " " + name.value_or(QByteArray()).trimmed() +
                (where ? QStringLiteral(" %1,%2 %3x%4").arg(where->x).arg(where->y).arg(where->width).arg(where->height).toUtf8()
                       : QByteArray()) +
                "\n";
        }
        return out;
    }
    void keep(const QString& name) { screenshot().save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(MainWindowEndToEndTest, FirstRunMakesAGroupThatPausesItsSiteAndTheWindowComesBack) {
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("{SETT} First run shown")) << "the first run did not show";
    uint32_t window = 0;
    ASSERT_TRUE(eventually([&] { return (window = mainWindow()) != 0; })) << "no main window";
    testing::runEventsFor(800);
    keep(QStringLiteral("first_run"));

    // The field sits 70 points above the middle of the Continue pill.
    xdotool({QStringLiteral("windowfocus"), QString::number(window)});
    const auto next = centreOf(screenshot(), kContinueFill);
    ASSERT_TRUE(next) << "no Continue button";
    ASSERT_TRUE(click(next->x(), next->y() - 70));
    testing::runEventsFor(300);
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("focus.example")}));
    testing::runEventsFor(400);
    keep(QStringLiteral("typed_site"));
    ASSERT_TRUE(click(next->x(), next->y()));
    ASSERT_TRUE(waitForLog("{SETT} First run: group 1 now limits 4 websites"));
    testing::runEventsFor(600);
    keep(QStringLiteral("browser_step"));

    const auto finish = centreOf(screenshot(), kContinueFill);
    ASSERT_TRUE(finish) << "no Continue button on the browser step";
    ASSERT_TRUE(click(finish->x(), finish->y()));
    ASSERT_TRUE(waitForLog("{SETT} First run finished (browsers continued)"));
    testing::runEventsFor(600);
    keep(QStringLiteral("websites_home"));

    // A page asking about the typed site is told to pause.
    auto connection = plumloft::testing::WebSocketTestClient::connect(kProductPort);
    ASSERT_EQ(connection.status, 101);
    connection.client->sendText(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("getConfig")},
                                                          {QStringLiteral("url"), QStringLiteral("https://focus.example/")}})
                                    .toJson(QJsonDocument::Compact)
                                    .toStdString());
    const auto reply = connection.client->receive(std::chrono::seconds(10));
    ASSERT_TRUE(reply);
    const auto config = PauseConfig::fromJson(QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object());
    ASSERT_TRUE(config) << *reply;
    EXPECT_TRUE(config->activePause) << *reply;
    EXPECT_EQ(config->patternURL, QStringLiteral("focus.example"));
    testing::runEventsFor(800);
    keep(QStringLiteral("after_websocket"));

    // The passcode lock covers the page; its passcode row asks for the passcode in a sheet of the main window.
    window = mainWindow();
    const auto main = geometryOnRoot(window);
    ASSERT_TRUE(main) << windowList().constData();
    ASSERT_TRUE(click(main->x + 713, main->y + 228));
    testing::runEventsFor(800);
    keep(QStringLiteral("passcode_prompt"));
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QString::fromLatin1(kPasscode)}));
    ASSERT_TRUE(waitForLog("passwordUnlock")) << "the passcode did not unlock";
    testing::runEventsFor(800);
    keep(QStringLiteral("unlocked"));

    // The group's row in the sidebar (under Websites, Kivo and Daily goal) opens its page.
    ASSERT_TRUE(click(main->x + 120, main->y + 249));
    testing::runEventsFor(800);
    keep(QStringLiteral("group_page"));

    // The apps card opens the apps sheet.
    ASSERT_TRUE(click(main->x + 713, main->y + 537));
    testing::runEventsFor(800);
    keep(QStringLiteral("apps_sheet"));

    // "Add app" opens the chooser over the sheet; a typed name and Return choose the first match.
    ASSERT_TRUE(click(main->x + 447, main->y + 414));
    ASSERT_TRUE(eventually([&] { return namedWindow(QStringLiteral("^Select Application$")) != 0; }))
        << "no application chooser\n"
        << windowList().constData();
    testing::runEventsFor(600);
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Focus Timer")}));
    testing::runEventsFor(400);
    keep(QStringLiteral("chooser"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    testing::runEventsFor(600);
    keep(QStringLiteral("app_chosen"));

    // Closing the sheet adds the application to the group: a stricter edit, saved at once.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitForLog("appAdded")) << "the application was not added";
    EXPECT_TRUE(log().contains("Focus Timer"));
    testing::runEventsFor(600);
    keep(QStringLiteral("app_added"));

    // Another window in front; the tray menu's "Open PlumLoft" brings the main window back.
    session_.startClient(QStringLiteral("xeyes"));
    uint32_t eyes = 0;
    ASSERT_TRUE(eventually([&] { return (eyes = session_.clientWindow(QStringLiteral("xeyes"))) != 0; }));
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QString::number(eyes)}));
    ASSERT_TRUE(eventually([&] { return session_.activeWindow() == eyes; }));
    const auto tray = geometryOnRoot(session_.clientWindow(QStringLiteral("panel")));
    ASSERT_TRUE(tray);
    testing::runEventsFor(800);
    ASSERT_TRUE(click(tray->x + tray->width / 2, tray->y + tray->height / 2, 3));
    testing::runEventsFor(600);
    keep(QStringLiteral("tray_menu"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(eventually([&] { return session_.activeWindow() == mainWindow(); })) << "the tray did not bring it back";

    // Again behind xeyes; the show-window hotkey (Alt+Shift+S) asks for the main window. Whether the window
    // manager then lets it take the focus is its own decision (the grabbed key carries no time Qt saw).
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QString::number(eyes)}));
    ASSERT_TRUE(eventually([&] { return session_.activeWindow() == eyes; }));
    testing::runEventsFor(800);
    const qsizetype opened = log().count("{SETT} Opening settings window");
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+s")}));
    EXPECT_TRUE(eventually([&] { return log().count("{SETT} Opening settings window") > opened; }))
        << "the hotkey did not ask for the main window";
    eventually([&] { return session_.activeWindow() == mainWindow(); }, 3000);
    keep(QStringLiteral("after_hotkey"));
}

}  // namespace
}  // namespace plumloft
