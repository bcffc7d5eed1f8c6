#include "platform/foundation/notification_center.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

using ::testing::ElementsAre;

TEST(NotificationCenterTest, DeliversByNameWithUserInfoSynchronously) {
    NotificationCenter center;
    std::vector<QString> seen;
    auto token = center.addObserver(QStringLiteral("appOpened"), [&](const Notification& n) {
        seen.push_back(n.userInfo.value(QStringLiteral("bundleId")).toString());
    });
    auto other =
        center.addObserver(QStringLiteral("other"), [&](const Notification&) { seen.push_back(QStringLiteral("wrong")); });
    center.post(QStringLiteral("appOpened"), {{QStringLiteral("bundleId"), QStringLiteral("com.example.app")}});
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("com.example.app")));
}

TEST(NotificationCenterTest, TokenRemovesItsObserver) {
    NotificationCenter center;
    int count = 0;
    {
        auto token = center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++count; });
        center.post(QStringLiteral("n"));
    }
    center.post(QStringLiteral("n"));
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenterTest, ObserverRemovedByAnEarlierObserverIsNotCalled) {
    NotificationCenter center;
    int secondCalls = 0;
    ObserverToken second;
    auto first = center.addObserver(QStringLiteral("n"), [&](const Notification&) { second.reset(); });
    second = center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++secondCalls; });
    center.post(QStringLiteral("n"));
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenterTest, DeliversOnTheObserversRunLoopWhenPostedFromAnotherThread) {
    ManualRunLoop loop;
    NotificationCenter center;
    std::vector<bool> onLoopThread;
    auto token = center.addObserver(
        QStringLiteral("n"), [&](const Notification&) { onLoopThread.push_back(loop.isLoopThread()); }, &loop);
    std::thread([&] { center.post(QStringLiteral("n")); }).join();
    EXPECT_TRUE(onLoopThread.empty());
    loop.runUntilIdle();
    EXPECT_THAT(onLoopThread, ElementsAre(true));
}

TEST(NotificationCenterTest, TokenMayOutliveItsCenter) {
    ObserverToken token;
    {
        NotificationCenter center;
        token = center.addObserver(QStringLiteral("n"), [](const Notification&) {});
    }
    token.reset();  // must not touch the destroyed center
}

}  // namespace
}  // namespace plumloft
