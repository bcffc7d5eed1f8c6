// The host on a real X11 desktop: a private Xvfb with Openbox, the probe program as an ordinary client,
// and xdotool as the user's hands.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/testing/xvfb_session.h"
#include "platform/x11/x11_connection.h"
#include "viewkit/qt/host_gallery.h"

namespace plumloft::viewkit::qt {
namespace {

using plumloft::testing::XvfbSession;

// How long an answer about a window's place holds still before it counts as settled: longer than the window
// manager takes between framing a window and placing it, on a loaded machine.
constexpr qint64 kStillMs = 500;

// The probe program: its report lines as they come, and commands to it.
class Probe {
public:
    Probe(XvfbSession& session, const QStringList& arguments) {
        process_ = session.startClient(plumloft::testing::binaryDir() + QStringLiteral("/tests/qt_host_probe"), arguments);
    }
    ~Probe() {
        if (process_->state() == QProcess::Running) {
            send(QStringLiteral("quit"));
            process_->waitForFinished(2000);
        }
    }

    // The first report line starting with `prefix` not taken before; absent after the time-out.
    std::optional<QString> take(const QString& prefix, int timeoutMs = XvfbSession::kDeadlineMs) {
        std::optional<QString> found;
        plumloft::testing::eventually(
            [&] {
                while (process_->canReadLine()) {
                    lines_ << QString::fromUtf8(process_->readLine()).trimmed();
                    transcript_ << lines_.back();
                }
                for (qsizetype i = 0; i < lines_.size(); ++i) {
                    if (lines_[i].startsWith(prefix)) {
                        found = lines_.takeAt(i);
                        return true;
                    }
                }
                return process_->state() == QProcess::NotRunning;
            },
            timeoutMs);
        return found;
    }
    void send(const QString& command) {
        process_->write((command + QLatin1Char('\n')).toUtf8());
        process_->waitForBytesWritten(1000);
    }
    // The screen centre of the control with accessibility identifier `id`, asked now.
    std::optional<QPoint> where(const QString& id) {
        send(QStringLiteral("where ") + id);
        auto line = take(QStringLiteral("at ") + id + QLatin1Char(' '));
        if (!line) {
            return std::nullopt;
        }
        const QStringList parts = line->split(QLatin1Char(' '));
        return QPoint(parts.value(2).toInt(), parts.value(3).toInt());
    }
    // The answer once it has held still for a moment: the window manager has placed the window and Qt knows where.
    std::optional<QPoint> settledWhere(const QString& id) {
        return settled<QPoint>([&] { return where(id); });
    }
    // What `ask` answers once the answer has held still for a moment; absent when it never did.
    template <typename Answer>
    std::optional<Answer> settled(const std::function<std::optional<Answer>()>& ask) {
        std::optional<Answer> last = ask();
        QElapsedTimer still;
        still.start();
        const bool held = plumloft::testing::eventually([&] {
            const auto now = ask();
            if (!now || now != last) {
                still.restart();
            }
            last = now;
            return still.elapsed() >= kStillMs;
        });
        return held ? last : std::nullopt;
    }
    QString errors() {
        return QString::fromLocal8Bit(process_->readAllStandardError()) +
               (process_->state() == QProcess::NotRunning
                    ? QStringLiteral("\n(the probe has ended: %1)").arg(process_->exitCode())
                    : QString());
    }
    qint64 pid() const { return process_->processId(); }

private:
    QProcess* process_;
    QStringList lines_;
    QStringList transcript_;

public:
    // Everything it reported, for failure messages.
    std::string transcript() const { return transcript_.join(QLatin1Char('\n')).toStdString(); }
};

std::optional<QString> missingDesktop() {
    return XvfbSession::missingPrograms({QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool")});
}

// Visible top-level windows of a process.
int visibleWindows(XvfbSession& session, qint64 pid) {
    return int(session.windowsOf(pid).size());
}

// How many pixels differ between two images inside `area`.
int changedPixels(const QImage& a, const QImage& b, const QRect& area) {
    int changed = 0;
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            changed += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return changed;
}

class QtHostDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = missingDesktop()) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
    }

