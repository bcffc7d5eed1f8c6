#pragma once

#include <functional>

#include "PlumLoft/ui-kit/app_config.h"
#include "shared-core/schedule_kind.h"
#include "viewkit/component.h"

namespace plumloft {

// The small sheet that asks which kind of window to add: "Full block" or "Break". It only reports the choice; the
// host closes it and opens the editor. While a Kivo's only full block is an all-day, every-day window, a further
// full block is not offered.
class KivoScheduleKindPicker : public viewkit::Component {
public:
    KivoScheduleKindPicker(bool disableStrictBlock, std::function<void(ScheduleKind)> onSelect, std::function<void()> onClose);
    viewkit::View body() override;

private:
    viewkit::View option(ScheduleKind kind, const QString& title, const QString& subtitle, bool enabled);

    bool disableStrictBlock_ = false;
    std::function<void(ScheduleKind)> onSelect_;
    std::function<void()> onClose_;
};

}  // namespace plumloft
