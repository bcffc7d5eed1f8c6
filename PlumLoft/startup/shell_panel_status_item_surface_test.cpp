#include "PlumLoft/startup/shell_panel_status_item_surface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include "platform/dbus/testing/private_session_bus_test_base.h"
#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {
namespace {

using viewkit::MenuItem;
using Entries = std::vector<std::pair<QString, QString>>;

MenuItem action(const QString& title, bool disabled = false, bool checked = false) {
    MenuItem item;
    item.title = title;
    item.action = [] {};
    item.isDisabled = disabled;
    item.isChecked = checked;
    return item;
}

MenuItem divider() {
    MenuItem item;
    item.kind = MenuItem::Kind::Divider;
    return item;
}

MenuItem group(MenuItem::Kind kind, const QString& title, std::vector<MenuItem> children) {
    MenuItem item;
    item.kind = kind;
    item.title = title;
    item.children = std::move(children);
    return item;
}

TEST(ShellPanelStatusItemSurfaceTest, TheMenuReachesTheShellOneLevelDeepWithNothingThatWouldDoNothing) {
    const struct {
        const char* name;
        std::vector<MenuItem> items;
        Entries expected;
    } cases[] = {
        {"plain", {action("Open"), divider(), action("Quit")}, {{"0", "Open"}, {"", ""}, {"2", "Quit"}}},
        // A disabled entry is not offered; dividers never double up nor end the menu.
        {"disabled and dividers",
         {divider(), action("Pause", true), action("Open"), divider(), divider(), action("Off", true), divider()},
         {{"0", "Open"}}},
        {"checked", {action("Launch at login", false, true)}, {{"0", "✓ Launch at login"}}},
        {"sections and submenus",
         {group(MenuItem::Kind::Section, "", {action("Open")}),
          group(MenuItem::Kind::Submenu, "Pause for", {action("5 minutes"), action("1 hour")})},
         {{"0", "Open"}, {"1", "Pause for › 5 minutes"}, {"2", "Pause for › 1 hour"}}},
    };
    for (const auto& c : cases) {
        std::map<QString, std::function<void()>> actions;
        EXPECT_EQ(ShellPanelStatusItemSurface::menuEntries(c.items, &actions), c.expected) << c.name;
        for (const auto& [id, title] : c.expected) {
            EXPECT_EQ(actions.count(id), title.isEmpty() ? 0u : 1u) << c.name << " " << id.toStdString();
        }
    }
}

class ShellPanelStatusItemSurfaceBusTest : public testing::PrivateSessionBusTest {};

TEST_F(ShellPanelStatusItemSurfaceBusTest, ShowsTheItemInTheTopBarAndHandsBackItsClicksAndMenuChoices) {
    QProcess* shell = bus_.startService(QStringLiteral("gnome_shell_stub"), QLatin1String(GnomeShellBridge::kService), {});
    ASSERT_NE(shell, nullptr);
    GnomeShellBridge bridge(bus_.connection());
    ASSERT_TRUE(bridge.offersPanelItem());
    const auto ask = [&](const QByteArray& line) {
        testing::PrivateSessionBus::send(shell, line);
        return testing::PrivateSessionBus::readLine(shell).value_or(QByteArray());
    };
    const auto waitUntil = [](const std::function<bool()>& done) {
        QTimer tick;
        tick.start(50);
        for (int turn = 0; turn < 100 && !done(); ++turn) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return done();
    };

    ShellPanelStatusItemSurface surface(bridge);
    std::vector<viewkit::qt::StatusItemClick> clicks;
    surface.showItem([&](viewkit::qt::StatusItemClick click) { clicks.push_back(click); });
    QImage icon(22, 22, QImage::Format_ARGB32);
    icon.fill(Qt::white);
    surface.setContent(icon, QStringLiteral("12m"));
    EXPECT_TRUE(waitUntil([&] { return ask("panel").startsWith("title=12m png="); })) << ask("panel").constData();

    // A primary click opens the popover under the item, where the Shell says it is.
    EXPECT_EQ(ask("click primary 1700 0 60 32"), "ok");
    ASSERT_TRUE(waitUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks, std::vector<viewkit::qt::StatusItemClick>{viewkit::qt::StatusItemClick::Primary});
    EXPECT_EQ(surface.screenRect(), QRect(1700, 0, 60, 32));

    int quits = 0;
    MenuItem quit = action("Quit");
    quit.action = [&] { ++quits; };
    ASSERT_TRUE(surface.popUpMenu({action("Open"), divider(), quit}));
    EXPECT_TRUE(waitUntil([&] { return ask("panel").endsWith("menu=0:Open,:,2:Quit"); }));
    EXPECT_EQ(ask("choose 2"), "ok");
    ASSERT_TRUE(waitUntil([&] { return quits > 0; }));
    // A choice is acted on once: a stale or repeated one does nothing.
    EXPECT_EQ(ask("choose 2"), "ok");
    EXPECT_EQ(ask("click secondary 1700 0 60 32"), "ok");
    ASSERT_TRUE(waitUntil([&] { return clicks.size() == 2; }));
    EXPECT_EQ(quits, 1);

    surface.hide();
    EXPECT_TRUE(waitUntil([&] { return ask("panel") == "none"; }));
}

}  // namespace
}  // namespace plumloft
