// The real `plumloft` as a native client of a headless sway with no tray: the status item lies at the top right of
// the output as on X11, and a click on it opens the popover there too, on the layer shell rather than as a window
// that sway would tile beside the user's. The popover takes a click on its rows and closes on Escape, and "Open
// PlumLoft" brings the main window forward from another workspace. Screenshots are kept with the test's others.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "tools/desktop_test_support.h"
#include "tools/wayland_test_support.h"

namespace plumloft {
namespace {

using testing::waitFor;
using testing::WaylandDesktop;

using namespace testing::no_tray_item;

const QString kMainWindow = QStringLiteral("plumloft");

class PopoverWaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
        // Past the first run: no window of its own opens at the start.
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        // The rig's sway has no input devices: a pointer of the test's own, from the start.
        ASSERT_TRUE(pointer_.start(desktop_, kOutputWidth, kOutputHeight)) << pointer_.said().constData();
    }
    void TearDown() override {
        if (HasFailure()) {
            desktop_.reportFailure();
        }
        desktop_.stop();
    }

    // The windows in sway's tree (Wayland toplevels and X11 windows), by app_id or class.
    QStringList windows() {
        const auto tree = desktop_.swaymsg({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
        QStringList found;
        if (!tree) {
            return found;
        }
        std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            if (node.contains(QStringLiteral("app_id")) && node.value(QStringLiteral("type")) != QStringLiteral("workspace")) {
                const QString appId = node.value(QStringLiteral("app_id")).toString();
                found << (appId.isEmpty() ? node.value(QStringLiteral("name")).toString() : appId);
            }
            for (const char* children : {"nodes", "floating_nodes"}) {
                for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
                    walk(child.toObject());
                }
            }
        };
        walk(QJsonDocument::fromJson(*tree).object());
        return found;
    }

    // The application's main window, which opens at the start, sent to workspace 2 while workspace 1 stays in
    // front; whether that took.
    bool sendMainWindowAway() {
        const auto mainWindowShown = [&] { return desktop_.isShown(kMainWindow); };
        return waitFor(mainWindowShown, WaylandDesktop::kDeadlineMs, 20) &&
               desktop_.swaymsg({QStringLiteral("[app_id=\"^%1$\"] move container to workspace 2").arg(kMainWindow)}) &&
               desktop_.swaymsg({QStringLiteral("workspace 1")}) &&
               waitFor([&] { return !mainWindowShown(); }, WaylandDesktop::kDeadlineMs, 20);
    }
    // The focused workspace's name, as sway has it.
    std::optional<QString> focusedWorkspace() {
        const auto list = desktop_.swaymsg({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_workspaces")});
        if (!list) {
            return std::nullopt;
        }
        for (const QJsonValue& workspace : QJsonDocument::fromJson(*list).array()) {
            if (workspace[QStringLiteral("focused")].toBool()) {
                return workspace[QStringLiteral("name")].toString();
            }
        }
        return std::nullopt;
    }

    bool openPopover() {
        return testing::no_tray_item::openPopover(pointer_, [&] { return desktop_.log(); });
    }

    WaylandDesktop desktop_;
    testing::TestPointer pointer_;
};

TEST_F(PopoverWaylandTest, ThePopoverOpensAtTheTopRightWithoutATiledWindowAndClosesOnEscape) {
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(sendMainWindowAway()) << windows().join(QLatin1Char(' ')).toStdString();
    const QStringList before = windows();
    const QImage idle = desktop_.keptScreen(QStringLiteral("item"));
    // The item where the X11 one lies: a dark patch against the top right corner (its padding left of the icon),
    // the desktop beside it, and nothing where the popover will be.
    const auto darkShare = [&](const QRect& area) {
        int seen = 0, dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                ++seen;
                dark += qGray(idle.pixel(x, y)) < 0x30;
            }
        }
        return double(dark) / seen;
    };
    ASSERT_FALSE(idle.isNull());
    EXPECT_GT(darkShare(QRect(kOutputWidth - kRightMargin - 32, 8, 4, 18)), 0.9) << "no item at the top right";
    EXPECT_LT(darkShare(QRect(kOutputWidth - kRightMargin - 80, 8, 4, 18)), 0.1) << "the item is not against the corner";
    EXPECT_LT(testing::shareOf(idle, kPopoverBackground, kPopoverArea), 0.05) << "something stands where the popover will";

