#include "platform/foundation/published.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plumloft {
namespace {

using ::testing::ElementsAre;

class Counter : public ObservableObject {
public:
    Published<int> value{this, 0};
};

TEST(PublishedTest, AnnouncesOnTheOwnerFirstThenHandsTheNewValueBeforeStoringIt) {
    Counter counter;
    std::vector<std::string> events;
    auto owner =
        counter.objectWillChange().connect([&] { events.push_back("owner sees " + std::to_string(counter.value.get())); });
    auto sink = counter.value.sink([&](const int& next) {
        events.push_back("sink gets " + std::to_string(next) + " while " + std::to_string(counter.value.get()));
    });
    counter.value.set(5);
    EXPECT_THAT(events, ElementsAre("owner sees 0", "sink gets 5 while 0"));
    EXPECT_EQ(counter.value.get(), 5);
}

TEST(PublishedTest, SetIfChangedSkipsEqualValues) {
    Counter counter;
    int announcements = 0;
    auto owner = counter.objectWillChange().connect([&] { ++announcements; });
    EXPECT_FALSE(counter.value.setIfChanged(0));
    EXPECT_TRUE(counter.value.setIfChanged(1));
    counter.value.modify([](int& v) { v += 2; });
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(*counter.value, 3);
}

TEST(SignalTest, SubscriptionDisconnectsAndASlotRemovedDuringSendIsSkipped) {
    Signal<int> signal;
    std::vector<int> first;
    std::vector<int> second;
    Subscription secondSub;
    Subscription firstSub = signal.connect([&](const int& v) {
        first.push_back(v);
        secondSub.reset();
    });
    secondSub = signal.connect([&](const int& v) { second.push_back(v); });
    signal.send(1);
    signal.send(2);
    firstSub.reset();
    signal.send(3);
    EXPECT_THAT(first, ElementsAre(1, 2));
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(signal.hasConnections());
}

TEST(SignalTest, SubscriptionMayOutliveItsSignal) {
    Subscription sub;
    {
        Signal<> signal;
        sub = signal.connect([] {});
    }
    sub.reset();
}

}  // namespace
}  // namespace plumloft
