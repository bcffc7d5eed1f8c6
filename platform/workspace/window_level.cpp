#include "platform/workspace/window_level.h"

namespace plumloft {

std::optional<size_t> screenIndexForPointer(const std::vector<QRect>& screens, std::optional<QPoint> pointer,
                                            std::optional<size_t> primary) {
    if (screens.empty()) {
        return std::nullopt;
    }
    if (pointer) {
        for (size_t i = 0; i < screens.size(); ++i) {
            if (screens[i].contains(*pointer)) {
                return i;
            }
        }
    }
    if (primary && *primary < screens.size()) {
        return primary;
    }
    return 0;
}

}  // namespace plumloft
