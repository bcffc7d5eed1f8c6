#pragma once

#include <gtest/gtest.h>

#include "platform/dbus/testing/private_session_bus.h"

namespace plumloft::testing {

// A test with a private session bus of its own, skipped where dbus-daemon is not installed.
class PrivateSessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = PrivateSessionBus::missingDaemon()) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(bus_.start(&error)) << error.toStdString();
    }

    PrivateSessionBus bus_;
};

}  // namespace plumloft::testing
