// The real `plumloft` on a private X11 desktop (Xvfb and Openbox, no tray) with two weeks of recorded screen time:
// the main window's "Daily goal" entry opens the page drawn from those day logs, and the status item, a window of
// its own without a tray, carries the goal's text in its title. Screenshots are kept in the build tree.
#include <gtest/gtest.h>
#include <signal.h>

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
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::geometryOnRoot;
using testing::XvfbSession;

// The page's colours on the design's dark palette: its background and the over-goal arc of a dial.
constexpr QRgb kPageBackground = 0x0F0F11;
constexpr QRgb kOverGoalArc = 0xE5534B;
// The middle of the sidebar's first row ("Websites") in the window, under the window's title strip, and the
// distance to the next row. "Daily goal" is the second row, or the third once a "Kivo" row stands before it.
constexpr QPoint kFirstSidebarRow{80, 97};
constexpr int kSidebarRowPitch = 36;
class DailyGoalDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/daily_goal_desktop_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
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

    // The app's visible windows named exactly `name` (a regular expression).
    std::vector<uint32_t> windowsNamed(const QString& name) {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), name});
        std::vector<uint32_t> windows;
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (!line.trimmed().isEmpty()) {
                windows.push_back(line.trimmed().toUInt());
            }
        }
        return windows;
    }
    bool click(int x, int y) {
        return session_
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("sleep"),
                  QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")})
            .has_value();
    }
    void keep(const QImage& shot, const QString& name) {
        ASSERT_TRUE(shot.save(QDir(shots_).filePath(name + QStringLiteral(".png"))));
    }
    QImage screenshot() { return session_.screenshot(); }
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
    // Past the first run, with a group: the main window opens on the Websites page.
    shared.setBool(QStringLiteral("redesign.firstRunCompleted"), true);
    shared.setBool(QStringLiteral("redesign.launchAtLoginPromptAnswered"), true);
    shared.setBool(QStringLiteral("onboardingSettings"), true);
    ASSERT_TRUE(shared.synchronize());

    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    // The main window, told from the status item's window (also "PlumLoft" until its title is set) by its size.
    std::optional<testing::Geometry> frame;
    uint32_t window = 0;
    ASSERT_TRUE(eventually([&] {
        for (const uint32_t candidate : windowsNamed(QStringLiteral("^PlumLoft$"))) {
            frame = geometryOnRoot(session_, candidate);
            if (frame && frame->width > 400) {
                window = candidate;
                return true;
            }
        }
        return false;
    })) << "no main window";
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::number(window)}));
    testing::runEventsFor(800);
    QImage shot = screenshot();
    keep(shot, QStringLiteral("websites_page"));
    EXPECT_LT(pixelsOf(shot, kOverGoalArc), 40) << "the daily goal shows before it was asked for";

    // A loaded machine may still be laying the window out when the first click comes: click again after a while.
    bool drawn = false;
    for (int attempt = 0; attempt < 4 && !drawn; ++attempt) {
        const int row = 1 + attempt % 2;
        ASSERT_TRUE(click(frame->x + kFirstSidebarRow.x(), frame->y + kFirstSidebarRow.y() + row * kSidebarRowPitch));
        drawn = eventually(
            [&] {
                shot = screenshot();
                return pixelsOf(shot, kPageBackground) > 20000 && pixelsOf(shot, kOverGoalArc) > 40;
            },
            10000);
    }
    keep(shot, QStringLiteral("daily_goal_page"));
    EXPECT_TRUE(drawn) << "no daily-goal page with yesterday's and the week's over-goal dials on screen";

    // Against a goal of an hour, with no more than the minutes of this run recorded today: about an hour left.
    // Without a tray the status item is a window of its own, named after its tooltip.
    EXPECT_TRUE(eventually([&] { return !windowsNamed(QStringLiteral("^PlumLoft — (1h|5[0-9]m)$")).empty(); }, 10000))
        << "the status item's title does not show the time left";
    // The ledger sealed from the logs: fourteen days, each over its hour.
    const QString ledgerPath = ScreenTimeStore::folderPath() + QStringLiteral("/ledger.json");
    EXPECT_TRUE(eventually([&] {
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
