#pragma once

#include <functional>

#include "PlumLoft/ui-kit/app_config.h"
#include "shared-core/schedule_interval.h"
#include "viewkit/component.h"

namespace plumloft {

// The sheet in which the owner sets one schedule window's start, end and days. It edits a private copy, keeps the
// window at least 15 minutes long, and hands the copy to its host: "Done" saves, "Delete" (only when the host
// allows it and gave a delete action) removes, the close button drops the copy. It never writes the Kivo itself.
class KivoScheduleEditorView : public viewkit::Component {
public:
    KivoScheduleEditorView(ScheduleKind kind, bool canDelete, std::function<void(ScheduleInterval)> onSave,
                           std::function<void(ScheduleInterval)> onDelete, std::function<void()> onClose,
                           ScheduleInterval interval);
    viewkit::View body() override;

    // "When do you want apps to be fully blocked?" or the two lines of a break.
    static QString headerText(ScheduleKind kind);

private:
    ScheduleKind kind_ = ScheduleKind::strict;
    bool canDelete_ = false;
    std::function<void(ScheduleInterval)> onSave_;
    std::function<void(ScheduleInterval)> onDelete_;
    std::function<void()> onClose_;
    viewkit::State<ScheduleInterval> interval_;
};

}  // namespace plumloft
