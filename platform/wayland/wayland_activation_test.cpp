#include "platform/wayland/wayland_activation.h"

#include <gtest/gtest.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <QCoreApplication>
#include <optional>

#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/wayland/testing/test_compositor.h"
#include "platform/wayland/wayland_connection.h"
#include "xdg-activation-v1-server-protocol.h"

namespace plumloft {
namespace {

using testing::TestCompositor;
using testing::waitFor;

// What the compositor's side of activation saw and holds; touched on the server thread only.
struct ActivationState {
    struct Seen {
        std::optional<uint32_t> serial;
        bool seat = false;
        std::string appId;
    };
    bool holding = false;
    int issued = 0;
    Seen seen;
    std::vector<wl_resource*> held;
};

ActivationState& stateOf(wl_resource* resource) {
    return *static_cast<ActivationState*>(wl_resource_get_user_data(resource));
}

const struct xdg_activation_token_v1_interface kToken = {
    [](wl_client*, wl_resource* token, uint32_t serial, wl_resource* seat) {
        stateOf(token).seen.serial = serial;
        stateOf(token).seen.seat = seat != nullptr;
    },
    [](wl_client*, wl_resource* token, const char* appId) { stateOf(token).seen.appId = appId; },
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource* token) {
        ActivationState& state = stateOf(token);
        if (state.holding) {
            state.held.push_back(token);
            return;
        }
        const std::string answer = "token-" + std::to_string(++state.issued);
        xdg_activation_token_v1_send_done(token, answer.c_str());
    },
    [](wl_client*, wl_resource* token) { wl_resource_destroy(token); },
};

const struct xdg_activation_v1_interface kActivation = {
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    [](wl_client* client, wl_resource* resource, uint32_t id) {
        wl_resource* token = wl_resource_create(client, &xdg_activation_token_v1_interface, 1, id);
        ActivationState& state = stateOf(resource);
        state.seen = ActivationState::Seen();
        wl_resource_set_implementation(token, &kToken, &state, [](wl_resource* gone) { std::erase(stateOf(gone).held, gone); });
    },
    [](wl_client*, wl_resource*, const char*, wl_resource*) {},
};

// The compositor's side of activation: each committed request gets "token-<n>" at once, or is held unanswered
// while holding. What the requests named is kept for the test.
class FakeActivation {
public:
    using Seen = ActivationState::Seen;

    explicit FakeActivation(TestCompositor& compositor) : compositor_(compositor) {
        compositor_.run([this](wl_display* display) {
            global_ = wl_global_create(display, &xdg_activation_v1_interface, 1, &state_,
                                       [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                                           wl_resource* resource = wl_resource_create(client, &xdg_activation_v1_interface,
                                                                                      static_cast<int>(version), id);
                                           wl_resource_set_implementation(resource, &kActivation, data, nullptr);
                                       });
            wl_global_create(display, &wl_seat_interface, 1, nullptr,
                             [](wl_client* client, void*, uint32_t version, uint32_t id) {
                                 static_cast<void>(wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id));
                             });
        });
    }

    void setHolding(bool holding) {
        compositor_.run([&](wl_display*) { state_.holding = holding; });
    }
    // Answers every request held so far.
    void answerHeld() {
        compositor_.run([&](wl_display*) {
            for (wl_resource* token : std::exchange(state_.held, {})) {
                xdg_activation_token_v1_send_done(token, "late-token");
            }
        });
    }
    void withdraw() {
        compositor_.run([&](wl_display*) { wl_global_destroy(global_); });
    }
    size_t heldCount() {
        size_t count = 0;
        compositor_.run([&](wl_display*) { count = state_.held.size(); });
        return count;
    }
    Seen lastSeen() {
        Seen seen;
        compositor_.run([&](wl_display*) { seen = state_.seen; });
        return seen;
    }

private:
    TestCompositor& compositor_;
    wl_global* global_ = nullptr;
    ActivationState state_;
};

// Answers come on the main loop: the Qt loop that the waits below turn.
class WaylandActivationTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::setMain(&loop_); }
    void TearDown() override { RunLoop::setMain(nullptr); }

