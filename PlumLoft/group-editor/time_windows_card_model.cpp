#include "PlumLoft/group-editor/time_windows_card_model.h"

#include <algorithm>

#include "PlumLoft/model/time_window_editing.h"

namespace plumloft {
namespace {

// What the row's time text shows: stored minutes outside the day drawn at its edges.
ScheduleInterval drawable(ScheduleInterval interval) {
    interval.startMinute = std::min<uint16_t>(interval.startMinute, 1439);
    interval.endMinute = std::min<uint16_t>(interval.endMinute, 1440);
    return interval;
}

}  // namespace

TimeWindowsCardModel::TimeWindowsCardModel(Binding buckets)
    : binding_(std::move(buckets)), dismissal_([this] { runAfterEditor(); }) {}

bool TimeWindowsCardModel::showsEmptyState() const {
    return !timeWindowsHaveAnyInterval(buckets());
}

bool TimeWindowsCardModel::showsTimeline() const {
    return !timeWindowsHaveNoStrictOrBreak(buckets());
}

std::vector<TimeWindowsCardModel::WindowRow> TimeWindowsCardModel::windowRows() const {
    const std::vector<ScheduleBucket> current = buckets();
    std::vector<WindowRow> rows;
    for (const ScheduleKind kind : {ScheduleKind::breakTime, ScheduleKind::strict, ScheduleKind::limited}) {
        for (const ScheduleInterval& interval : timeWindowIntervals(kind, current)) {
            rows.push_back(
                {kind, interval, timeWindowKindTitle(kind),
                 timeWindowDaysText(interval.days) + QStringLiteral("  \u2022  ") + timeWindowsAllDayText(drawable(interval)),
                 !rows.empty()});
        }
    }
    return rows;
}

std::unique_ptr<TimeWindowEditorForm> TimeWindowsCardModel::makeEditorForm() {
    if (!editor.get()) {
        return nullptr;
    }
    const EditorRoute route = *editor.get();
    TimeWindowEditorForm::Callbacks callbacks;
    callbacks.onClose = [this] { setEditor(std::nullopt); };
    callbacks.onSave = [this, route](ScheduleKind kind, const ScheduleInterval& interval) {
        closeEditorThen([this, route, kind, interval] {
            binding_.set(route.isAdd() ? timeWindowsAddInterval(interval, kind, buckets())
                                       : timeWindowsReplaceInterval(interval, kind, buckets()));
        });
    };
    if (route.isAdd()) {
        return std::make_unique<TimeWindowEditorForm>(buckets(), std::move(callbacks));
    }
    callbacks.onDelete = [this](ScheduleKind kind, const ScheduleInterval& interval) {
        closeEditorThen([this, kind, id = interval.id] { binding_.set(timeWindowsRemoveInterval(id, kind, buckets())); });
    };
    return std::make_unique<TimeWindowEditorForm>(*route.kind, *route.interval, buckets(), std::move(callbacks));
}

void TimeWindowsCardModel::setEditor(std::optional<EditorRoute> route) {
    const bool ended = editor.get().has_value() && editor.get() != route;
    editor.set(std::move(route));
    if (ended) {
        dismissal_.presentationEnded();
    }
}

void TimeWindowsCardModel::closeEditorThen(std::function<void()> step) {
    afterEditor_ = std::move(step);
    setEditor(std::nullopt);
}

void TimeWindowsCardModel::runAfterEditor() {
    auto step = std::move(afterEditor_);
    afterEditor_ = nullptr;
    if (step) {
        step();
    }
}

void TimeWindowsCardModel::reset() {
    afterEditor_ = nullptr;
    setEditor(std::nullopt);
}

}  // namespace plumloft
