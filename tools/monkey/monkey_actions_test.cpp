#include "tools/monkey/monkey_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace plumloft::monkey {
namespace {

std::vector<Action> take(uint64_t seed, Target target, int count) {
    ActionSource source(seed, target);
    std::vector<Action> actions;
    for (int i = 0; i < count; ++i) {
        actions.push_back(source.next());
    }
    return actions;
}

bool same(const Action& a, const Action& b) {
    return a.step == b.step && a.kind == b.kind && a.window == b.window && a.x == b.x && a.y == b.y && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.choice == b.choice && a.restMs == b.restMs;
}

TEST(ActionSourceTest, ASeedGivesTheSameActionsEveryTimeAndAnotherSeedOthers) {
    const auto first = take(7, Target::application, 500);
    const auto again = take(7, Target::application, 500);
    const auto other = take(8, Target::application, 500);
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(same(first[i], again[i])) << "step " << i + 1;
        differing += same(first[i], other[i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 500);
}

// The actions of a seed are part of every recorded failure and of the replay tests: they may not change with the
// library, the compiler or an unrelated edit of the weights' order.
TEST(ActionSourceTest, TheFirstActionsOfASeedArePinned) {
    const auto actions = take(1, Target::application, 4);
    std::vector<std::pair<ActionKind, uint64_t>> seen;
    for (const Action& action : actions) {
        seen.emplace_back(action.kind, action.choice % 1000);
    }
    const std::vector<std::pair<ActionKind, uint64_t>> pinned = {
        {ActionKind::clickInk, 628}, {ActionKind::drag, 180}, {ActionKind::key, 188}, {ActionKind::clickInk, 303}};
    EXPECT_EQ(seen, pinned);
}

TEST(ActionSourceTest, EachTargetGetsOnlyTheKindsThatExistThereAndAllOfThem) {
    const std::set<ActionKind> applicationOnly{ActionKind::trayClick, ActionKind::trayMenu, ActionKind::showWindow,
                                               ActionKind::sidebarRow, ActionKind::typePasscode};
    struct Case {
        Target target;
        size_t kinds;
    } cases[] = {{Target::application, 16}, {Target::gallery, 16 - applicationOnly.size()}};
    for (const Case& c : cases) {
        std::set<ActionKind> kinds;
        for (const Action& action : take(3, c.target, 3000)) {
            kinds.insert(action.kind);
            EXPECT_GE(action.restMs, 40);
            EXPECT_LE(action.restMs, 2000);
            for (const double fraction : {action.window, action.x, action.y, action.x2, action.y2}) {
                EXPECT_GE(fraction, 0.0);
                EXPECT_LT(fraction, 1.0);
            }
            if (c.target == Target::gallery) {
                EXPECT_FALSE(applicationOnly.count(action.kind)) << kindName(action.kind);
            }
        }
        EXPECT_EQ(kinds.size(), c.kinds);
    }
}

TEST(ActionSourceTest, TypedWordsAreOneToSixLettersOrDigits) {
    std::set<int> lengths;
    for (const Action& action : take(11, Target::application, 400)) {
        const QString word = wordOf(action);
        lengths.insert(int(word.size()));
        for (const QChar c : word) {
            EXPECT_TRUE((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit()) << word.toStdString();
        }
    }
    EXPECT_EQ(lengths, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace plumloft::monkey