    // Waits until the probe's window is up and the window manager has framed and focused it.
    ::testing::AssertionResult framedAndFocused(Probe& probe) {
        const auto window = probe.take(QStringLiteral("window "));
        if (!window) {
            return ::testing::AssertionFailure() << probe.errors().toStdString();
        }
        if (!probe.take(QStringLiteral("ready"))) {
            return ::testing::AssertionFailure() << "the probe never got ready\n" << probe.transcript();
        }
        if (!plumloft::testing::eventually(
                [&] { return session_.activeWindow() == window->section(QLatin1Char(' '), 1).toUInt(); })) {
            return ::testing::AssertionFailure() << "the window never got the focus";
        }
        return ::testing::AssertionSuccess();
    }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
};

TEST_F(QtHostDesktopTest, GalleryTakesClicksAndTypingAndPresentsWindows) {
    Probe probe(session_, {QStringLiteral("gallery")});
    const auto window = probe.take(QStringLiteral("window "));
    ASSERT_TRUE(window) << probe.errors().toStdString();
    const QString windowId = window->section(QLatin1Char(' '), 1);
    ASSERT_TRUE(probe.take(QStringLiteral("ready")));
    // Positions are asked once the window manager has framed and focused the window.
    ASSERT_TRUE(plumloft::testing::eventually([&] { return session_.activeWindow() == windowId.toUInt(); }));
    const auto count = probe.settledWhere(QStringLiteral("gallery.count"));
    const auto field = probe.where(QStringLiteral("gallery.field"));
    ASSERT_TRUE(count && field);
    // The window as drawn: all but its third column, whose indeterminate progress moves all the time, held still.
    const QRect steady(0, 0, 760, session_.screenshot().height());
    ASSERT_TRUE(probe.settled<QImage>([&] { return std::optional(session_.screenshot().copy(steady)); }));
    const QImage first = session_.screenshot();

    ASSERT_TRUE(session_.click(*count));
    EXPECT_TRUE(probe.take(QStringLiteral("text gallery.countText Clicked once"))) << probe.transcript();
    ASSERT_TRUE(session_.click(*field));
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                                         QStringLiteral("plum loft")}));
    EXPECT_TRUE(probe.take(QStringLiteral("text gallery.echo Typed: plum loft"))) << probe.transcript();

    // The screen shows the new count and the typed words in the bar; the rest of the window is unchanged.
    const QRect bar(0, count->y() - 15, first.width(), 30);
    QImage second;
    EXPECT_TRUE(plumloft::testing::eventually([&] {
        second = session_.screenshot();
        return changedPixels(first, second, bar) > 200;
    })) << "the bar did not change";
    EXPECT_EQ(changedPixels(first, second, QRect(0, count->y() + 100, 760, 300)), 0);

    // A sheet is a window of its own over the gallery; Return presses its default button and closes it.
    const int windowsBefore = visibleWindows(session_, probe.pid());
    const auto sheetButton = probe.where(QStringLiteral("gallery.sheet"));
    ASSERT_TRUE(sheetButton);
    ASSERT_TRUE(session_.click(*sheetButton));
    EXPECT_TRUE(probe.take(QStringLiteral("windows sheet 1"))) << probe.transcript();
    EXPECT_TRUE(plumloft::testing::eventually([&] { return visibleWindows(session_, probe.pid()) == windowsBefore + 1; }));
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(probe.take(QStringLiteral("windows sheet 0")));

    // A popover is a popup window too; a click outside it closes it.
    const auto popoverButton = probe.where(QStringLiteral("gallery.popover"));
    ASSERT_TRUE(popoverButton);
    ASSERT_TRUE(session_.click(*popoverButton));
    EXPECT_TRUE(probe.take(QStringLiteral("windows popover 1"))) << probe.transcript();
    EXPECT_TRUE(plumloft::testing::eventually([&] { return visibleWindows(session_, probe.pid()) == windowsBefore + 1; }));
    ASSERT_TRUE(session_.click(*count + QPoint(0, 300)));
    EXPECT_TRUE(probe.take(QStringLiteral("windows popover 0")));
}

