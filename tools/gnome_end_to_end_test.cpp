// PlumLoft on a real headless GNOME Shell with its own Shell extension: the workspace, the pause window's level
// and idle time through it, and the extension refusing whatever is not PlumLoft.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/wait_for.h"
#include "tools/desktop_test_support.h"
#include "tools/gnome_test_support.h"
#include "tools/wayland_test_support.h"

namespace plumloft {
namespace {

using testing::GnomeDesktop;
using testing::waitFor;
using testing::WaylandDesktop;

const QString kBlocked = QStringLiteral("org.plumloft.WaylandTestClient");
const QString kOther = QStringLiteral("org.plumloft.OtherClient");
const QString kBridge = QStringLiteral("app.plumloft.ShellBridge");
const QString kBridgePath = QStringLiteral("/app/plumloft/ShellBridge");

class GnomeEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A rig that cannot start is a failure: the packages are the project's own dependencies.
        QString error;
        ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
        const QString applications = desktop_.home().dataHome() + QStringLiteral("/applications");
        QDir().mkpath(applications);
        for (const QString& id : {kBlocked, kOther}) {
            ASSERT_TRUE(testing::writeFile(applications + QLatin1Char('/') + id + QStringLiteral(".desktop"),
                                           "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() +
                                               "\nExec=" + WaylandDesktop::testClient().toUtf8() + "\n"));
        }
        // A group that pauses the test client for 30 s, long enough to be looked at.
        RizovOdurivInstance group = plumloft::testing::group(QStringLiteral("Tests"), {});
        group.apps = {plumloft::testing::app(kBlocked, QStringLiteral("Test Client"))};
        group.pauseTimeIndex = GroupSettingOptions::kCustomPauseTimeIndex;
        group.customPauseTime = 30;
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {group});
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(shared.synchronize());
    }
    void TearDown() override {
        if (HasFailure()) {
            desktop_.keep(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                          QStringLiteral("-failure"));
            std::fprintf(stderr, "--- application log ---\n%s\n", desktop_.log().right(6000).constData());
            std::fprintf(stderr, "--- shell log ---\n%s\n", desktop_.shellLog().right(4000).toLocal8Bit().constData());
        }
        desktop_.stop();
    }

    QProcess* startClient(const QString& appId) {
        QProcess* client = desktop_.startClient(WaylandDesktop::testClient(),
                                                {QStringLiteral("--app-id"), appId, QStringLiteral("--title"), appId});
        waitFor([&] { return client->canReadLine() || client->state() == QProcess::NotRunning; }, GnomeDesktop::kDeadlineMs);
        return client;
    }
    std::optional<testing::ShellWindowState> window(const QString& wmClass) {
        for (const auto& state : desktop_.windows()) {
            if (state.wmClass == wmClass) {
                return state;
            }
        }
        return std::nullopt;
    }

    GnomeDesktop desktop_;
};

TEST_F(GnomeEndToEndTest, PausesAnAppInAGroupAndKeepsThePauseWindowInFront) {
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(desktop_.waitForLog("GNOME Shell bridge: connected"));
    EXPECT_TRUE(desktop_.log().contains("Workspace backend: GNOME Shell through PlumLoft's extension"));
    EXPECT_TRUE(desktop_.log().contains("Window level backend: GNOME Shell through PlumLoft's extension"));
    EXPECT_TRUE(desktop_.log().contains("Idle backend: Mutter's idle monitor (on the bus)"));

    startClient(kOther);
    ASSERT_TRUE(desktop_.waitForFocused(kOther));
    ASSERT_NE(startClient(kBlocked), nullptr);

    // The blocked app comes to the front: it is minimised, and the pause window covers the screen above everything,
    // on every workspace, as the Shell's focus window, the one that keyboard input goes to. (A headless Shell has no
    // keyboard, so no key can be typed to show it.)
    std::optional<testing::ShellFocus> focus;
    ASSERT_TRUE(waitFor(
        [&] {
            focus = desktop_.focused();
            return focus && focus->wmClass != kBlocked && focus->wmClass != kOther && focus->fullscreen && focus->above &&
                   focus->onAllWorkspaces;
        },
        GnomeDesktop::kDeadlineMs, 50))
        << "focused: "
        << (focus ? QStringLiteral("%1 \"%2\" fullscreen %3 above %4 on all workspaces %5")
                        .arg(focus->wmClass, focus->title)
                        .arg(focus->fullscreen)
                        .arg(focus->above)
                        .arg(focus->onAllWorkspaces)
                        .toStdString()
                  : "none");
    const QString pauseClass = focus->wmClass;
    EXPECT_TRUE(waitFor([&] { return window(kBlocked) && window(kBlocked)->minimized; }, GnomeDesktop::kDeadlineMs))
        << "the blocked app is not minimised";
    ASSERT_TRUE(window(kOther));
    EXPECT_FALSE(window(kOther)->minimized) << "another app was hidden";
    EXPECT_TRUE(desktop_.keep(QStringLiteral("gnome_pause_window")));

    // Switching to another window while the pause lasts gives the focus back to the pause window.
    ASSERT_TRUE(desktop_.activate(kOther));
    EXPECT_TRUE(desktop_.waitForFocused(pauseClass)) << "the pause window did not take the focus back";
    EXPECT_TRUE(desktop_.keep(QStringLiteral("gnome_pause_window_kept")));
    EXPECT_FALSE(desktop_.log().contains("GNOME Shell bridge: not on the bus"));

    // The extension goes away mid-pause: PlumLoft falls back and keeps running, the Shell lets go of the pause
    // window, and neither it nor the blocked app is stuck: both can be brought to the front.
    QByteArray error;
    ASSERT_TRUE(desktop_.call(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                              QStringLiteral("org.gnome.Shell.Extensions.DisableExtension"),
                              {QStringLiteral("plumloft@plumloft.app")}, &error))
        << error.constData();
    ASSERT_TRUE(desktop_.waitForLog("GNOME Shell bridge: not on the bus"));
    ASSERT_TRUE(desktop_.activate(kBlocked));
    EXPECT_TRUE(desktop_.waitForFocused(kBlocked)) << "the blocked app cannot be brought back";
    ASSERT_TRUE(window(kBlocked));
    EXPECT_FALSE(window(kBlocked)->minimized);
    ASSERT_TRUE(desktop_.activate(pauseClass));
    EXPECT_TRUE(desktop_.waitForFocused(pauseClass)) << "the pause window cannot be reached to end it";
    EXPECT_TRUE(desktop_.endApplication()) << "PlumLoft did not end cleanly after its extension left";
}

