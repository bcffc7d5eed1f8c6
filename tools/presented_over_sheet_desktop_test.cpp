// The real `plumloft` on a private X11 desktop (Xvfb and Openbox), driven with xdotool: what a sheet of the main
// window presents over itself opens over it, answers, and leaves the sheet and the application as they were: the
// quick disable sheet's length picker, a picker of the daily-goal settings sheet, and the alert of "Forgot
// passcode?" in the passcode sheet. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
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
using testing::Geometry;
using testing::XvfbSession;

// The fill of the pages' circle buttons.
constexpr QRgb kCircleButtonFill = 0x1B1B1F;

QRect rectOf(const Geometry& g) {
    return QRect(g.x, g.y, g.width, g.height);
}

class PresentedOverSheetDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "tesseract"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        testing::seedReturningUser(sharedDefaults());
        shots_ = QDir(testing::binaryDir()).filePath(QStringLiteral("tests/presented_over_sheet_desktop_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardError().right(8000).constData(),
                         testing::readFile(home_.logFilePath()).right(8000).constData());
        }
    }

    bool running() const { return app_.state() == QProcess::Running; }
    std::vector<uint32_t> windows() { return testing::visibleWindowsOf(session_, app_.processId()); }
    void keep(const QString& name) { session_.screenshot().save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    // Starts the application and waits for its main window, which it opens on the Websites page.
    std::optional<Geometry> start() {
        if (!sharedDefaults().synchronize()) {
            return std::nullopt;
        }
        app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
        if (!app_.waitForStarted(10000)) {
            return std::nullopt;
        }
        std::optional<Geometry> main;
        eventually([&] {
            for (const uint32_t window : windows()) {
                if (const auto where = testing::geometryOnRoot(session_, window); where && where->width > 700) {
                    main = where;
                }
            }
            return main || !running();
        });
        return main;
    }

    // Waits for a window of the app that is not among `before`; where it lies.
    std::optional<Geometry> newWindow(const std::vector<uint32_t>& before) {
        std::optional<Geometry> found;
        eventually([&] {
            for (const uint32_t window : windows()) {
                if (std::find(before.begin(), before.end(), window) == before.end()) {
                    found = testing::geometryOnRoot(session_, window);
                }
            }
            return found || !running();
        });
        return found;
    }

    // Waits until no window of the app lies where `window` did; false when one still does (or the app ended).
    bool waitUntilGone(const Geometry& window) {
        return eventually([&] {
                   for (const uint32_t w : windows()) {
                       const auto where = testing::geometryOnRoot(session_, w);
                       if (where && rectOf(*where) == rectOf(window)) {
                           return !running();
                       }
                   }
                   return true;
               }) &&
               running();
    }

    // Waits until `title` reads in `area`; where it stands.
    std::optional<QRect> waitForTitle(const QRect& area, const QString& title) {
        std::optional<QRect> found;
        eventually([&] { return !running() || (found = testing::titleIn(session_.screenshot(), area, title)).has_value(); });
        return found;
    }

    // Clicks `title` in `area` and waits for the window it opens; where that lies.
    std::optional<Geometry> open(const QRect& area, const QString& title) {
        const auto at = waitForTitle(area, title);
        if (!at) {
            ADD_FAILURE() << title.toStdString()
                          << " is not shown; the area reads: " << testing::textIn(session_.screenshot(), area).toStdString();
            return std::nullopt;
        }
        const std::vector<uint32_t> before = windows();
        return testing::click(session_, at->center()) ? newWindow(before) : std::nullopt;
    }

    // The pointer moves on over `area` and away from it, as a person's does.
    void wander(const QRect& area) {
        for (const QPoint at :
             {area.center(), area.topLeft() + QPoint(4, 4), QPoint(area.left() - 30, area.top() - 30), area.center()}) {
            session_.run(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        }
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

// The quick disable sheet's length button opens its popover of lengths over the sheet; a length chosen there
// becomes the sheet's.
TEST_F(PresentedOverSheetDesktopTest, TheQuickDisableSheetsLengthPicker) {
    const auto main = start();
    ASSERT_TRUE(main) << "no main window";
    const RizovOdurivGlobalSettings settings(sharedDefaults());
    const std::vector<WebsitesOption> lengths = settings.disableBlockingTimeLabels();
    const auto current = std::find_if(lengths.begin(), lengths.end(),
                                      [&](const WebsitesOption& o) { return o.index == *settings.disableBlockingTimesIndex; });
    ASSERT_NE(current, lengths.end());
    ASSERT_NE(current + 1, lengths.end());
    const QString chosen = (current + 1)->label;

    const auto sheet = open(rectOf(*main), QStringLiteral("Disable blocking"));
    ASSERT_TRUE(sheet) << "no quick disable sheet";
    keep(QStringLiteral("quick_disable_sheet"));
    const auto popover = open(rectOf(*sheet), current->label);
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(popover) << "no popover of lengths";
    keep(QStringLiteral("quick_disable_lengths"));
    wander(rectOf(*popover));

    const auto option = waitForTitle(rectOf(*popover), chosen);
    ASSERT_TRUE(option) << "the popover does not list " << chosen.toStdString();
    ASSERT_TRUE(testing::click(session_, option->center()));
    EXPECT_TRUE(waitUntilGone(*popover)) << "the popover stayed";
    wander(rectOf(*popover));
    EXPECT_TRUE(waitForTitle(rectOf(*sheet), chosen)) << "the sheet does not show the chosen length";
    keep(QStringLiteral("quick_disable_chosen"));
    ASSERT_TRUE(running()) << "the application ended";
}

// The daily-goal settings sheet's warning picker opens its menu over the sheet; a lead time chosen there becomes
// the sheet's.
TEST_F(PresentedOverSheetDesktopTest, ADailyGoalSettingsSheetPicker) {
    // Set up two days ago with a goal of an hour.
    Defaults& shared = sharedDefaults();
    shared.setBool(QString::fromLatin1(daily_goal_keys::onboarded), true);
    shared.setString(QString::fromLatin1(daily_goal_keys::setupDay),
                     ScreenTimeStore::dayKey(dateByAddingDays(-2, Clock::current().now())));
    shared.setInteger(QString::fromLatin1(daily_goal_keys::goalMinutes), 60);
    const auto main = start();
    ASSERT_TRUE(main) << "no main window";
    const QRect window = rectOf(*main);

    const auto row = waitForTitle(window, QStringLiteral("Daily goal"));
    ASSERT_TRUE(row) << "no Daily goal row in the sidebar";
    ASSERT_TRUE(testing::click(session_, row->center()));
    const QRect content = window.adjusted(300, 0, 0, 0);
    const auto heading = waitForTitle(content, QStringLiteral("Daily goal"));
    ASSERT_TRUE(heading) << "no daily-goal page";
    keep(QStringLiteral("daily_goal_page"));
    // The settings button: the circle in the heading's row, right of it.
    const QRect band(heading->right(), heading->top() - 16, content.right() - heading->right(), heading->height() + 32);
    const QImage shot = session_.screenshot();
    QRect button;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if ((shot.pixel(x, y) & 0xFFFFFF) == kCircleButtonFill) {
                button |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_GE(button.width(), 20) << "no settings button beside the heading";
    const std::vector<uint32_t> before = windows();
    ASSERT_TRUE(testing::click(session_, button.center()));
    const auto sheet = newWindow(before);
    ASSERT_TRUE(sheet) << "no settings sheet";
    keep(QStringLiteral("daily_goal_settings"));

    // The warning's picker, by the lead time it shows; the one after it is chosen.
    const DailyGoalMenuOptions leads = dailyGoalWarningOptions(DailyGoalSettings(shared).warningMinutes());
    ASSERT_LT(leads.selection + 1, leads.labels.size());
    const QString chosen = leads.labels[leads.selection + 1];
    const auto menu = open(rectOf(*sheet), leads.labels[leads.selection]);
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(menu) << "no menu of lead times";
    keep(QStringLiteral("daily_goal_leads"));
    wander(rectOf(*menu));
    const auto option = waitForTitle(rectOf(*menu), chosen);
    ASSERT_TRUE(option) << "the menu does not list " << chosen.toStdString();
    ASSERT_TRUE(testing::click(session_, option->center()));
    EXPECT_TRUE(waitUntilGone(*menu)) << "the menu stayed";
    wander(rectOf(*menu));
    EXPECT_TRUE(waitForTitle(rectOf(*sheet), chosen)) << "the sheet does not show the chosen lead time";
    keep(QStringLiteral("daily_goal_chosen"));
    ASSERT_TRUE(running()) << "the application ended";
}

// With the settings locked by a passcode, the passcode sheet's "Forgot passcode?" asks over the sheet whether to
// erase all settings; Cancel leaves the sheet and the settings as they were.
TEST_F(PresentedOverSheetDesktopTest, ForgotPasscodeInThePasscodeSheet) {
    {
        RizovOdurivGlobalSettings settings(sharedDefaults());
        struct NoSession final : SettingsLockSession {
            void markPasscodePassed() override {}
            void markLockTimerPassed() override {}
        } session;
        ASSERT_TRUE(settings.storePasscode(QStringLiteral("2580")));
        settings.enableLockMethods({LockMethod::passcode}, session);
    }
    const auto main = start();
    ASSERT_TRUE(main) << "no main window";
    const auto sheet = open(rectOf(*main), QStringLiteral("Enter your passcode"));
    ASSERT_TRUE(sheet) << "no passcode sheet";
    keep(QStringLiteral("passcode_sheet"));

    const std::vector<uint32_t> shown = windows();
    const auto alert = open(rectOf(*sheet), QStringLiteral("Forgot passcode?"));
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(alert) << "no alert";
    keep(QStringLiteral("erase_alert"));
    wander(rectOf(*alert));
    EXPECT_TRUE(waitForTitle(rectOf(*alert), QStringLiteral("Erase all settings?"))) << "not the erase alert";

    // Escape answers Cancel.
    uint32_t box = 0;
    for (const uint32_t window : windows()) {
        if (std::find(shown.begin(), shown.end(), window) == shown.end()) {
            box = window;
        }
    }
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"),
                             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)}));
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntilGone(*alert)) << "the alert stayed";
    wander(rectOf(*alert));
    EXPECT_TRUE(waitForTitle(rectOf(*sheet), QStringLiteral("Forgot passcode?"))) << "the passcode sheet went";
    keep(QStringLiteral("erase_cancelled"));
    ASSERT_TRUE(running()) << "the application ended";
    ASSERT_TRUE(sharedDefaults().synchronize());
    EXPECT_TRUE(RizovOdurivGlobalSettings(sharedDefaults()).verifyPasscode(QStringLiteral("2580"))) << "the passcode went";
}

}  // namespace
}  // namespace plumloft