// The first click on a sheet that has just opened reaches its button: the window manager's activation of the new
// window, the pointer's first entry into it and the press arrive together, and none of them may eat the click.
TEST_F(QtHostDesktopTest, TheFirstClickOnANewSheetPressesItsButton) {
    Probe probe(session_, {QStringLiteral("gallery")});
    ASSERT_TRUE(framedAndFocused(probe));
    const auto sheetButton = probe.settledWhere(QString::fromLatin1(galleryids::sheetButton));
    ASSERT_TRUE(sheetButton);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(session_.click(*sheetButton));
        ASSERT_TRUE(probe.take(QStringLiteral("windows sheet 1"))) << probe.transcript();
        const auto done = probe.where(QString::fromLatin1(galleryids::sheetDone));
        ASSERT_TRUE(done);
        // One click, with no move over the sheet before it.
        ASSERT_TRUE(session_.click(*done));
        EXPECT_TRUE(probe.take(QStringLiteral("windows sheet 0"))) << "the first click on the sheet was lost\n"
                                                                   << probe.transcript();
    }
}

// A shown window moved between the normal and the floating level stays the same window, keeps the focus, and is
// kept above the others while it floats: a new window in its place would flicker and come up without the focus.
TEST_F(QtHostDesktopTest, AShownWindowChangesLevelInPlace) {
    Probe probe(session_, {QStringLiteral("gallery")});
    const auto announced = probe.take(QStringLiteral("window "));
    ASSERT_TRUE(announced) << probe.errors().toStdString();
    const uint32_t window = announced->section(QLatin1Char(' '), 1).toUInt();
    ASSERT_TRUE(probe.take(QStringLiteral("ready")));
    ASSERT_TRUE(plumloft::testing::eventually([&] { return session_.activeWindow() == window; }));
    X11Connection& x = session_.inspector();
    const auto above = [&] {
        auto states = x.cardinalProperty(window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{});
        return std::find(states.begin(), states.end(), x.atom("_NET_WM_STATE_ABOVE")) != states.end();
    };
    for (const bool floating : {true, false}) {
        const QString level = floating ? QStringLiteral("floating") : QStringLiteral("normal");
        SCOPED_TRACE(level.toStdString());
        probe.send(QStringLiteral("level ") + level);
        ASSERT_TRUE(probe.take(QStringLiteral("level ") + level)) << probe.transcript();
        EXPECT_TRUE(plumloft::testing::eventually([&] { return session_.viewable(window) && above() == floating; }))
            << "the window was replaced or its level did not reach the window manager";
        EXPECT_EQ(session_.activeWindow(), window);
    }
}

// The status item registers with a system tray when there is one, and otherwise shows as a window of its
// own; either way the primary and the secondary click reach the application.
TEST_F(QtHostDesktopTest, StatusItemUsesTheTrayOrItsOwnWindow) {
    struct Case {
        const char* name;
        bool withTray;
    };
    for (const Case c : {Case{"without a tray", false}, Case{"with a tray", true}}) {
        SCOPED_TRACE(c.name);
        if (c.withTray) {
            if (XvfbSession::missingPrograms({QStringLiteral("trayer")})) {
                GTEST_SKIP() << "not installed: trayer (Debian package trayer), so no system tray to register with";
            }
            ASSERT_TRUE(session_.startTray(QStringLiteral("top"), QStringLiteral("left")));
        }
        Probe probe(session_, {QStringLiteral("tray")});
        const auto system = probe.take(QStringLiteral("tray system "));
        ASSERT_TRUE(system) << probe.errors().toStdString();
        EXPECT_EQ(*system, c.withTray ? QStringLiteral("tray system 1") : QStringLiteral("tray system 0"));
        EXPECT_TRUE(probe.take(QStringLiteral("visible 1")));
        ASSERT_TRUE(probe.take(QStringLiteral("ready")));
        // The tray embeds the icon a moment after it is shown and may move it as it resizes itself; the item's
        // own window is placed by the window manager. Click once the answer holds still.
        const auto anchor = probe.settled<QRect>([&]() -> std::optional<QRect> {
            probe.send(QStringLiteral("anchor"));
            const QStringList p = probe.take(QStringLiteral("anchor ")).value_or(QString()).split(QLatin1Char(' '));
            const QRect r(p.value(1).toInt(), p.value(2).toInt(), p.value(3).toInt(), p.value(4).toInt());
            return r.width() > 4 && r.height() > 4 ? std::optional(r) : std::nullopt;
        });
        ASSERT_TRUE(anchor) << probe.transcript();
        ASSERT_TRUE(session_.click(anchor->center()));
        EXPECT_TRUE(probe.take(QStringLiteral("click primary"))) << probe.transcript();
        ASSERT_TRUE(session_.click(anchor->center(), 3));
        EXPECT_TRUE(probe.take(QStringLiteral("click secondary"))) << probe.transcript();
    }
}