TEST_F(GnomeEndToEndTest, TheExtensionServesOnlyPlumLoftAndRejectsBadCallsWhileScreenTimeIsBooked) {
    testing::seedReturningUser(sharedDefaults());
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(desktop_.waitForLog("GNOME Shell bridge: connected"));
    startClient(kOther);
    ASSERT_TRUE(desktop_.waitForFocused(kOther));
    // Screen time samples every five seconds: twelve in front hold two samples' worth, while the calls below are
    // refused.
    const QDeadlineTimer inFront(12000);
    const struct {
        const char* name;
        QString method;
        QStringList arguments;
        const char* error;
    } cases[] = {
        // gdbus is this user's, but not PlumLoft: it may ask the version, and nothing else.
        {"register", QStringLiteral("Register"), {}, "AccessDenied"},
        {"focus", QStringLiteral("GetFocus"), {}, "AccessDenied"},
        {"list", QStringLiteral("ListWindows"), {}, "AccessDenied"},
        {"keep above", QStringLiteral("KeepAbove"), {QStringLiteral("PlumLoft")}, "AccessDenied"},
        {"activate", QStringLiteral("Activate"), {QStringLiteral("1")}, "AccessDenied"},
    };
    for (const auto& c : cases) {
        QByteArray error;
        EXPECT_FALSE(
            desktop_.call(kBridge, kBridgePath, QStringLiteral("app.plumloft.ShellBridge1.") + c.method, c.arguments, &error))
            << c.name;
        EXPECT_TRUE(error.contains(c.error)) << c.name << ": " << error.constData();
    }
    // Arguments of the wrong type or number never reach the extension's code.
    const struct {
        const char* name;
        QStringList arguments;
    } malformed[] = {
        {"wrong type", {QStringLiteral("app.plumloft.ShellBridge1.Activate"), QStringLiteral("string:window")}},
        {"missing argument", {QStringLiteral("app.plumloft.ShellBridge1.Minimize")}},
        {"extra argument", {QStringLiteral("app.plumloft.ShellBridge1.GetFocus"), QStringLiteral("uint64:1")}},
    };
    for (const auto& c : malformed) {
        QByteArray error;
        EXPECT_FALSE(desktop_.send(QStringList{QStringLiteral("--dest=") + kBridge, kBridgePath} + c.arguments, &error))
            << c.name;
        EXPECT_TRUE(error.contains("InvalidArgs")) << c.name << ": " << error.constData();
    }
    const auto version = desktop_.call(kBridge, kBridgePath, QStringLiteral("app.plumloft.ShellBridge1.GetVersion"));
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->startsWith("(uint32 1,")) << version->constData();
    // PlumLoft is still the client and the Shell still runs.
    EXPECT_TRUE(desktop_.focused().has_value());
    EXPECT_FALSE(desktop_.log().contains("GNOME Shell bridge: not on the bus"));

    bool keptFocus = true;
    waitFor(
        [&] {
            keptFocus = keptFocus && desktop_.waitForFocused(kOther, 0);
            return inFront.hasExpired();
        },
        20000, 200);
    ASSERT_TRUE(keptFocus);
    EXPECT_TRUE(desktop_.endApplication());
    const auto booked = testing::bookedScreenTimeSeconds();
    QString listed;
    for (const auto& [key, seconds] : booked) {
        listed += key + QStringLiteral("=%1 ").arg(seconds);
    }
    const auto found = booked.find(QStringLiteral("app:") + kOther);
    ASSERT_NE(found, booked.end()) << listed.toStdString();
    EXPECT_GE(found->second, 10) << listed.toStdString();
}

