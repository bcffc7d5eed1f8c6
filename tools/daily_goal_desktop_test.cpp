// The real `plumloft` on a private X11 desktop (Xvfb and Openbox, no tray) with two weeks of recorded screen time:
// the main window's "Daily goal" entry says what is left of today's goal and opens the page drawn from those day
// logs, and the status item, a window of its own without a tray, carries the goal's text in its title.
// Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::pixelsOf;

// The page's colours on the design's dark palette: its background and the over-goal arc of a dial.
constexpr QRgb kPageBackground = 0x0F0F11;
constexpr QRgb kOverGoalArc = 0xE5534B;

class DailyGoalDesktopTest : public testing::DesktopTest {
protected:
    DailyGoalDesktopTest() : DesktopTest({.programs = {QStringLiteral("tesseract")}}) {}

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
};

TEST_F(DailyGoalDesktopTest, ThePageShowsTheRecordedDays) {
    seedDayLogs();
    // Set up two weeks ago with a goal of an hour: every recorded day ran over it.
    Defaults& shared = sharedDefaults();
    testing::seedReturningUser(shared);
    shared.setBool(QString::fromLatin1(daily_goal_keys::onboarded), true);
    shared.setString(QString::fromLatin1(daily_goal_keys::setupDay),
                     ScreenTimeStore::dayKey(dateByAddingDays(-15, Clock::current().now())));
    shared.setInteger(QString::fromLatin1(daily_goal_keys::goalMinutes), 60);
    ASSERT_TRUE(shared.synchronize());

    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    const auto main = desktop.focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << desktop.windowList().toStdString();
    const auto entry = desktop.waitForPhrase(testing::sidebarOf(main->frame), QStringLiteral("Daily goal"));
    const QImage websites = desktop.screenshot();
    desktop.keep(websites, QStringLiteral("websites_page"));
    ASSERT_TRUE(entry) << "no \"Daily goal\" in the sidebar";
    EXPECT_LT(pixelsOf(websites, kOverGoalArc), 160) << "the daily goal shows before it was asked for";
    // The sidebar's entry carries what is left of today's goal: about an hour, with little recorded today.
    const QPoint goalRow = testing::sidebarRow(main->frame, 2);
    const QString rowText = testing::textIn(websites, QRect(main->frame.x(), goalRow.y() - 14, testing::kSidebarWidth, 28),
                                            testing::OcrLayout::sparse);
    // Its figure is checked on the status item below: OCR reads this small "1h" as "Th" as often as not.
    EXPECT_TRUE(rowText.contains(QStringLiteral(" left"))) << "the sidebar's Daily goal entry reads: " << rowText.toStdString();

    ASSERT_TRUE(desktop.click(entry->center()));
    QImage shot;
    const bool drawn = eventually([&] {
        shot = desktop.screenshot();
        return pixelsOf(shot, kPageBackground, main->frame) > 80000 && pixelsOf(shot, kOverGoalArc, main->frame) > 160;
    });
    desktop.keep(shot, QStringLiteral("daily_goal_page"));
    EXPECT_TRUE(drawn) << "no daily-goal page with yesterday's and the week's over-goal dials on screen";

    // Against a goal of an hour, with no more than the minutes of this run recorded today: about an hour left.
    // Without a tray the status item is a window of its own, named after its tooltip.
    const QRegularExpression timeLeft(QStringLiteral("^PlumLoft — (1h|5[0-9]m)$"));
    EXPECT_TRUE(desktop.waitForWindow([&](const testing::Window& w) { return timeLeft.match(w.name).hasMatch(); }))
        << "the status item's title does not show the time left\n"
        << desktop.windowList().toStdString();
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
