#pragma once

#include <functional>

#include "PlumLoft/group-editor/loft_screen_form.h"
#include "viewkit/component.h"

namespace plumloft {

// The pause screen sheet: a mindful pause (pause time and reminder) or an intervention chosen from five tiles,
// over a summary band. It edits its own copy and hands it back once, when its header closes it (Escape too).
class LoftScreenSheet : public viewkit::Component {
public:
    LoftScreenSheet(LoftScreenForm form, std::function<void(GroupLimitSettings)> onClose);
    viewkit::View body() override;

private:
    viewkit::View pauseRows();
    viewkit::View reminderRows();
    viewkit::View interventionRows();
    viewkit::View tile(const GroupSettingOptions::Intervention& intervention);

    viewkit::State<LoftScreenForm> form_;
    std::function<void(GroupLimitSettings)> onClose_;
};

}  // namespace plumloft
