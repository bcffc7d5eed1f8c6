#include "platform/wayland/wayland_connection.h"

#include <gtest/gtest.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QTemporaryDir>

#include "platform/foundation/testing/wait_for.h"
#include "platform/wayland/testing/test_compositor.h"

namespace plumloft {
namespace {

using testing::TestCompositor;
using testing::waitFor;

// A global whose requests the tests never send: binding it only needs a resource.
wl_global* offer(wl_display* display, const wl_interface* interface, int version) {
    return wl_global_create(
        display, interface, version, const_cast<wl_interface*>(interface),
        [](wl_client* client, void* data, uint32_t version, uint32_t id) {
            static_cast<void>(wl_resource_create(client, static_cast<const wl_interface*>(data), static_cast<int>(version), id));
        });
}

TEST(WaylandConnectionTest, ListsTheGlobalsAndBindsAtTheLowerOfTheTwoVersions) {
    TestCompositor compositor;
    ASSERT_TRUE(compositor.isRunning());
    compositor.run([](wl_display* display) {
        offer(display, &wl_seat_interface, 7);
        offer(display, &wl_output_interface, 3);
    });
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);

    std::vector<std::pair<QString, uint32_t>> listed;
    for (const WaylandGlobal& global : connection->globals()) {
        listed.emplace_back(global.interface, global.version);
    }
    const std::vector<std::pair<QString, uint32_t>> expected = {{QStringLiteral("wl_seat"), 7}, {QStringLiteral("wl_output"), 3}};
    EXPECT_EQ(listed, expected);

    struct Case {
        uint32_t maxVersion;
        uint32_t bound;
    };
    // Asking for less than offered gets what was asked; asking for more than the compositor offers gets what it
    // offers; and never more than this build's protocol code knows (wl_seat_interface.version).
    for (const Case& c : {Case{5, 5}, Case{9, 7}}) {
        uint32_t version = 0;
        auto* seat = connection->bind<wl_seat>(&wl_seat_interface, c.maxVersion, &version);
        ASSERT_TRUE(seat);
        EXPECT_EQ(version, std::min<uint32_t>(c.bound, static_cast<uint32_t>(wl_seat_interface.version)));
        EXPECT_EQ(wl_proxy_get_version(reinterpret_cast<wl_proxy*>(seat)), version);
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(seat));
    }
    EXPECT_EQ(connection->bind<wl_shm>(&wl_shm_interface, 1), nullptr) << "not offered";
}

TEST(WaylandConnectionTest, AnnouncesGlobalsAddedAndRemovedLater) {
    TestCompositor compositor;
    ASSERT_TRUE(compositor.isRunning());
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);
    ASSERT_FALSE(connection->hasGlobal("wl_output"));

    std::vector<WaylandGlobal> added;
    std::vector<WaylandGlobal> removed;
    bool listedWhileRemoved = false;
    Subscription onAdded = connection->globalAdded.connect([&](const WaylandGlobal& global) { added.push_back(global); });
    Subscription onRemoved = connection->globalRemoved.connect([&](const WaylandGlobal& global) {
        removed.push_back(global);
        listedWhileRemoved = connection->hasGlobal("wl_output");
    });

    wl_global* output = nullptr;
    compositor.run([&](wl_display* display) { output = offer(display, &wl_output_interface, 4); });
    ASSERT_TRUE(waitFor([&] { return !added.empty(); }));
    EXPECT_EQ(added.front().interface, QStringLiteral("wl_output"));
    EXPECT_EQ(added.front().version, 4u);
    EXPECT_TRUE(connection->hasGlobal("wl_output"));

    compositor.run([&](wl_display*) { wl_global_destroy(output); });
    ASSERT_TRUE(waitFor([&] { return !removed.empty(); }));
    EXPECT_EQ(removed.front(), added.front());
    EXPECT_TRUE(listedWhileRemoved) << "a backend bound to the global must still find it while it is told";
    EXPECT_FALSE(connection->hasGlobal("wl_output"));
}

TEST(WaylandConnectionTest, ACompositorThatQuitsIsToldOnceAndItsSocketIsNoLongerWatched) {
    TestCompositor compositor;
    ASSERT_TRUE(compositor.isRunning());
    compositor.run([](wl_display* display) { offer(display, &wl_seat_interface, 7); });
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);
    int disconnects = 0;
    Subscription onDisconnected = connection->disconnected.connect([&] { ++disconnects; });

    compositor.stop();
    ASSERT_TRUE(waitFor([&] { return disconnects > 0; }));
    EXPECT_FALSE(connection->isConnected());

    // A closed socket reads as ready for ever: a connection still watching it would wake on every turn.
    const int wakeups = connection->readWakeupsForTesting();
    for (int turn = 0; turn < 50; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(connection->readWakeupsForTesting(), wakeups);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(connection->bind<wl_seat>(&wl_seat_interface, 7), nullptr);
    EXPECT_FALSE(connection->roundtrip(100));
}

TEST(WaylandConnectionTest, NoCompositorMeansNoConnection) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(WaylandConnection::open(QByteArray("plumloft-test-nothing-here")), nullptr);

    // Outside a Wayland session no socket is guessed.
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(WaylandConnection::open(), nullptr);

    // A socket that accepts but never answers gives up after the time allowed, instead of holding the start up.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(runtime.filePath(QStringLiteral("silent"))));
    QDeadlineTimer allowed(3000);
    EXPECT_EQ(WaylandConnection::open(QByteArray("silent"), 200), nullptr);
    EXPECT_FALSE(allowed.hasExpired());
}

TEST(WaylandConnectionTest, AQueueOfItsOwnIsDispatchedWhenEventsWereRead) {
    TestCompositor compositor;
    ASSERT_TRUE(compositor.isRunning());
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);

    wl_event_queue* queue = wl_display_create_queue(connection->display());
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection->display()));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    Subscription onRead =
        connection->eventsRead.connect([&] { wl_display_dispatch_queue_pending(connection->display(), queue); });

    bool done = false;
    static const wl_callback_listener listener = {[](void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }};
    wl_callback_add_listener(wl_display_sync(wrapper), &listener, &done);
    wl_proxy_wrapper_destroy(wrapper);
    connection->flush();
    EXPECT_TRUE(waitFor([&] { return done; }));
    wl_event_queue_destroy(queue);
}

}  // namespace
}  // namespace plumloft
