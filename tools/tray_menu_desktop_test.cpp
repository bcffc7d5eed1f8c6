// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool: every item of the
// tray popover's menu, as the application builds it for this profile, is clicked in turn, and the pointer then
// moves on as a person's would. Each item does what it says (the main window, the quick disable, the alert of a
// quit that is turned off) and the application lives on through all of them. Screenshots are kept in the build
// tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <algorithm>

#include "PlumLoft/settings-window/menu_bar_popover_menu.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;
using Action = MenuBarPopoverMenuItem::Action;

// What choosing an item leaves in the log, and whether it raises an alert that has to be answered.
struct Outcome {
    Action action;
    const char* logged;
    bool alert;
};
constexpr Outcome kOutcomes[] = {
    {Action::openWindow, "{SETT} Opening settings window", false},
    {Action::disableBlocking, "Disable blocking requested from the menu bar", false},
    {Action::quit, "Quit blocked because disableQuit is enabled", true},
    {Action::installUpdate, "Update and Restart selected", false},
};

class TrayMenuDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer", "tesseract"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        // Quitting is turned off: its item explains why in an alert.
        shared.setBool(QStringLiteral("disableQuit"), true);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(testing::binaryDir()).filePath(QStringLiteral("tests/tray_menu_desktop_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardError().right(8000).constData(),
                         testing::readFile(home_.logFilePath()).right(8000).constData());
        }
    }

    QByteArray log() const { return testing::readFile(home_.logFilePath()); }
    bool running() const { return app_.state() == QProcess::Running; }
    // Waits for `text` to be logged (again, when it was logged `before` times); false at once when the app ended.
    bool waitForLog(const QByteArray& text, qsizetype before = 0) {
        return eventually([&] { return log().count(text) > before || !running(); }) && log().count(text) > before;
    }
    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    bool moveTo(QPoint at) { return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}); }
    std::vector<uint32_t> windows() { return testing::visibleWindowsOf(session_, app_.processId()); }
    void keep(const QString& name) { session_.screenshot().save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    // Clicks the tray icon until the app opens its popover (a click right after the popover closed is ignored, and
    // logs nothing); where the popover lies.
    std::optional<Geometry> openPopover(const Geometry& tray) {
        const std::vector<uint32_t> before = windows();
        const QByteArray opening = "Opening menu bar popover";
        const qsizetype opened = log().count(opening);
        eventually(
            [&] {
                return !running() || !testing::click(session_, QPoint(tray.x + tray.width / 2, tray.y + tray.height / 2)) ||
                       eventually([&] { return log().count(opening) > opened || !running(); }, 10000);
            },
            60000);
        std::optional<Geometry> popover;
        eventually([&] {
            for (const uint32_t window : windows()) {
                const auto where = testing::geometryOnRoot(session_, window);
                if (std::find(before.begin(), before.end(), window) == before.end() && where &&
                    where->y + where->height > tray.y + tray.height) {
                    popover = where;
                }
            }
            return popover || !running();
        });
        return popover;
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(TrayMenuDesktopTest, EveryItemOfThePopoverMenuDoesItsWorkAndTheApplicationLivesOn) {
    // The items as the popover builds them for this profile: no update waiting, blocking on, quitting turned off.
    const std::vector<MenuBarPopoverMenuItem> items = menuBarPopoverMenu(false, false, true);
    ASSERT_GE(items.size(), 3u);

    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Status item uses popover")) << "the tray item never ticked";
    const auto tray = testing::geometryOnRoot(session_, session_.clientWindow(QStringLiteral("panel")));
    ASSERT_TRUE(tray);

    for (const MenuBarPopoverMenuItem& item : items) {
        SCOPED_TRACE(item.title.toStdString());
        const auto outcome =
            std::find_if(std::begin(kOutcomes), std::end(kOutcomes), [&](const Outcome& o) { return o.action == item.action; });
        ASSERT_NE(outcome, std::end(kOutcomes)) << "nothing known to check of this item";
        const qsizetype before = log().count(outcome->logged);

        const auto popover = openPopover(*tray);
        ASSERT_TRUE(popover) << "the tray icon opened no popover";
        const QRect area(popover->x, popover->y, popover->width, popover->height);
        std::optional<QRect> title;
        eventually([&] { return !running() || (title = testing::titleIn(session_.screenshot(), area, item.title)).has_value(); });
        ASSERT_TRUE(running()) << "the application ended";
        ASSERT_TRUE(title) << "the popover does not show the item; it reads: "
                           << testing::textIn(session_.screenshot(), area).toStdString();
        keep(QStringLiteral("popover_before_") + QString::number(int(item.action)));
        const std::vector<uint32_t> shown = windows();
        ASSERT_TRUE(testing::click(session_, title->center()));
        ASSERT_TRUE(waitForLog(outcome->logged, before)) << "the item did not do its work";

        if (outcome->alert) {
            // The alert: a window that came with the click, smaller than the main window.
            uint32_t alert = 0;
            ASSERT_TRUE(eventually([&] {
                            for (const uint32_t window : windows()) {
                                const auto where = testing::geometryOnRoot(session_, window);
                                if (std::find(shown.begin(), shown.end(), window) == shown.end() && where && where->width < 700) {
                                    alert = window;
                                }
                            }
                            return alert != 0 || !running();
                        }) &&
                        alert)
                << "no alert";
            keep(QStringLiteral("alert"));
            // Return answers with the default button.
            ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(alert)}));
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            ASSERT_TRUE(eventually([&] {
                const auto now = windows();
                return std::find(now.begin(), now.end(), alert) == now.end() || !running();
            })) << "the alert stayed";
        }
        // The pointer moves on over where the popover was, and away, as a person's does.
        for (const QPoint at : {area.center(), QPoint(area.left() - 40, area.center().y()), QPoint(200, 400), area.center()}) {
            ASSERT_TRUE(moveTo(at));
        }
        ASSERT_TRUE(running()) << "the application ended";
    }

    // Still answering after the last item: the popover opens once more.
    EXPECT_TRUE(openPopover(*tray)) << "no popover after the last item";
    keep(QStringLiteral("popover_after"));
}

}  // namespace
}  // namespace plumloft
