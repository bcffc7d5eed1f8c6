#include "PlumLoft/legacy-settings/classic_layout_models.h"

#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

ToggleInfoButtonModel::ToggleInfoButtonModel(QString labelText, std::function<bool()> isPressed,
                                             std::function<void(bool)> setPressed)
    : labelText_(std::move(labelText)), isPressed_(std::move(isPressed)), setPressed_(std::move(setPressed)) {}

void ToggleInfoButtonModel::press() {
    isBouncing_ = true;
    RunLoop::main().postAfter(kBounceSeconds, [this, alive = liveness_.watch()] {
        if (!alive.alive()) {
            return;
        }
        Logger::logEvent(QStringLiteral("expandSettingInfo"), {{QStringLiteral("text"), labelText_}});
        setPressed_(!isPressed_());
        isBouncing_ = false;
    });
}

}  // namespace plumloft
