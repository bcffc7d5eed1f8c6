#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/published.h"
#include "shared-core/day_flags.h"

namespace plumloft {

class DailyGoalModel;
class DailyGoalSettings;

// The first-run set-up of the daily goal: five steps, one at a time (the goal, productive apps and websites, the
// usual bedtime, the work or study hours, and a closing summary with the notification rows). The goal is stored
// at every press of its buttons and the productive items by their picker; the bedtime and the work hours are
// stored when the user leaves their step. Leaving the goal step marks the goal as set up, asks whether
// notifications can be shown (on this desktop: whether its notification service answers; the answer is only
// logged) and gives the chosen goal to the days recorded before the set-up. The flow's own choices live only
// while it is on screen. Main thread only.
class DailyGoalSetupFlow final : public ObservableObject {
public:
    enum class Step { goal = 0, productive = 1, bedtime = 2, work = 3, done = 4 };
    static constexpr int kStepCount = 5;
    enum class WorkChoice { nineToFive, specific, noSchedule };

    static constexpr char kGoalTitle[] = "Set your daily screen time goal";
    static constexpr char kGoalNote[] = "Nothing gets blocked";
    static constexpr char kGoalCardLabel[] = "Daily goal";
    static constexpr char kLowerGoalLabel[] = "Lower goal";
    static constexpr char kRaiseGoalLabel[] = "Raise goal";
    static constexpr char kProductiveTitle[] = "Any productive apps or websites?";
    static constexpr char kProductiveNote[] = "Their time doesn\u2019t count toward your goal.";
    static constexpr char kBedtimeTitle[] = "When do you usually go to bed?";
    static constexpr char kWorkTitle[] = "When do you work or study?";
    static constexpr char kWorkStartTitle[] = "Work start";
    static constexpr char kWorkTo[] = "to";
    static constexpr char kWorkEndTitle[] = "Work end";
    static constexpr char kDoneTitle[] = "You\u2019re all set";
    static constexpr char kDoneCaption[] = "Daily screen time goal";
    static constexpr char kBackLabel[] = "Back";
    // 9 PM to 2 AM.
    static constexpr int kBedtimeChoices[] = {21, 22, 23, 0, 1, 2};

    // The button under the step's body.
    struct MainButton {
        // "Continue", or "Done" on the last step.
        QString title;
        // Hidden (fully transparent) and disabled until the step has an answer.
        bool isEnabled = true;
        bool pressedByReturn = true;
        bool operator==(const MainButton&) const = default;
    };
    // The goal card's stepper.
    struct GoalStepper {
        QString valueText;
        bool canLower = false;
        bool canRaise = false;
        bool operator==(const GoalStepper&) const = default;
    };
    // A choice on the bedtime and work steps.
    struct OptionRow {
        QString title;
        std::optional<QString> subtitle;
        bool isSelected = false;
        // The title and subtitle joined by ", ".
        QString accessibilityLabel;
        bool operator==(const OptionRow&) const = default;
    };
    // The rows of the work step, in display order; the hours editor follows "Specific times" while it is chosen.
    struct WorkRow {
        WorkChoice choice;
        OptionRow row;
        bool operator==(const WorkRow&) const = default;
    };

    // `onFinished` runs when "Done" is pressed; the page then hides the set-up.
    DailyGoalSetupFlow(DailyGoalSettings& settings, DailyGoalModel& model, std::function<void()> onFinished);

    // The set-up came on screen: "dailyGoalSetupShown".
    void appeared();

    Step step() const { return *step_; }
    // The back button stands on the productive, bedtime and work steps.
    bool showsBackButton() const;
    // The progress bar stands on every step but the last: (step + 1) / 5 of its width.
    bool showsProgress() const { return step() != Step::done; }
    double progress() const;
    // "Step 2 of 5".
    QString progressAccessibilityLabel() const;
    MainButton mainButton() const;
    // The main button (or Return, when the step lets it press the button); nothing while it is disabled.
    void pressMainButton();
    void pressReturn();

    // The step operations the buttons run.
    void goBack();
    void advance();
    void confirmGoal();
    void saveBedtime();
    void saveWork();
    void finish();

    // Goal step. "Your last full day was 3h 20m." or "Your 3-day average is 1h 35m."; none without history.
    std::optional<QString> averageText() const;
    GoalStepper goalStepper() const;
    // To the next goal choice below or above the stored goal (a stored goal between two choices goes to the
    // nearer choice on that side); nothing when there is none. The left and right arrow keys do the same.
    void lowerGoal();
    void raiseGoal();

    // Bedtime step.
    std::optional<int> bedtime() const { return *bedtime_; }
    std::vector<OptionRow> bedtimeRows() const;
    void chooseBedtime(int hour);

    // Work step.
    std::optional<WorkChoice> work() const { return *work_; }
    std::vector<WorkRow> workRows() const;
    bool showsHoursEditor() const { return work() == WorkChoice::specific; }
    // "Specific times" a second time clears the choice.
    void chooseWork(WorkChoice choice);
    int workStart() const { return *workStart_; }
    int workEnd() const { return *workEnd_; }
    DayFlags workDays() const { return *workDays_; }
    void setWorkStart(int hour) { workStart_.set(hour); }
    void setWorkEnd(int hour) { workEnd_.set(hour); }
    void setWorkDays(DayFlags days) { workDays_.set(days); }
    // The options of both hour pickers.
    static QStringList hourOptions();

    // Last step: the goal in large type.
    QString doneGoalText() const;

private:
    DailyGoalSettings& settings_;
    DailyGoalModel& model_;
    std::function<void()> onFinished_;
    Published<Step> step_{this, Step::goal};
    Published<std::optional<int>> bedtime_{this};
    Published<std::optional<WorkChoice>> work_{this};
    Published<int> workStart_{this, 9};
    Published<int> workEnd_{this, 17};
    Published<DayFlags> workDays_{this, DayFlags::weekdays};
};

}  // namespace plumloft