private:
    QtRunLoop loop_;
};

struct Answer {
    bool came = false;
    QString token;
};

std::function<void(QString)> into(Answer& answer) {
    return [&answer](const QString& token) {
        answer.came = true;
        answer.token = token;
    };
}

TEST_F(WaylandActivationTest, ATokenNamesTheUsersPressAndTheApplication) {
    TestCompositor compositor;
    FakeActivation fake(compositor);
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);
    auto* seat = connection->bind<wl_seat>(&wl_seat_interface, 1);
    ASSERT_TRUE(seat);
    WaylandActivation activation(*connection);
    ASSERT_TRUE(WaylandActivation::isOfferedBy(*connection));

    Answer first, second;
    activation.requestToken(WaylandInputSerial{seat, nullptr, 42}, QStringLiteral("plumloft"), into(first));
    ASSERT_TRUE(waitFor([&] { return first.came; }));
    EXPECT_EQ(first.token, QStringLiteral("token-1"));
    const FakeActivation::Seen seen = fake.lastSeen();
    EXPECT_EQ(seen.serial, 42u);
    EXPECT_TRUE(seen.seat);
    EXPECT_EQ(seen.appId, "plumloft");
    // Without a press (none on record) the request names none: the compositor decides.
    activation.requestToken(WaylandInputSerial{}, QString(), into(second));
    ASSERT_TRUE(waitFor([&] { return second.came; }));
    EXPECT_EQ(second.token, QStringLiteral("token-2"));
    EXPECT_FALSE(fake.lastSeen().serial);
    EXPECT_EQ(activation.pendingCount(), 0u);
    wl_seat_destroy(seat);
}

TEST_F(WaylandActivationTest, WithoutAnAnswerToComeTheTokenIsEmptyAndAlwaysLater) {
    const struct {
        const char* what;
        bool offered;
        std::function<void(TestCompositor&, FakeActivation&)> thenMeanwhile;
    } cases[] = {
        {"no activation offered", false, {}},
        {"the compositor quits before it answers", true, [](TestCompositor& c, FakeActivation&) { c.stop(); }},
        {"the compositor withdraws activation before it answers", true,
         [](TestCompositor&, FakeActivation& fake) { fake.withdraw(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestCompositor compositor;
        std::optional<FakeActivation> fake;
        if (c.offered) {
            fake.emplace(compositor);
            fake->setHolding(true);
        }
        auto connection = WaylandConnection::open(compositor.socketName());
        ASSERT_TRUE(connection);
        WaylandActivation activation(*connection);
        EXPECT_EQ(WaylandActivation::isOfferedBy(*connection), c.offered);

        Answer answer;
        activation.requestToken(WaylandInputSerial{}, QStringLiteral("plumloft"), into(answer));
        // Never inside the call: a caller may be in the middle of closing what asked.
        EXPECT_FALSE(answer.came);
        if (c.thenMeanwhile) {
            ASSERT_TRUE(waitFor([&] { return fake->heldCount() == 1; }));
            c.thenMeanwhile(compositor, *fake);
        }
        ASSERT_TRUE(waitFor([&] { return answer.came; }));
        EXPECT_TRUE(answer.token.isEmpty());
        EXPECT_EQ(activation.pendingCount(), 0u);
    }
}

TEST_F(WaylandActivationTest, AnAnswerAfterTheRequesterIsGoneReachesNothing) {
    TestCompositor compositor;
    FakeActivation fake(compositor);
    fake.setHolding(true);
    auto connection = WaylandConnection::open(compositor.socketName());
    ASSERT_TRUE(connection);
    Answer answer;
    {
        WaylandActivation activation(*connection);
        activation.requestToken(WaylandInputSerial{}, QStringLiteral("plumloft"), into(answer));
        ASSERT_TRUE(waitFor([&] { return fake.heldCount() == 1; }));
    }
    // The request went with its requester; an answer the compositor still sends finds no one.
    fake.answerHeld();
    ASSERT_TRUE(connection->roundtrip());
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer.came);
    EXPECT_TRUE(connection->isConnected());
}

}  // namespace
}  // namespace plumloft