// The floating panel never takes the focus from the application in front, yet takes clicks; it is above
// ordinary windows on every workspace and fades in and out.
TEST_F(QtHostDesktopTest, FloatingPanelLeavesTheFocusWhereItIs) {
    Probe probe(session_, {QStringLiteral("panel")});
    const auto front = probe.take(QStringLiteral("front "));
    ASSERT_TRUE(front) << probe.errors().toStdString();
    const uint32_t frontId = front->section(QLatin1Char(' '), 1).toUInt();
    ASSERT_TRUE(probe.take(QStringLiteral("ready")));
    ASSERT_TRUE(plumloft::testing::eventually([&] { return session_.activeWindow() == frontId; }));

    probe.send(QStringLiteral("show"));
    const auto panel = probe.take(QStringLiteral("panel "));
    ASSERT_TRUE(panel);
    const uint32_t panelId = panel->section(QLatin1Char(' '), 1).toUInt();
    EXPECT_TRUE(probe.take(QStringLiteral("faded in"))) << probe.transcript();
    X11Connection& x = session_.inspector();
    auto hasState = [&](const char* name) {
        auto states = x.cardinalProperty(panelId, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{});
        return std::find(states.begin(), states.end(), x.atom(name)) != states.end();
    };
    EXPECT_TRUE(plumloft::testing::eventually([&] { return hasState("_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(plumloft::testing::eventually([&] {
        auto desktop = x.cardinalProperty(panelId, x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
        return desktop && !desktop->empty() && desktop->front() == 0xFFFFFFFFu;
    })) << "on every workspace";
    EXPECT_EQ(session_.activeWindow(), frontId) << "showing the panel moved the focus";

    const auto stop = probe.settledWhere(QStringLiteral("panel.stop"));
    ASSERT_TRUE(stop);
    ASSERT_TRUE(session_.click(*stop));
    EXPECT_TRUE(probe.take(QStringLiteral("panel clicked"))) << probe.transcript();
    EXPECT_EQ(session_.activeWindow(), frontId) << "clicking the panel moved the focus";

    probe.send(QStringLiteral("hide"));
    EXPECT_TRUE(probe.take(QStringLiteral("faded out")));
    EXPECT_TRUE(plumloft::testing::eventually([&] { return session_.wmState(panelId) != 1; })) << "the panel is still shown";
}

// A menu whose button stands at the foot of the screen opens over the button, on the screen; the release of the
// click that opened it chooses nothing, and the next click on an item runs that item.
TEST_F(QtHostDesktopTest, MenuWithoutRoomUnderItsButtonOpensOverItAndTakesTheNextClick) {
    Probe probe(session_, {QStringLiteral("menu")});
    ASSERT_TRUE(framedAndFocused(probe));
    const auto button = probe.settledWhere(QStringLiteral("menu.button"));
    ASSERT_TRUE(button);
    probe.send(QStringLiteral("where menu.button"));
    const auto where = probe.take(QStringLiteral("at menu.button "));
    ASSERT_TRUE(where);
    const int buttonTop = where->section(QLatin1Char(' '), 4, 4).toInt();

    ASSERT_TRUE(session_.click(*button));
    const auto shown = probe.take(QStringLiteral("menu "));
    ASSERT_TRUE(shown) << probe.transcript();
    const QStringList p = shown->split(QLatin1Char(' '));
    const QRect menu(p.value(1).toInt(), p.value(2).toInt(), p.value(3).toInt(), p.value(4).toInt());
    EXPECT_LE(menu.y() + menu.height(), buttonTop) << "the menu covers its button: " << shown->toStdString();
    EXPECT_GE(menu.y(), 0);
    EXPECT_FALSE(probe.take(QStringLiteral("chose "), 800)) << "the click that opened the menu chose an item";

    ASSERT_TRUE(session_.click(QPoint(menu.center().x(), menu.y() + menu.height() / 6)));
    EXPECT_TRUE(probe.take(QStringLiteral("chose First"))) << probe.transcript();
}

}  // namespace
}  // namespace plumloft::viewkit::qt
