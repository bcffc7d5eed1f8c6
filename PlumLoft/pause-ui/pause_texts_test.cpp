#include "PlumLoft/pause-ui/pause_texts.h"

#include <gtest/gtest.h>

#include "PlumLoft/browser/pause_config.h"

namespace plumloft {
namespace {

PauseConfig chat(qint64 goal, qint64 streak = 0, bool blocked = false) {
    PauseConfig config;
    config.name = QStringLiteral("Chat");
    config.dailyOpenGoal = goal;
    config.streak = streak;
    config.blocked = blocked;
    return config;
}

TEST(PauseTextsTest, OpensLinesFollowTheGoal) {
    const struct {
        const char* what;
        PauseConfig config;
        qint64 opens;
        bool hideStreaks;
        QString text;
        int frame;
    } cases[] = {
        {"within the goal: left of goal and the dots", chat(5), 2, false, QStringLiteral("Chat 3/5 left\n● ● ● ○ ○"), 4},
        {"the tap counted", chat(5), 3, false, QStringLiteral("Chat 2/5 left\n● ● ○ ○ ○"), 6},
        {"past the goal: the excess and a blank line", chat(3), 4, false, QStringLiteral("Chat Opens: 4 (+1)\n "), 11},
        {"far past the goal: the last frame", chat(3), 9, false, QStringLiteral("Chat Opens: 9 (+6)\n "), 15},
        {"goal 999 means none", chat(999), 7, false, QStringLiteral("Chat Opens: 7"), 1},
        {"goal 0 means none", chat(0), 0, false, QStringLiteral("Chat Opens: 0"), 1},
        {"rows of ten", chat(12), 0, false, QStringLiteral("Chat 12/12 left\n● ● ● ● ● ● ● ● ● ●\n● ●"), 1},
        {"goal reached exactly", chat(4), 4, false, QStringLiteral("Chat 0/4 left\n○ ○ ○ ○"), 10},
        {"a streak of one day", chat(0, 1), 2, false, QStringLiteral("Chat Opens: 2\nStreak: 1 day"), 1},
        {"a streak of days", chat(0, 4), 2, false, QStringLiteral("Chat Opens: 2\nStreak: 4 days"), 1},
        {"hidden streaks", chat(0, 4), 2, true, QStringLiteral("Chat Opens: 2"), 1},
        {"blocked: no opens line, the streak stays", chat(5, 2, true), 2, false, QStringLiteral("Streak: 2 days"), 4},
        {"blocked without a streak: nothing", chat(5, 0, true), 2, false, QString(), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pausetexts::openTimeText(c.config, c.opens, c.hideStreaks), c.text);
        EXPECT_EQ(pausetexts::towerFrame(c.opens, c.config.dailyOpenGoal), c.frame);
    }
}

TEST(PauseTextsTest, AReachedGoalOnAScreenThatUnlocksIsSaid) {
    const QString two =
        QStringLiteral("Today's limit of 2 opens is used. This group still unlocks; every open counts past the limit.");
    const struct {
        const char* what;
        PauseConfig config;
        qint64 opens;
        QString note;
    } cases[] = {
        {"below the goal", chat(2), 1, QString()},
        {"at the goal", chat(2), 2, two},
        {"past the goal", chat(2), 3, two},
        {"a goal of one", chat(1), 1,
         QStringLiteral("Today's limit of 1 open is used. This group still unlocks; every open counts past the limit.")},
        {"no real goal", chat(999), 1000, QString()},
        {"goal 0", chat(0), 4, QString()},
        {"blocked: nothing unlocks", chat(2, 0, true), 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pausetexts::limitNote(c.config, c.opens), c.note);
    }
}

TEST(PauseTextsTest, FramesNameTheirPictures) {
    EXPECT_EQ(pausetexts::towerImageName(0), QStringLiteral("tower/PlumLoftTransparentBG"));
    EXPECT_EQ(pausetexts::towerImageName(1), QStringLiteral("tower/1_animation_frame_blue"));
    EXPECT_EQ(pausetexts::towerImageName(15), QStringLiteral("tower/15_animation_frame_blue"));
    // Every frame the rule can give is one of the fifteen pictures.
    for (qint64 goal : {1, 2, 3, 7, 10, 25, 998}) {
        for (qint64 opens = 0; opens <= goal + 8; ++opens) {
            const int frame = pausetexts::towerFrame(opens, goal);
            ASSERT_GE(frame, 1);
            ASSERT_LE(frame, pausetexts::kTowerFrames);
        }
    }
}

}  // namespace
}  // namespace plumloft
