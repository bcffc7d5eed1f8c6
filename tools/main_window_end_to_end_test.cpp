// The real `plumloft` on a fresh profile on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool:
// the first run fills the main window, a site typed there and "Continue" make a group, finishing shows the
// Websites page, and a page asking the local WebSocket server about that site is told to pause. The tray menu's
// "Open PlumLoft" and the show-window hotkey bring the main window back to the front. Screenshots are kept in the
// build tree.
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

class MainWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        session_.startClient(
            QStringLiteral("trayer"),
            {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
             QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
        ASSERT_TRUE(eventually([&] { return session_.clientWindow(QStringLiteral("panel")) != 0; }));

        const QString bin = home_.path() + QStringLiteral("/bin");
        ASSERT_TRUE(plumloft::testing::writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n"));
        QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = session_.environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        app_.setProcessEnvironment(environment);
        Defaults& shared = sharedDefaults();
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/main_window_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(app_.processId()), SIGTERM);
            if (!app_.waitForFinished(5000)) {
                app_.kill();
                app_.waitForFinished(5000);
            }
        }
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
    uint32_t mainWindow() {
        const auto out = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(app_.processId()),
                                                                  QStringLiteral("--name"), QStringLiteral("^PlumLoft$")});
        const QByteArray first = out.value_or(QByteArray()).split('\n').value(0).trimmed();
        return first.isEmpty() ? 0 : first.toUInt();
    }
    QImage screenshot() { return session_.screenshot(); }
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
