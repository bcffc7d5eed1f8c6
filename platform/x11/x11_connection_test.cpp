#include "platform/x11/x11_connection.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "platform/x11/testing/xvfb_session.h"

namespace plumloft {
namespace {

using testing::XvfbSession;

// A handler that asks the display something (waiting for the reply pulls newer events off the socket) and hands
// over what is queued, as the backends do, must still see each event after the one before it was handled: a
// newer event handled inside the older one's handling would have its result overwritten by the older one.
TEST(X11ConnectionTest, EventsQueuedInsideTheHandlerAreHandedOverAfterItInOrder) {
    if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox"})) {
        GTEST_SKIP() << missing->toStdString();
    }
    XvfbSession session;
    QString error;
    ASSERT_TRUE(session.start(&error)) << error.toStdString();
    auto connection = X11Connection::open(session.displayName());
    ASSERT_TRUE(connection);
    const xcb_atom_t first = connection->atom("PLUMLOFT_TEST_FIRST");
    const xcb_atom_t second = connection->atom("PLUMLOFT_TEST_SECOND");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->raw(), connection->root(), XCB_CW_EVENT_MASK, &mask);
    connection->sync();

    struct Handled {
        xcb_atom_t atom;
        int depth;
    };
    std::vector<Handled> handled;
    int depth = 0;
    connection->setEventHandler([&](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            return;
        }
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom != first && notify->atom != second) {
            return;
        }
        ++depth;
        handled.push_back({notify->atom, depth});
        connection->cardinalProperty(connection->root(), notify->atom, XCB_ATOM_CARDINAL);
        connection->dispatchQueuedEvents();
        --depth;
    });

    // Both changes are made by another client and reach the display before this connection reads either.
    X11Connection& other = session.inspector();
    const uint32_t value = 1;
    for (const xcb_atom_t atom : {first, second}) {
        xcb_change_property(other.raw(), XCB_PROP_MODE_REPLACE, other.root(), atom, XCB_ATOM_CARDINAL, 32, 1, &value);
    }
    other.sync();

    ASSERT_TRUE(testing::eventually([&] { return handled.size() >= 2; }));
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].atom, first);
    EXPECT_EQ(handled[1].atom, second);
    EXPECT_EQ(handled[0].depth, 1);
    EXPECT_EQ(handled[1].depth, 1) << "the second event was handled inside the handling of the first";
}

}  // namespace
}  // namespace plumloft
