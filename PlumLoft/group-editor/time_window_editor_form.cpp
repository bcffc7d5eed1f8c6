#include "PlumLoft/group-editor/time_window_editor_form.h"

#include <algorithm>

#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/model/time_window_presets.h"

namespace plumloft {
namespace {

constexpr int kQuarterHour = 15;
constexpr int kMinutesPerDay = 1440;

int clampedStart(int minute) {
    return std::clamp(minute, 0, kMinutesPerDay - 1);
}

int clampedEnd(int minute) {
    return std::clamp(minute, 0, kMinutesPerDay);
}

}  // namespace

QString timeWindowKindTitle(ScheduleKind kind) {
    switch (kind) {
    case ScheduleKind::limited:
        return QStringLiteral("Limit");
    case ScheduleKind::strict:
        return QStringLiteral("Full block");
    case ScheduleKind::breakTime:
        return QStringLiteral("Break");
    }
    return {};
}

TimeWindowEditorForm::TimeWindowEditorForm(std::vector<ScheduleBucket> existing, Callbacks callbacks)
    : existing_(std::move(existing)),
      callbacks_(std::move(callbacks)),
      draft_(ScheduleInterval::defaultInterval(ScheduleKind::limited)) {
    callbacks_.onDelete = nullptr;
}

TimeWindowEditorForm::TimeWindowEditorForm(ScheduleKind kind, const ScheduleInterval& interval,
                                           std::vector<ScheduleBucket> existing, Callbacks callbacks)
    : interval_(interval),
      existing_(std::move(existing)),
      callbacks_(std::move(callbacks)),
      kind_(kind),
      draft_(relabelTimeWindowInterval(interval)) {}

std::vector<TimeWindowEditorForm::KindCard> TimeWindowEditorForm::kindCards() const {
    std::vector<KindCard> cards;
    const bool allDayLimit = timeWindowsAlwaysOn(existing_);
    cards.push_back(
        {ScheduleKind::limited, timeWindowKindTitle(ScheduleKind::limited),
         allDayLimit ? QStringLiteral("Edit your all-day Limit to add more Limit windows") : QStringLiteral("Reduce screen time"),
         !allDayLimit, allDayLimit});
    cards.push_back({ScheduleKind::strict, timeWindowKindTitle(ScheduleKind::strict),
                     QStringLiteral("Cannot be opened until the window ends"), true, false});
    if (!timeWindowIntervals(ScheduleKind::limited, existing_).empty() ||
        !timeWindowIntervals(ScheduleKind::strict, existing_).empty()) {
        cards.push_back({ScheduleKind::breakTime, timeWindowKindTitle(ScheduleKind::breakTime),
                         QStringLiteral("Allow full access to your websites"), true, false});
    }
    return cards;
}

void TimeWindowEditorForm::chooseKind(ScheduleKind kind) {
    kind_ = kind;
    draft_ = ScheduleInterval::defaultInterval(kind);
}

QString TimeWindowEditorForm::headerTitle() const {
    return draft_.label.isEmpty() ? QStringLiteral("Custom") : draft_.label;
}

QString TimeWindowEditorForm::prompt() const {
    switch (kind_.value_or(ScheduleKind::limited)) {
    case ScheduleKind::limited:
        return QStringLiteral("When do you want to limit websites?\nOutside these times, websites open without limits.");
    case ScheduleKind::strict:
        return QStringLiteral("When do you want websites to be fully blocked?");
    case ScheduleKind::breakTime:
        return QStringLiteral("When do you want to take a break?\nDuring a break, no limits apply.");
    }
    return {};
}

std::vector<TimeWindowEditorForm::Chip> TimeWindowEditorForm::chips() const {
    const QString custom = QStringLiteral("Custom");
    std::vector<Chip> result{{custom, std::nullopt, draft_.label == custom, std::nullopt}};
    std::vector<ScheduleInterval> presets = timeWindowPresets();
    if (kind_ == ScheduleKind::breakTime) {
        std::reverse(presets.begin(), presets.end());
    }
    for (const ScheduleInterval& preset : presets) {
        result.push_back({preset.label, preset.iconName, draft_.label == preset.label, preset});
    }
    return result;
}

void TimeWindowEditorForm::useCustomLabel() {
    draft_ = draft_.copy(std::nullopt, QStringLiteral("Custom"), std::optional<QString>(QStringLiteral("clock")));
}

void TimeWindowEditorForm::applyPreset(const ScheduleInterval& preset) {
    draft_ = preset.copy(draft_.id);
}

int TimeWindowEditorForm::startMinute() const {
    return clampedStart(draft_.startMinute);
}

int TimeWindowEditorForm::endMinute() const {
    return clampedEnd(draft_.endMinute);
}

void TimeWindowEditorForm::setStartMinute(int minute) {
    int start = clampedStart(minute);
    const int end = endMinute();
    if (end - kQuarterHour <= start && start < end + kQuarterHour) {
        start = (end + kMinutesPerDay - kQuarterHour) % kMinutesPerDay;
    }
    draft_.startMinute = static_cast<uint16_t>(start);
    relabel();
}

void TimeWindowEditorForm::setEndMinute(int minute) {
    int end = clampedStart(minute);
    const int start = startMinute();
    if (start - kQuarterHour < end && end <= start + kQuarterHour) {
        end = (start + kQuarterHour) % kMinutesPerDay;
    }
    draft_.endMinute = static_cast<uint16_t>(end);
    relabel();
}

void TimeWindowEditorForm::setDays(DayFlags days) {
    if (days.isEmpty()) {
        return;
    }
    draft_.days = days;
    relabel();
}

void TimeWindowEditorForm::relabel() {
    draft_ = relabelTimeWindowInterval(draft_);
}

QString TimeWindowEditorForm::summaryText() const {
    ScheduleInterval shown = draft_;
    shown.startMinute = static_cast<uint16_t>(startMinute());
    shown.endMinute = static_cast<uint16_t>(endMinute());
    QString time = shown.isAllDay() ? QStringLiteral("all day") : timeWindowsAllDayText(shown);
    // The days listed are the days the window starts on; an overnight one ends on the day after.
    if (!shown.isAllDay() && shown.endMinute > 0 && shown.endMinute < shown.startMinute) {
        time += QStringLiteral(" the next day");
    }
    const QString days = draft_.days == DayFlags::everyDay ? QStringLiteral("every day") : timeWindowDaysText(draft_.days);
    return timeWindowSummaryText(time, days, kind_.value_or(ScheduleKind::limited));
}

bool TimeWindowEditorForm::isDuplicate() const {
    return kind_ && timeWindowsDuplicateInterval(draft_, *kind_, existing_).has_value();
}

void TimeWindowEditorForm::done() {
    if (isAdding()) {
        saveNew();
    } else {
        saveOrClose();
    }
}

void TimeWindowEditorForm::saveNew() {
    if (!kind_) {
        return;
    }
    if (isDuplicate()) {
        duplicateAlert_ = true;
        return;
    }
    callbacks_.onSave(*kind_, draft_);
}

void TimeWindowEditorForm::saveOrClose() {
    if (!kind_ || isAdding() || draft_ == *interval_) {
        callbacks_.onClose();
        return;
    }
    if (isDuplicate()) {
        duplicateAlert_ = true;
        return;
    }
    callbacks_.onSave(*kind_, draft_);
}

void TimeWindowEditorForm::requestDelete() {
    if (kind_ == ScheduleKind::limited && timeWindowIntervals(ScheduleKind::limited, existing_).size() < 2) {
        confirmLastLimitDelete_ = true;
        return;
    }
    confirmDelete();
}

void TimeWindowEditorForm::confirmDelete() {
    confirmLastLimitDelete_ = false;
    if (kind_ && interval_ && callbacks_.onDelete) {
        callbacks_.onDelete(*kind_, *interval_);
    }
}

void TimeWindowEditorForm::dismissDuplicateAlert() {
    duplicateAlert_ = false;
    if (!isAdding()) {
        callbacks_.onClose();
    }
}

QString TimeWindowEditorForm::duplicateAlertTitle() const {
    return timeWindowKindTitle(kind_.value_or(ScheduleKind::limited)) + QStringLiteral(" already exists");
}

QString TimeWindowEditorForm::duplicateAlertMessage() const {
    switch (kind_.value_or(ScheduleKind::limited)) {
    case ScheduleKind::limited:
        return QStringLiteral("You already have a Limit set for this Time Window");
    case ScheduleKind::strict:
        return QStringLiteral("You already have a Full block set for this Time Window");
    case ScheduleKind::breakTime:
        return QStringLiteral("You already have a Break scheduled for this Time Window");
    }
    return {};
}

std::pair<int, int> TimeWindowEditorForm::pickerTime(int minute) {
    const int inDay = ((minute % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return {inDay / 60, inDay % 60};
}

}  // namespace plumloft
