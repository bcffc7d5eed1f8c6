#pragma once

#include <functional>

#include "PlumLoft/group-editor/daily_limit_form.h"
#include "viewkit/component.h"

namespace plumloft {

// The daily limit sheet: daily opens, session length and "Full block after" over a summary band of the daily
// screen time. It edits its own copy and hands it back once, when its header closes it (Escape too).
class DailyLimitSheet : public viewkit::Component {
public:
    // `onChange` hears, after each edit, what closing would hand back now.
    DailyLimitSheet(DailyLimitForm form, std::function<void(GroupLimitSettings)> onClose,
                    std::function<void(GroupLimitSettings)> onChange = {});
    viewkit::View body() override;

private:
    viewkit::State<DailyLimitForm> form_;
    std::function<void(GroupLimitSettings)> onClose_;
    std::function<void(GroupLimitSettings)> onChange_;
};

}  // namespace plumloft
