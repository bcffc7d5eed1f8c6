#include "PlumLoft/daily-goal-ui/daily_goal_setup_flow.h"

#include <QVariantMap>
#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/duration_text.h"
#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

DailyGoalSetupFlow::OptionRow optionRow(QString title, std::optional<QString> subtitle, bool selected) {
    QString label = title;
    if (subtitle) {
        label += QStringLiteral(", ") + *subtitle;
    }
    return {std::move(title), std::move(subtitle), selected, std::move(label)};
}

}  // namespace

DailyGoalSetupFlow::DailyGoalSetupFlow(DailyGoalSettings& settings, DailyGoalModel& model, std::function<void()> onFinished)
    : settings_(settings), model_(model), onFinished_(std::move(onFinished)) {}

void DailyGoalSetupFlow::appeared() {
    Logger::logPlainEvent(QStringLiteral("dailyGoalSetupShown"));
}

bool DailyGoalSetupFlow::showsBackButton() const {
    return step() == Step::productive || step() == Step::bedtime || step() == Step::work;
}

double DailyGoalSetupFlow::progress() const {
    return static_cast<double>(static_cast<int>(step()) + 1) / kStepCount;
}

QString DailyGoalSetupFlow::progressAccessibilityLabel() const {
    return QStringLiteral("Step %1 of %2").arg(static_cast<int>(step()) + 1).arg(kStepCount);
}

DailyGoalSetupFlow::MainButton DailyGoalSetupFlow::mainButton() const {
    switch (step()) {
    case Step::goal:
        return {QStringLiteral("Continue"), true, true};
    case Step::productive:
        return {QStringLiteral("Continue"), true, false};
    case Step::bedtime:
        return {QStringLiteral("Continue"), bedtime().has_value(), true};
    case Step::work:
        return {QStringLiteral("Continue"), work().has_value(), true};
    case Step::done:
        return {QStringLiteral("Done"), true, true};
    }
    return {};
}

void DailyGoalSetupFlow::pressMainButton() {
    if (!mainButton().isEnabled) {
        return;
    }
    switch (step()) {
    case Step::goal:
        confirmGoal();
        break;
    case Step::productive:
        advance();
        break;
    case Step::bedtime:
        saveBedtime();
        break;
    case Step::work:
        saveWork();
        advance();
        break;
    case Step::done:
        finish();
        break;
    }
}

void DailyGoalSetupFlow::pressReturn() {
    if (mainButton().pressedByReturn) {
        pressMainButton();
    }
}

void DailyGoalSetupFlow::goBack() {
    if (step() != Step::goal) {
        step_.set(static_cast<Step>(static_cast<int>(step()) - 1));
    }
}

void DailyGoalSetupFlow::advance() {
    if (step() == Step::done) {
        return;
    }
    const int leaving = static_cast<int>(step());
    Logger::logEvent(QStringLiteral("dailyGoalSetupStep"), {{QStringLiteral("step"), leaving + 1}}, false);
    step_.set(static_cast<Step>(leaving + 1));
}

void DailyGoalSetupFlow::confirmGoal() {
    settings_.markOnboarded();
    model_.notifier().requestPermission();
    model_.applyGoalToSetupDays();
    advance();
}

void DailyGoalSetupFlow::saveBedtime() {
    if (bedtime()) {
        settings_.setBedtimeHour(*bedtime());
    }
    advance();
}

void DailyGoalSetupFlow::saveWork() {
    if (!work()) {
        return;
    }
    switch (*work()) {
    case WorkChoice::nineToFive:
        settings_.setWorkStartHour(9);
        settings_.setWorkEndHour(17);
        settings_.setWorkDays(DayFlags::weekdays);
        settings_.setWorkEnabled(true);
        break;
    case WorkChoice::specific:
        // Hours that run past midnight are a night shift, not a mistake.
        settings_.setWorkStartHour(workStart());
        settings_.setWorkEndHour(workEnd());
        settings_.setWorkDays(workDays());
        settings_.setWorkEnabled(true);
        break;
    case WorkChoice::noSchedule:
        settings_.setWorkEnabled(false);
        break;
    }
}

void DailyGoalSetupFlow::finish() {
    Logger::logPlainEvent(QStringLiteral("dailyGoalSetupFinished"));
    if (onFinished_) {
        onFinished_();
    }
}

std::optional<QString> DailyGoalSetupFlow::averageText() const {
    const auto average = model_.recentDailyAverage();
    if (!average) {
        return std::nullopt;
    }
    const auto [minutes, days] = *average;
    if (days == 1) {
        return QStringLiteral("Your last full day was ") + formatMinutes(minutes) + QLatin1Char('.');
    }
    return QStringLiteral("Your %1-day average is ").arg(days) + formatMinutes(minutes) + QLatin1Char('.');
}

DailyGoalSetupFlow::GoalStepper DailyGoalSetupFlow::goalStepper() const {
    const qint64 goal = settings_.goalMinutes();
    const auto& choices = DailyGoalSettings::goalChoices();
    return {formatMinutes(goal), !choices.empty() && choices.front() < goal, !choices.empty() && choices.back() > goal};
}

void DailyGoalSetupFlow::lowerGoal() {
    const auto& choices = DailyGoalSettings::goalChoices();
    const auto below = std::lower_bound(choices.begin(), choices.end(), settings_.goalMinutes());
    if (below != choices.begin()) {
        settings_.setGoalMinutes(*std::prev(below));
    }
}

void DailyGoalSetupFlow::raiseGoal() {
    const auto& choices = DailyGoalSettings::goalChoices();
    const auto above = std::upper_bound(choices.begin(), choices.end(), settings_.goalMinutes());
    if (above != choices.end()) {
        settings_.setGoalMinutes(*above);
    }
}

std::vector<DailyGoalSetupFlow::OptionRow> DailyGoalSetupFlow::bedtimeRows() const {
    std::vector<OptionRow> rows;
    for (int hour : kBedtimeChoices) {
        rows.push_back(optionRow(hourText(hour), std::nullopt, bedtime() == hour));
    }
    return rows;
}

void DailyGoalSetupFlow::chooseBedtime(int hour) {
    bedtime_.setIfChanged(hour);
}

std::vector<DailyGoalSetupFlow::WorkRow> DailyGoalSetupFlow::workRows() const {
    const bool specific = showsHoursEditor();
    std::vector<WorkRow> rows;
    if (!specific) {
        rows.push_back({WorkChoice::nineToFive,
                        optionRow(QStringLiteral("9 to 5"), QStringLiteral("Weekdays"), work() == WorkChoice::nineToFive)});
    }
    rows.push_back({WorkChoice::specific, optionRow(QStringLiteral("Specific times"), std::nullopt, specific)});
    if (!specific) {
        rows.push_back({WorkChoice::noSchedule,
                        optionRow(QStringLiteral("No scheduled time"), std::nullopt, work() == WorkChoice::noSchedule)});
    }
    return rows;
}

void DailyGoalSetupFlow::chooseWork(WorkChoice choice) {
    if (choice == WorkChoice::specific && work() == WorkChoice::specific) {
        work_.set(std::nullopt);
    } else {
        work_.set(choice);
    }
}

QStringList DailyGoalSetupFlow::hourOptions() {
    return dailyGoalHourOptions();
}

QString DailyGoalSetupFlow::doneGoalText() const {
    return formatMinutes(settings_.goalMinutes());
}

}  // namespace plumloft
