#include "platform/workspace/window_level_x11.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/testing/xvfb_session.h"
#include "platform/x11/x11_connection.h"

namespace plumloft {
namespace {

using testing::XvfbSession;

// Counts each change of the active window from now on in `changes`.
void countActiveWindowChanges(X11Connection& x, int& changes) {
    x.setEventHandler([&x, &changes](const xcb_generic_event_t* event) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == x.root() &&
            notify->atom == x.atom("_NET_ACTIVE_WINDOW")) {
            ++changes;
        }
    });
    const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x.raw(), x.root(), XCB_CW_EVENT_MASK, &propertyChanges);
    x.sync();
}

TEST(WindowLevelTest, ChoosesTheScreenUnderThePointer) {
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case {
        const char* name;
        std::vector<QRect> screens;
        std::optional<QPoint> pointer;
        std::optional<size_t> primary;
        std::optional<size_t> chosen;
    };
    const Case cases[] = {
        {"pointer on the second display", screens, QPoint(2000, 500), 0, 1},
        {"pointer on the first display", screens, QPoint(10, 10), 1, 0},
        {"pointer in a gap between displays falls back to the main one", screens, QPoint(2000, 1050), 1, 1},
        {"pointer unknown", screens, std::nullopt, 1, 1},
        {"no main display", screens, QPoint(-5, -5), std::nullopt, 0},
        {"stale main index", screens, QPoint(-5, -5), 7, 0},
        {"no display at all", {}, QPoint(0, 0), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenIndexForPointer(c.screens, c.pointer, c.primary), c.chosen) << c.name;
    }
}