TEST_F(GnomeEndToEndTest, WithoutATrayTheStatusItemIsInTheTopBarAndOpensThePopover) {
    // The rig's Shell has no tray of status icons (no org.kde.StatusNotifierWatcher on its bus).
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(desktop_.waitForLog("GNOME Shell bridge: connected"));
    const QString helper = QStringLiteral("org.plumloft.test.RigHelper");
    const QString helperPath = QStringLiteral("/org/plumloft/test/RigHelper");
    std::optional<QByteArray> item;
    ASSERT_TRUE(waitFor(
        [&] {
            item = desktop_.call(helper, helperPath, QStringLiteral("org.plumloft.test.RigHelper.StatusItem"),
                                 {QStringLiteral("plumloft-status-item")});
            return item && item->startsWith("(true,");
        },
        GnomeDesktop::kDeadlineMs, 100))
        << (item ? item->constData() : "no answer") << "\n"
        << desktop_.log().right(3000).constData();
    EXPECT_TRUE(desktop_.keep(QStringLiteral("gnome_top_bar_item")));

    // "(true, 'title', x, y, width, height)": a primary click in its middle opens the popover.
    const QList<QByteArray> fields = item->mid(1, item->size() - 3).split(',');
    ASSERT_GE(fields.size(), 6) << item->constData();
    const int x = fields[fields.size() - 4].trimmed().toInt() + fields[fields.size() - 2].trimmed().toInt() / 2;
    const int y = fields[fields.size() - 3].trimmed().toInt() + fields[fields.size() - 1].trimmed().toInt() / 2;
    ASSERT_TRUE(desktop_.call(helper, helperPath, QStringLiteral("org.plumloft.test.RigHelper.Click"),
                              {QString::number(x), QString::number(y), QStringLiteral("1")}));
    EXPECT_TRUE(desktop_.waitForLog("Opening menu bar popover")) << desktop_.log().right(3000).constData();
    // The Shell places a new window where it likes: the popover is moved under the item, its arrow's tip just below
    // the bar, and the item's middle within its width.
    std::optional<QByteArray> popover;
    const auto under = [&] {
        popover = desktop_.call(helper, helperPath, QStringLiteral("org.plumloft.test.RigHelper.WindowRect"),
                                {QStringLiteral("plumloft-popover")});
        if (!popover || !popover->startsWith("(true,")) {
            return false;
        }
        const QList<QByteArray> rect = popover->mid(1, popover->size() - 3).split(',');
        const int left = rect[1].trimmed().toInt();
        const int top = rect[2].trimmed().toInt();
        const int itemBottom = fields[fields.size() - 3].trimmed().toInt() + fields[fields.size() - 1].trimmed().toInt();
        return left <= x && x <= left + rect[3].trimmed().toInt() && top >= itemBottom - 2 && top <= itemBottom + 40;
    };
    EXPECT_TRUE(waitFor(under, GnomeDesktop::kDeadlineMs, 100))
        << "popover " << (popover ? popover->constData() : "not shown") << ", item " << item->constData();
    EXPECT_TRUE(desktop_.keep(QStringLiteral("gnome_top_bar_popover")));
}

TEST_F(GnomeEndToEndTest, WithoutAShortcutsPortalTheShowWindowKeyIsGrabbedByTheExtension) {
    // GNOME 43's portal has no global shortcuts: the Shell grabs PlumLoft's default key, Alt+Shift+S.
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(desktop_.waitForLog("Show-window hotkey: <Alt><Shift>s through PlumLoft's GNOME Shell extension"))
        << desktop_.log().right(3000).constData();
    ASSERT_TRUE(desktop_.waitForLog("First window shown"));
    const QByteArray opening = "Opening settings window";
    const qsizetype before = desktop_.log().count(opening);
    // Typed on a keyboard the Shell sees as a person's, while another app is in front.
    startClient(kOther);
    ASSERT_TRUE(desktop_.waitForFocused(kOther));
    const auto pressed =
        desktop_.call(QStringLiteral("org.plumloft.test.RigHelper"), QStringLiteral("/org/plumloft/test/RigHelper"),
                      QStringLiteral("org.plumloft.test.RigHelper.PressKeys"), {QStringLiteral("['Alt_L', 'Shift_L', 's']")});
    ASSERT_TRUE(pressed && pressed->contains("true")) << (pressed ? pressed->constData() : "no answer");
    EXPECT_TRUE(waitFor([&] { return desktop_.log().count(opening) > before; }, GnomeDesktop::kDeadlineMs))
        << desktop_.log().right(3000).constData();
}

}  // namespace
}  // namespace plumloft