    ASSERT_TRUE(openPopover());
    // Drawn once the compositor has sized it: the next screenshots show it.
    EXPECT_TRUE(waitFor(
        [&] {
            return testing::shareOf(desktop_.keptScreen(QStringLiteral("popover-open")), kPopoverBackground, kPopoverArea) > 0.5;
        },
        WaylandDesktop::kDeadlineMs, 20))
        << "no popover at the top right";
    EXPECT_EQ(windows(), before) << "the popover is a window of sway's";

    QProcess* typist = desktop_.startClient(
        QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("300"), QStringLiteral("-k"), QStringLiteral("Escape")});
    ASSERT_TRUE(typist->waitForFinished(WaylandDesktop::kDeadlineMs));
    EXPECT_TRUE(desktop_.waitForLog("Popover closed"));
    EXPECT_TRUE(waitFor(
        [&] {
            return testing::shareOf(desktop_.keptScreen(QStringLiteral("popover-closed")), kPopoverBackground, kPopoverArea) <
                   0.05;
        },
        WaylandDesktop::kDeadlineMs, 20))
        << "the popover stayed";

    // Open again: the row under the pointer shows it, and a click elsewhere closes the popover.
    ASSERT_TRUE(openPopover());
    ASSERT_TRUE(waitFor(
        [&] { return testing::shareOf(desktop_.keptScreen(QStringLiteral("row")), kPopoverBackground, kPopoverArea) > 0.5; },
        WaylandDesktop::kDeadlineMs, 20));
    const QRect row(kOpenRow.x() - 40, kOpenRow.y() - 8, 30, 16);
    const double rowBefore = testing::shareOf(desktop_.keptScreen(QStringLiteral("row")), kPopoverBackground, row);
    ASSERT_TRUE(pointer_.moveTo(kOpenRow));
    EXPECT_TRUE(waitFor(
        [&] {
            return testing::shareOf(desktop_.keptScreen(QStringLiteral("row-hovered")), kPopoverBackground, row) < rowBefore / 2;
        },
        WaylandDesktop::kDeadlineMs, 20))
        << "the row does not follow the pointer";
    ASSERT_TRUE(pointer_.clickAt(QPoint(kOutputWidth / 2, kOutputHeight / 2)));
    EXPECT_TRUE(waitFor([&] { return desktop_.log().count("Popover closed") == 2; }, WaylandDesktop::kDeadlineMs, 20))
        << "a click elsewhere left the popover open";
    EXPECT_EQ(windows(), before);
}

TEST_F(PopoverWaylandTest, OpenPlumLoftBringsTheMainWindowFromAnotherWorkspace) {
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(sendMainWindowAway()) << windows().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(focusedWorkspace(), QStringLiteral("1"));

    ASSERT_TRUE(openPopover());
    // "Open PlumLoft", the popover's first row when no group or goal leads it.
    ASSERT_TRUE(pointer_.clickAt(kOpenRow));
    EXPECT_TRUE(desktop_.waitForLog("Popover closed"));
    EXPECT_TRUE(desktop_.waitForLog("Opening settings window"));
    // Brought to the workspace in front, or that workspace switched to: in sight and focused either way.
    EXPECT_TRUE(desktop_.waitForFocused(kMainWindow))
        << "focused: " << desktop_.focusedApplication().value_or(QString()).toStdString();
    EXPECT_TRUE(desktop_.isShown(kMainWindow));
    desktop_.keptScreen(QStringLiteral("main-window-forward"));
}

TEST_F(PopoverWaylandTest, TheKeyboardWorksThePopoverAsAMenu) {
    ASSERT_TRUE(desktop_.startApplication());
    ASSERT_TRUE(sendMainWindowAway()) << windows().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(openPopover());
    // Down enters the rows at the first, "Open PlumLoft"; Return chooses it, and the key is the user's input that
    // lets the main window come forward.
    QProcess* typist =
        desktop_.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("300"), QStringLiteral("-k"),
                                                       QStringLiteral("Down"), QStringLiteral("-k"), QStringLiteral("Return")});
    ASSERT_TRUE(typist->waitForFinished(WaylandDesktop::kDeadlineMs));
    EXPECT_TRUE(desktop_.waitForLog("Popover closed"));
    EXPECT_TRUE(desktop_.waitForLog("Opening settings window"));
    EXPECT_TRUE(desktop_.waitForFocused(kMainWindow))
        << "focused: " << desktop_.focusedApplication().value_or(QString()).toStdString();
}

}  // namespace
}  // namespace plumloft