// A real Qt window raised by the helper, over a full-screen X client, under Openbox.
TEST(WindowLevelX11Test, StaysAboveAFullScreenClient) {
    if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xlogo", "xdotool"})) {
        GTEST_SKIP() << missing->toStdString();
    }
    const QString probe = testing::binaryDir() + QStringLiteral("/tests/block_window_probe");
    ASSERT_TRUE(QFileInfo::exists(probe)) << probe.toStdString();
    testing::TemporaryHome home;
    XvfbSession session;
    QString error;
    ASSERT_TRUE(session.start(&error)) << error.toStdString();
    X11Connection& x = session.inspector();
    auto hasState = [&](uint32_t window, const char* name) {
        auto states = x.cardinalProperty(window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{});
        return std::find(states.begin(), states.end(), x.atom(name)) != states.end();
    };
    auto isAbove = [&](uint32_t upper, uint32_t lower) {
        const auto order = session.stackingOrder();
        const auto up = std::find(order.begin(), order.end(), upper);
        const auto low = std::find(order.begin(), order.end(), lower);
        return up != order.end() && low != order.end() && up > low;
    };

    session.startClient(QStringLiteral("xlogo"));
    ASSERT_TRUE(testing::eventually([&] { return session.clientWindow(QStringLiteral("xlogo")) != 0; }));
    const uint32_t logo = session.clientWindow(QStringLiteral("xlogo"));
    x.sendRootMessage(logo, x.atom("_NET_WM_STATE"), {1, x.atom("_NET_WM_STATE_FULLSCREEN"), 0, 2, 0});
    ASSERT_TRUE(session.activate(logo));
    ASSERT_TRUE(testing::eventually([&] { return hasState(logo, "_NET_WM_STATE_FULLSCREEN"); }));

    // The probe prints its window id on a line of its own, among the lines of the log.
    QProcess* window = session.startClient(probe);
    uint32_t block = 0;
    testing::eventually([&] {
        while (block == 0 && window->canReadLine()) {
            block = window->readLine().trimmed().toUInt();
        }
        return block != 0 || window->state() == QProcess::NotRunning;
    });
    ASSERT_NE(block, 0u) << window->readAllStandardError().toStdString();

    EXPECT_TRUE(testing::eventually([&] { return isAbove(block, logo) && session.activeWindow() == block; }))
        << "the block window did not come over the full-screen client";
    EXPECT_TRUE(testing::eventually([&] { return hasState(block, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(testing::eventually([&] { return hasState(block, "_NET_WM_STATE_FULLSCREEN"); }));
    EXPECT_TRUE(testing::eventually([&] {
        auto desktop = x.cardinalProperty(block, x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
        return desktop && !desktop->empty() && desktop->front() == 0xFFFFFFFFu;
    })) << "not on every workspace";

    // The user brings the full-screen client back: the block window covers it again. The client's turn in
    // front may be too short to see, but it changes the active window twice: to the client and back.
    int activeWindowChanges = 0;
    countActiveWindowChanges(x, activeWindowChanges);
    activeWindowChanges = 0;
    session.requestActivation(logo);
    EXPECT_TRUE(testing::eventually([&] {
        return activeWindowChanges >= 2 && isAbove(block, logo) && session.activeWindow() == block;
    })) << "the full-screen client stayed on top ("
        << activeWindowChanges << " changes of the active window)";
}

// A paused application activated over and over (a script, or a program that fights for the top) cannot get in
// front for good: past the burst the block window still comes back over it, only less often.
TEST(WindowLevelX11Test, ABurstOfActivationsDoesNotWinTheScreen) {
    if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xclock"})) {
        GTEST_SKIP() << missing->toStdString();
    }
    const QString probe = testing::binaryDir() + QStringLiteral("/tests/block_window_probe");
    testing::TemporaryHome home;
    XvfbSession session;
    QString error;
    ASSERT_TRUE(session.start(&error)) << error.toStdString();
    session.startClient(QStringLiteral("xclock"));
    ASSERT_TRUE(testing::waitFor([&] { return session.clientWindow(QStringLiteral("xclock")) != 0; }));
    const uint32_t clock = session.clientWindow(QStringLiteral("xclock"));

    QProcess* window = session.startClient(probe);
    uint32_t block = 0;
    testing::waitFor([&] {
        while (block == 0 && window->canReadLine()) {
            block = window->readLine().trimmed().toUInt();
        }
        return block != 0 || window->state() == QProcess::NotRunning;
    });
    ASSERT_NE(block, 0u) << window->readAllStandardError().toStdString();
    ASSERT_TRUE(testing::waitFor([&] { return session.activeWindow() == block; }));

    // Another program activates xclock each time the block window has come back: the first activations are
    // answered at once, those past the burst late but still. Each waits for the window manager's answer rather
    // than for a process to start, so a busy machine slows the burst down without breaking it.
    X11Connection& x = session.inspector();
    int activeWindowChanges = 0;
    countActiveWindowChanges(x, activeWindowChanges);
    const int activations = 2 * WindowLevelX11::kMaxRaisesPerBurst;
    QElapsedTimer burst;
    burst.start();
    qint64 burstFilledAfter = 0;
    for (int i = 0; i < activations; ++i) {
        if (i == WindowLevelX11::kMaxRaisesPerBurst + 1) {
            burstFilledAfter = burst.elapsed();
        }
        ASSERT_TRUE(testing::eventually([&] { return session.activeWindow() == block; }))
            << "the block window did not come back after activation " << i << "; active: " << session.activeWindow() << ", block "
            << block << ", xclock " << clock << "; it logged:\n"
            << window->readAllStandardOutput().toStdString() << window->readAllStandardError().toStdString();
        const int before = activeWindowChanges;
        session.requestActivation(clock);
        ASSERT_TRUE(testing::eventually([&] {
            x.sync();
            return activeWindowChanges > before;
        })) << "activation "
            << i << " unanswered";
    }
    // The limit counts raises within a span of real time, which a very busy machine may not fill.
    if (burstFilledAfter < 1000 * WindowLevelX11::kBurst) {
        QByteArray output;
        EXPECT_TRUE(testing::eventually([&] {
            output += window->readAllStandardOutput();
            return output.contains("less often");
        })) << "the burst never slowed the raising down:\n"
            << output.toStdString();
    }
    EXPECT_TRUE(testing::eventually([&] { return session.activeWindow() == block; })) << "the burst left xclock in front";
    // And it stays so: the last word is the block window's.
    testing::runEventsFor(static_cast<int>(2 * 1000 * WindowLevelX11::kThrottledRaiseDelay));
    EXPECT_EQ(session.activeWindow(), block);
}

}  // namespace
}  // namespace plumloft
