// The real `plumloft` on a private X11 desktop (Xvfb and Openbox) with two weeks of recorded screen time: the
// window it opens at start shows the daily-goal page drawn from those day logs, and the one-second title carries
// the goal's text. A screenshot of the page is kept in the build tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/testing/xvfb_session.h"
#include "platform/workspace/x11_connection.h"

namespace plumloft {
namespace {

using testing::XvfbSession;

// The page's colours on the design's dark palette: its background and the over-goal arc of a dial.
constexpr QRgb kPageBackground = 0x0F0F11;
constexpr QRgb kOverGoalArc = 0xE5534B;

class DailyGoalDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        const QString bin = home_.path() + QStringLiteral("/bin");
        ASSERT_TRUE(plumloft::testing::writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n"));
        QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = session_.environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        app_.setProcessEnvironment(environment);
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/daily_goal_desktop_test.shots"));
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

    // The fixture's day logs, from the oldest to the one before the last, as the fourteen days before today.
    void seedDayLogs() {
        const QDir source(plumloft::testing::sourceDir() + QStringLiteral("/PlumLoft/daily-goal-ui/testdata/day-logs"));
        QStringList names = source.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        names.removeLast();
        const QString folder = ScreenTimeStore::folderPath();
        QDir().mkpath(folder);
        const Date now = Clock::current().now();
        for (int i = 0; i < names.size(); ++i) {
            QFile file(source.filePath(names[i]));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QJsonObject log = QJsonDocument::fromJson(file.readAll()).object();
            const QString day = ScreenTimeStore::dayKey(dateByAddingDays(-(names.size() - i), now));
            log.insert(QStringLiteral("day"), day);
            ASSERT_TRUE(plumloft::testing::writeFile(folder + QLatin1Char('/') + day + QStringLiteral(".json"),
                                                     QJsonDocument(log).toJson(QJsonDocument::Compact)));
        }
    }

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
    QImage screenshot() {
        xcb_connection_t* c = session_.inspector().raw();
        const xcb_screen_t* screen = session_.inspector().screen();
        xcb_get_image_reply_t* image = xcb_get_image_reply(c,
                                                           xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                                                         screen->width_in_pixels, screen->height_in_pixels, ~0u),
                                                           nullptr);
        if (!image) {
            return {};
        }
        const QImage shot =
            QImage(xcb_get_image_data(image), screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32).copy();
        free(image);
        return shot;
    }
    static int pixelsOf(const QImage& image, QRgb color) {
        int count = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                count += (image.pixel(x, y) & 0xFFFFFF) == color;
            }
        }
        return count;
    }
    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(DailyGoalDesktopTest, ThePageShowsTheRecordedDays) {
    seedDayLogs();
    // Set up two weeks ago with a goal of an hour: every recorded day ran over it.
    Defaults& shared = sharedDefaults();
    shared.setBool(QString::fromLatin1(daily_goal_keys::onboarded), true);
    shared.setString(QString::fromLatin1(daily_goal_keys::setupDay),
                     ScreenTimeStore::dayKey(dateByAddingDays(-15, Clock::current().now())));
    shared.setInteger(QString::fromLatin1(daily_goal_keys::goalMinutes), 60);
    shared.setBool(QStringLiteral("disableQuit"), false);
    shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
    ASSERT_TRUE(shared.synchronize());

    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    QImage shot;
    const bool drawn = XvfbSession::waitUntil(
        [&] {
            if (visibleWindowsOfApp().empty()) {
                return false;
            }
            shot = screenshot();
            return pixelsOf(shot, kPageBackground) > 20000 && pixelsOf(shot, kOverGoalArc) > 40;
        },
        30000);
    ASSERT_TRUE(shot.save(QDir(shots_).filePath(QStringLiteral("daily_goal_page.png"))));
    EXPECT_TRUE(drawn) << "no daily-goal page with yesterday's and the week's over-goal dials on screen";
    // The ledger sealed from the logs: fourteen days, each over its hour.
    const QString ledgerPath = ScreenTimeStore::folderPath() + QStringLiteral("/ledger.json");
    EXPECT_TRUE(XvfbSession::waitUntil([&] {
        int overAnHour = 0;
        for (const QJsonValue& verdict : QJsonDocument::fromJson(plumloft::testing::readFile(ledgerPath)).array()) {
            overAnHour += verdict.toObject().value(QStringLiteral("goal")).toInt() == 60 &&
                          verdict.toObject().value(QStringLiteral("used")).toInt() > 60;
        }
        return overAnHour >= 14;
    })) << plumloft::testing::readFile(ledgerPath).toStdString();
}

}  // namespace
}  // namespace plumloft
