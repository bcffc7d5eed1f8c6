#pragma once

#include <functional>

#include "PlumLoft/group-editor/daily_limit_form.h"
#include "viewkit/component.h"

namespace plumloft {

// The daily limit sheet: daily opens, session length and "Full block after" over a summary band of the daily
// screen time. It edits its own copy and hands it back once, when its header closes it (Escape too).
class DailyLimitSheet : public viewkit::Component {
public:
    DailyLimitSheet(DailyLimitForm form, std::function<void(GroupLimitSettings)> onClose);
    viewkit::View body() override;

private:
    viewkit::State<DailyLimitForm> form_;
    std::function<void(GroupLimitSettings)> onClose_;
};

}  // namespace plumloft
