#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/sheet_dismissal.h"
#include "PlumLoft/group-editor/time_window_editor_form.h"
#include "platform/foundation/published.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

// The time windows card: the rows of a group's windows (breaks first, then full blocks, then limits), whether
// the empty state and the week timeline show, and the editor sheet's route. It changes the windows only
// through the page's binding, and only once the editor sheet has gone (in a later turn of the main loop), so
// that a settings-lock prompt opens over the page. Main thread only.
class TimeWindowsCardModel final : public ObservableObject {
public:
    struct Binding {
        std::function<std::vector<ScheduleBucket>()> get;
        std::function<void(std::vector<ScheduleBucket>)> set;
    };

    // The editor sheet's route: adding, or editing one window (identified by its id).
    struct EditorRoute {
        std::optional<ScheduleKind> kind;
        std::optional<ScheduleInterval> interval;

        static EditorRoute add() { return {}; }
        static EditorRoute edit(ScheduleKind kind, const ScheduleInterval& interval) { return {kind, interval}; }
        bool isAdd() const { return !interval.has_value(); }
        // "add", or the window's id.
        QString identity() const { return interval ? interval->id : QStringLiteral("add"); }
        bool operator==(const EditorRoute& other) const { return identity() == other.identity(); }
    };

    struct WindowRow {
        ScheduleKind kind = ScheduleKind::limited;
        ScheduleInterval interval;
        // "Limit", "Full block", "Break".
        QString title;
        // "M, T, W, Th, F  •  9 AM – 5 PM", "Every day  •  All day".
        QString subtitle;
        // Every row but the first has a rule above it.
        bool hasRuleAbove = false;
    };

    explicit TimeWindowsCardModel(Binding buckets);

    std::vector<ScheduleBucket> buckets() const { return binding_.get(); }
    // No window at all: the empty state and the add button only.
    bool showsEmptyState() const;
    // The timeline shows unless every window is an all-day limit on every day.
    bool showsTimeline() const;
    std::vector<WindowRow> windowRows() const;

    // The open editor, if any; a different value is a different sheet.
    Published<std::optional<EditorRoute>> editor{this};
    void openAdd() { setEditor(EditorRoute::add()); }
    void openEdit(ScheduleKind kind, const ScheduleInterval& interval) { setEditor(EditorRoute::edit(kind, interval)); }
    // The page asked for a new window ("Add a Time Window" in the no-window sheet).
    void addRequested() { openAdd(); }
    // The editor for the open route, wired to this card; none while no route is open.
    std::unique_ptr<TimeWindowEditorForm> makeEditorForm();
    // The sheet went away in some other way (the presenter dismissed it).
    void editorDismissed() { setEditor(std::nullopt); }
    // Drops the open editor and any change waiting for it (the page now shows another group).
    void reset();

private:
    void setEditor(std::optional<EditorRoute> route);
    void closeEditorThen(std::function<void()> step);
    void runAfterEditor();

    Binding binding_;
    std::function<void()> afterEditor_;
    SheetDismissal dismissal_;
};

}  // namespace plumloft
