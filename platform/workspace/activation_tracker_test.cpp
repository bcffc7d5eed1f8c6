#include "platform/workspace/activation_tracker.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(ActivationTrackerTest, AnnouncesOnlyChangesOfApplication) {
    const RunningApplication editor{"org.example.Editor", "Editor", 10, std::nullopt, std::nullopt};
    const RunningApplication secondEditor{"org.example.Editor", "Editor", 11, std::nullopt, std::nullopt};
    const RunningApplication mail{"org.example.Mail", "Mail", 20, std::nullopt, std::nullopt};
    struct Step {
        std::optional<RunningApplication> active;  // absent: no window active
        double at;
        bool announced;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"first window and a switch to another application", {{editor, 0, true}, {mail, 1, true}, {editor, 2, true}}},
        {"another window of the same application", {{editor, 0, true}, {editor, 1, false}}},
        {"a second instance is another application", {{editor, 0, true}, {secondEditor, 1, true}}},
        {"a short gap while a window closes", {{editor, 0, true}, {std::nullopt, 1, false}, {editor, 1.2, false}}},
        {"a long gap: the user left the application",
         {{editor, 0, true}, {std::nullopt, 1, false}, {std::nullopt, 1.3, false}, {editor, 1.6, true}}},
        {"a gap then another application", {{editor, 0, true}, {std::nullopt, 1, false}, {mail, 1.1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActivationTracker tracker;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(tracker.noteActive(step.active, Date::fromSecondsSince1970(1000 + step.at)), step.announced)
                << "step " << i;
        }
    }
}

TEST(ActivationTrackerTest, AHiddenApplicationComingBackIsANewActivation) {
    const RunningApplication editor{"org.example.Editor", "Editor", 10, std::nullopt, std::nullopt};
    ActivationTracker tracker;
    EXPECT_TRUE(tracker.noteActive(editor, Date::fromSecondsSince1970(0)));
    tracker.forgetFront();
    // A report sent before the window manager hid it still shows it in front: not a new activation.
    EXPECT_FALSE(tracker.noteActive(editor, Date::fromSecondsSince1970(0.05)));
    EXPECT_FALSE(tracker.noteActive(std::nullopt, Date::fromSecondsSince1970(0.1)));
    EXPECT_TRUE(tracker.noteActive(editor, Date::fromSecondsSince1970(0.2)));
    EXPECT_FALSE(tracker.noteActive(editor, Date::fromSecondsSince1970(0.3)));
}

}  // namespace
}  // namespace plumloft
