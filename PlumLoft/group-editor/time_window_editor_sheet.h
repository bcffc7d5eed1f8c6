#pragma once

#include <functional>
#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class TimeWindowEditorForm;

// The time window editor: the kind chooser when adding, then the window's presets, start and end, days and a
// summary line, with Done (Return), Delete for an existing window, and the duplicate and last-Limit alerts. The
// form it draws is made once per presentation and reports to the time windows card.
class TimeWindowEditorSheet : public viewkit::Component {
public:
    explicit TimeWindowEditorSheet(std::function<std::unique_ptr<TimeWindowEditorForm>()> makeForm);
    ~TimeWindowEditorSheet() override;
    viewkit::View body() override;

private:
    viewkit::View kindChooser();
    viewkit::View editor();
    // Runs an action of the form, then redraws.
    std::function<void()> act(std::function<void(TimeWindowEditorForm&)> action);

    std::function<std::unique_ptr<TimeWindowEditorForm>()> makeForm_;
    viewkit::State<int> revision_{this, 0};
    viewkit::Retained<std::shared_ptr<TimeWindowEditorForm>> form_;
};

}  // namespace plumloft
