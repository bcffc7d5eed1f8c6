#pragma once

// The "Lock settings" tile of the websites home: whether the lock is on and with which methods; a click asks the
// gate and then presents the lock settings sheet. Settings and gate come from the environment; the sheet's state
// object is the process-wide one unless a test hands another.
//
//   Make<LockSettingsSquare>(openCustomizeLock)

#include <functional>
#include <memory>

#include "PlumLoft/settings-lock/lock_settings_square_model.h"
#include "viewkit/component.h"

namespace plumloft {

class LockSettingsSquare final : public viewkit::Component {
public:
    explicit LockSettingsSquare(std::function<void()> openCustomizeLock, std::shared_ptr<LockSettingsSheetState> sheet = nullptr);
    viewkit::View body() override;

private:
    std::function<void()> openCustomizeLock_;
    viewkit::ObservedObject<LockSettingsSheetState> sheet_;
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::Retained<std::unique_ptr<LockSettingsSquareModel>> model_;
};

}  // namespace plumloft
