#include "platform/input-state/input_state_wayland.h"

#include <gtest/gtest.h>
#include <wayland-server.h>

#include <atomic>

#include "ext-idle-notify-v1-server-protocol.h"
#include "kde-idle-server-protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/wayland/testing/test_compositor.h"
#include "platform/wayland/wayland_connection.h"

namespace plumloft {
namespace {

using testing::TestCompositor;
using testing::waitFor;

// The compositor's side of either idle protocol: the test says when the user went idle and came back. The
// notification objects live on the server thread.
class FakeIdle {
public:
    enum class Protocol { idleNotify, kdeIdle };

    FakeIdle(TestCompositor& compositor, Protocol protocol) : compositor_(compositor), protocol_(protocol) {
        compositor_.run([this](wl_display* display) {
            wl_global_create(display, &wl_seat_interface, 1, nullptr,
                             [](wl_client* client, void*, uint32_t version, uint32_t id) {
                                 static_cast<void>(wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id));
                             });
            if (protocol_ == Protocol::idleNotify) {
                global_ = wl_global_create(display, &ext_idle_notifier_v1_interface, 1, this, &FakeIdle::bindNotifier);
            } else {
                global_ = wl_global_create(display, &org_kde_kwin_idle_interface, 1, this, &FakeIdle::bindKde);
            }
        });
    }

    bool hasNotification() const { return notification_.load() != nullptr; }
    uint32_t requestedTimeout() const { return timeout_.load(); }
    void goIdle() {
        compositor_.run([this](wl_display*) {
            if (protocol_ == Protocol::idleNotify) {
                ext_idle_notification_v1_send_idled(notification_);
            } else {
                org_kde_kwin_idle_timeout_send_idle(notification_);
            }
        });
    }
    void resume() {
        compositor_.run([this](wl_display*) {
            if (protocol_ == Protocol::idleNotify) {
                ext_idle_notification_v1_send_resumed(notification_);
            } else {
                org_kde_kwin_idle_timeout_send_resumed(notification_);
            }
        });
    }
    void withdraw() {
        compositor_.run([this](wl_display*) { wl_global_destroy(global_); });
    }

private:
    static void bindNotifier(wl_client* client, void* data, uint32_t version, uint32_t id) {
        static const struct ext_idle_notifier_v1_interface implementation = {
            [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
            [](wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout, wl_resource*) {
                auto* self = static_cast<FakeIdle*>(wl_resource_get_user_data(notifier));
                static const struct ext_idle_notification_v1_interface notification = {
                    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};
                wl_resource* resource = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
                wl_resource_set_implementation(resource, &notification, self, nullptr);
                self->timeout_ = timeout;
                self->notification_ = resource;
            },
        };
        wl_resource* resource = wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &implementation, data, nullptr);
    }
    static void bindKde(wl_client* client, void* data, uint32_t version, uint32_t id) {
        static const struct org_kde_kwin_idle_interface implementation = {
            [](wl_client* client, wl_resource* idle, uint32_t id, wl_resource*, uint32_t timeout) {
                auto* self = static_cast<FakeIdle*>(wl_resource_get_user_data(idle));
                static const struct org_kde_kwin_idle_timeout_interface notification = {
                    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }, [](wl_client*, wl_resource*) {}};
                wl_resource* resource = wl_resource_create(client, &org_kde_kwin_idle_timeout_interface, 1, id);
                wl_resource_set_implementation(resource, &notification, self, nullptr);
                self->timeout_ = timeout;
                self->notification_ = resource;
            },
        };
        wl_resource* resource = wl_resource_create(client, &org_kde_kwin_idle_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &implementation, data, nullptr);
    }

    TestCompositor& compositor_;
    const Protocol protocol_;
    wl_global* global_ = nullptr;
    std::atomic<wl_resource*> notification_{nullptr};
    std::atomic<uint32_t> timeout_{0};
};

struct ClockFixture {
    ClockFixture() { Clock::setCurrentForTesting(&clock); }
    ~ClockFixture() { Clock::setCurrentForTesting(nullptr); }
    TestClock clock;
};

TEST(WaylandInputStateTest, IdleTimeFollowsTheCompositorsNotifications) {
    struct Case {
        FakeIdle::Protocol protocol;
        WaylandIdleMonitor::Source source;
    };
    for (const Case& c : {Case{FakeIdle::Protocol::idleNotify, WaylandIdleMonitor::Source::idleNotify},
                          Case{FakeIdle::Protocol::kdeIdle, WaylandIdleMonitor::Source::kdeIdle}}) {
        SCOPED_TRACE(static_cast<int>(c.protocol));
        ClockFixture time;
        TestCompositor compositor;
        FakeIdle idle(compositor, c.protocol);
        auto connection = WaylandConnection::open(compositor.socketName());
        ASSERT_TRUE(connection);
        WaylandInputState state(*connection, nullptr);
        ASSERT_TRUE(waitFor([&] { return idle.hasNotification(); }));
        EXPECT_EQ(idle.requestedTimeout(), WaylandIdleMonitor::kThresholdMilliseconds);

        EXPECT_EQ(state.secondsSinceLastInput(), 0.0);
        idle.goIdle();
        ASSERT_TRUE(waitFor([&] { return state.secondsSinceLastInput() != 0.0; }));
        time.clock.advance(90);
        EXPECT_DOUBLE_EQ(*state.secondsSinceLastInput(), 91.0) << "the second before the notification counts";
        idle.resume();
        ASSERT_TRUE(waitFor([&] { return state.secondsSinceLastInput() == 0.0; }));

        // What Wayland cannot tell is unknown, not zero.
        EXPECT_EQ(state.inputCounts(), std::nullopt);
        EXPECT_EQ(state.isDisplayAsleep(), std::nullopt);

        // Withdrawn in the middle of an idle stretch: unknown from then on, and no crash.
        idle.goIdle();
        ASSERT_TRUE(waitFor([&] { return state.secondsSinceLastInput() != 0.0; }));
        idle.withdraw();
        ASSERT_TRUE(waitFor([&] { return !state.secondsSinceLastInput(); }));
    }
}

TEST(WaylandInputStateTest, IdleTimeIsUnknownWithoutTheProtocolOrOnceTheCompositorQuits) {
    {
        TestCompositor compositor;
        auto connection = WaylandConnection::open(compositor.socketName());
        ASSERT_TRUE(connection);
        WaylandInputState state(*connection, nullptr);
        EXPECT_EQ(state.secondsSinceLastInput(), std::nullopt);
    }
    TestCompositor compositor;
    FakeIdle idle(compositor, FakeIdle::Protocol::kdeIdle);
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);
    WaylandInputState state(*connection, nullptr);
    ASSERT_TRUE(waitFor([&] { return idle.hasNotification(); }));
    ASSERT_EQ(state.secondsSinceLastInput(), 0.0);
    compositor.stop();
    ASSERT_TRUE(waitFor([&] { return !connection->isConnected(); }));
    EXPECT_EQ(state.secondsSinceLastInput(), std::nullopt);
}

}  // namespace
}  // namespace plumloft
