#include "PlumLoft/kivo-settings-ui/kivo_window_length_rule.h"

namespace plumloft {

ScheduleInterval keepingMinimumLength(ScheduleInterval window, KivoWindowEdge changed) {
    constexpr int kMinimum = 15;
    constexpr int kDay = 1440;
    const int start = window.startMinute;
    const int end = window.endMinute;
    if (!(end <= start + kMinimum && end > start - kMinimum)) {
        return window;
    }
    const auto wrap = [](int minute) { return uint16_t(((minute % kDay) + kDay) % kDay); };
    if (changed == KivoWindowEdge::start) {
        window.startMinute = wrap(end - kMinimum);
    } else {
        window.endMinute = wrap(start + kMinimum);
    }
    return window;
}

}  // namespace plumloft
